#pragma once

#include "charts/VhChartModel.h"
#include "charts/VhTabs.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "verdicts/VhReportRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The card shapes: 0 wide (16:9), 1 square, 2 portrait (9:16). */
enum class VhCardShape
{
    wide = 0,
    square = 1,
    portrait = 2
};

/** The "COPIED" confirmations of the EXPORT button: values of the millisecond counter before
    which the button shows them. */
struct VhCopyDeadlines
{
    juce::int32 reportCopied = 0;
    juce::int32 chartCopied = 0;

    /** True while the counter has not reached the deadline (the counter wraps as an int32). */
    static bool showing (juce::int32 deadline, juce::uint32 nowMs)
    {
        return static_cast<juce::int32> (nowMs - static_cast<juce::uint32> (deadline)) < 0;
    }
};

/** What the exports need of the window that shows the results: its state, its current results,
    where files go and how the user hears of them. The window's exports object
    implements it; everything is called on the message thread. */
class VhExportHost
{
public:
    virtual ~VhExportHost() = default;

    // What is on screen.
    virtual VhTab currentTab() const = 0;
    virtual bool summaryPageShown() const = 0;   // the overview or the shootout page
    virtual bool measurementRunning() const = 0;
    /** The display names of the slots that hold a plug-in, slot A first. */
    virtual juce::StringArray loadedSlotNames() const = 0;
    /** The chart as the view holds it, without the view's zoom. */
    virtual const VhChartModel& chartModel() const = 0;

    // The current results.
    virtual bool hasAnyResult() const = 0;
    virtual bool hasCurrentResult() const = 0;
    /** DISTORTION's single-tone, FREQUENCY's response and HONESTY's stores all hold results. */
    virtual bool checkupResultsReady() const = 0;
    virtual std::vector<VhMetricGroup> collectMetrics() const = 0;
    virtual std::vector<VhSlotVerdict> collectVerdicts() const = 0;
    virtual juce::String methodologyLine() const = 0;
    /** The markdown report of every tab's results, lines ending in single line feeds. */
    virtual juce::String buildAiReport() const = 0;
    /** The first A-vs-B result, or none. */
    virtual const VhNullResult* firstNullResult() const = 0;
    /** The YOUR AUDIO renders in slot order. */
    virtual const std::vector<VhMaterialResult>& materialResults() const = 0;

    // Files and messages.
    virtual juce::File exportsFolder() const = 0;
    virtual void showWrittenFile (const juce::File& file) = 0;
    virtual void showMessage (const juce::String& title, const juce::String& body, bool isError) = 0;

    // The copy confirmations and the repaints that show and end them.
    virtual VhCopyDeadlines& copyDeadlines() = 0;
    virtual void repaintNow() = 0;
    /** A repaint after the delay through a delayed call that holds only a weak reference. */
    virtual void repaintAfter (int milliseconds) = 0;

    // The picture exports.
    virtual void exportCard (VhCardShape shape, float scale) = 0;
    virtual void exportScoreboardCard (float scale) = 0;
    virtual void exportVideo (VhCardShape shape) = 0;
    virtual void exportCheckupCard (float scale) = 0;
};
