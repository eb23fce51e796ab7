#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhMethodologyLine.h"
#include "core/VhProcessRunner.h"
#include "mainwindow/VhSettingsSnapshot.h"
#include "tabs/VhTabView.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VhChartView;

/** What the window's exports are given of the window: where they show, the tabs' context and
    objects, the chart, and the window's answers they read. Built once by the window. */
struct VhWindowExportsLinks
{
    juce::Component& window;   // the toasts and the EXPORT menu show on it; the "COPIED" flashes repaint it
    VhTabContext& context;     // the rate, the slots, the measurement engine
    const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs;
    const VhChartView& chart;
    std::function<VhTab()> currentTab;
    std::function<bool()> summaryPageShown; // the overview or the shootout page
    std::function<bool()> hasAnyResult;
    std::function<std::vector<VhMetricGroup>()> collectMetrics;
    std::function<std::vector<VhSlotVerdict>()> collectVerdicts;
    std::function<juce::String (int slot)> slotPlanText;
    /** The settings each of the slot's tabs was measured under. */
    std::function<std::vector<VhSettingsSnapshot> (int slot)> settingsSnapshotsOf;
    VhStaleTest isStaleResult;
    /** The EXPORT button's box in the window, as laid out now. */
    std::function<juce::Rectangle<float>()> exportButtonBox;
    /** The window's progress display runs (true) while a video is written, and stops (false). */
    std::function<void (bool running)> showVideoProgress;
};

/** The window's exports: the EXPORT menu and what its items write, the markdown report, the chart
    card and the report on the clipboard with their "COPIED" flashes, and the exports folder. It is
    the window as the exporters see it (VhExportHost). Everything runs on the message thread. */
class VhWindowExports final : public VhExportHost
{
public:
    explicit VhWindowExports (VhWindowExportsLinks links);

    /** The EXPORT menu at the EXPORT box: the report for an AI chat, the shown tab's exports and
        the checkup card, each enabled by what the window holds now. */
    void showExportMenu();
    /** File > Export...: the EXPORT menu when some result exists, or a measuring tab has one. */
    void exportIfAnything();
    bool exportEnabled() const;
    /** The report as text on the clipboard, and "COPIED" on the EXPORT button for a moment. */
    void copyAiReport();
    /** The shown tab as a 1920 x 1080 measurement card on the clipboard; nothing without a
        result. "COPIED" flashes only when the copy worked. */
    void copyChartToClipboard();
    /** Creates the exports folder when missing and shows it in the file manager. */
    void revealExportsFolder();
    /** The shootout page's scoreboard: A and B from their current harmonics and response results,
        and A - B from a null test that worked. */
    void exportShootoutCard();

    /** The file an export wrote last; empty before the first. */
    const juce::String& lastExportPath() const noexcept { return lastWritten; }
    /** Millisecond counters until which EXPORT shows "COPIED" after the chart's and the report's
        copy; 0 before the first. */
    juce::uint32 copiedUntil() const noexcept { return static_cast<juce::uint32> (deadlines.chartCopied); }
    juce::uint32 reportCopiedUntil() const noexcept { return static_cast<juce::uint32> (deadlines.reportCopied); }
    void setCopiedDeadlines (juce::uint32 reportCopied, juce::uint32 chartCopied) noexcept;
    /** The program runner the clipboard copy and the file manager go through (tests hand in their own). */
    void setProcessRunner (VhProcessRunner runner) { processRunner = std::move (runner); }

    // VhExportHost
    VhTab currentTab() const override;
    bool summaryPageShown() const override;
    bool measurementRunning() const override;
    /** The display names of the slots that hold a plug-in, slot A first. */
    juce::StringArray loadedSlotNames() const override;
    const VhChartModel& chartModel() const override;
    bool hasAnyResult() const override;
    bool hasCurrentResult() const override;
    bool checkupResultsReady() const override;
    std::vector<VhMetricGroup> collectMetrics() const override;
    std::vector<VhSlotVerdict> collectVerdicts() const override;
    /** How the shown tab's numbers were measured, in one line. */
    juce::String methodologyLine() const override;
    /** The markdown report of every tab for both slots. Where live results fill a list, the
        precision results held aside that still belong to the loaded plug-ins stand in. */
    juce::String buildAiReport() const override;
    const VhNullResult* firstNullResult() const override;
    const std::vector<VhMaterialResult>& materialResults() const override;
    juce::File exportsFolder() const override;
    void showWrittenFile (const juce::File& file) override;
    void showMessage (const juce::String& title, const juce::String& body, bool isError) override;
    VhCopyDeadlines& copyDeadlines() override { return deadlines; }
    void repaintNow() override;
    void repaintAfter (int milliseconds) override;
    /** The card export of the shown tab as the chart view shows it (zoom applied). */
    void exportCard (VhCardShape shape, float scale) override;
    void exportScoreboardCard (float scale) override;
    /** The reveal video of the shown tab, encoded as a job on the measurement engine. */
    void exportVideo (VhCardShape shape) override;
    /** The checkup card of every loaded slot from its current results. */
    void exportCheckupCard (float scale) override;

private:
    VhWindowExportsLinks links;
    juce::String lastWritten;
    VhCopyDeadlines deadlines; // the exporters set them; the EXPORT button reads them
    VhProcessRunner processRunner = systemProcessRunner();

    VhTabView& shownTab() const;
    /** Every tab's current result lists. */
    VhReportInput currentLists() const;
    VhMethodologyInput methodologyInput() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhWindowExports)
    JUCE_DECLARE_NON_COPYABLE (VhWindowExports)
};
