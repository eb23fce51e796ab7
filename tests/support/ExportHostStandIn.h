/*
 * Implements the export host interface with plain public fields. A test fills the first group,
 * hands the object to export code, and then reads the second group, where the calls have left
 * their traces. The getters compute nothing, so fields that would agree in a real window, such as
 * anyResult and nullResults, have to be set consistently by the test.
 */
#pragma once

#include "charts/exports/VhExportHost.h"

#include <juce_core/juce_core.h>

#include <vector>

// A window stand-in for the exports: it holds what a test puts in and records what the exports
// ask of it (shown files, toasts, repaints, picture actions).
namespace testsupport
{
class ExportHostStandIn : public VhExportHost
{
public:
    // One showMessage call, kept with its error flag so that a test can tell a failure from a
    // success notice.
    struct Message
    {
        juce::String title, body;
        bool isError = false;
    };

    // What the test sets.
    VhTab tab = VhTab::distortion;
    bool pageShown = false;
    bool running = false;
    juce::StringArray slotNames;
    VhChartModel model;
    bool anyResult = false;
    bool currentResult = false;
    bool checkupReady = false;
    std::vector<VhMetricGroup> metrics;
    std::vector<VhSlotVerdict> verdicts;
    juce::String methodology { "48 kHz - left ch" };
    juce::String report;
    std::vector<VhNullResult> nullResults;
    std::vector<VhMaterialResult> renders;
    juce::File folder;

    // What the exports did.
    juce::Array<juce::File> shownFiles;
    std::vector<Message> messages;
    // Handed out by mutable reference, so export code changes this very object and the test sees
    // the result here.
    VhCopyDeadlines deadlines;
    int repaints = 0;
    // The delays asked for, in call order; they do not add to repaints.
    std::vector<int> delayedRepaints;
    juce::StringArray actions; // "card 0 2", "scoreboard 2", "video 2", "checkup 2"

    VhTab currentTab() const override { return tab; }
    bool summaryPageShown() const override { return pageShown; }
    bool measurementRunning() const override { return running; }
    juce::StringArray loadedSlotNames() const override { return slotNames; }
    const VhChartModel& chartModel() const override { return model; }
    bool hasAnyResult() const override { return anyResult; }
    bool hasCurrentResult() const override { return currentResult; }
    bool checkupResultsReady() const override { return checkupReady; }
    std::vector<VhMetricGroup> collectMetrics() const override { return metrics; }
    std::vector<VhSlotVerdict> collectVerdicts() const override { return verdicts; }
    juce::String methodologyLine() const override { return methodology; }
    juce::String buildAiReport() const override { return report; }
    // Points into nullResults, so adding to or clearing that vector can leave an earlier result
    // dangling; an empty vector gives null.
    const VhNullResult* firstNullResult() const override { return nullResults.empty() ? nullptr : &nullResults.front(); }
    const std::vector<VhMaterialResult>& materialResults() const override { return renders; }
    juce::File exportsFolder() const override { return folder; }
    void showWrittenFile (const juce::File& file) override { shownFiles.add (file); }
    void showMessage (const juce::String& title, const juce::String& body, bool isError) override
    {
        messages.push_back ({ title, body, isError });
    }
    VhCopyDeadlines& copyDeadlines() override { return deadlines; }
    void repaintNow() override { ++repaints; }
    void repaintAfter (int milliseconds) override { delayedRepaints.push_back (milliseconds); }
    // Renders nothing and only notes the request. The shape is written as its enum number, so
    // expected texts depend on the values of VhCardShape.
    void exportCard (VhCardShape shape, float scale) override
    {
        actions.add ("card " + juce::String (static_cast<int> (shape)) + " " + juce::String (scale));
    }
    void exportScoreboardCard (float scale) override { actions.add ("scoreboard " + juce::String (scale)); }
    // The number here is the shape, whereas the scoreboard and checkup entries end in the scale.
    void exportVideo (VhCardShape shape) override { actions.add ("video " + juce::String (static_cast<int> (shape))); }
    void exportCheckupCard (float scale) override { actions.add ("checkup " + juce::String (scale)); }
};
} // namespace testsupport
