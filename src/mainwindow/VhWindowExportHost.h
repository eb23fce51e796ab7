#pragma once

#include "charts/exports/VhExportHost.h"

class VhMainComponent;

/** The main window as the exporters see it: every question goes to the component's state and
    every action to its methods. The "COPIED" deadlines the exporters set are handed on to the
    component's painter with each repaint they ask for. */
class VhWindowExportHost : public VhExportHost
{
public:
    explicit VhWindowExportHost (VhMainComponent& component);

    VhTab currentTab() const override;
    bool summaryPageShown() const override;
    bool measurementRunning() const override;
    juce::StringArray loadedSlotNames() const override;
    const VhChartModel& chartModel() const override;
    bool hasAnyResult() const override;
    bool hasCurrentResult() const override;
    bool checkupResultsReady() const override;
    std::vector<VhMetricGroup> collectMetrics() const override;
    std::vector<VhSlotVerdict> collectVerdicts() const override;
    juce::String methodologyLine() const override;
    juce::String buildAiReport() const override;
    const VhNullResult* firstNullResult() const override;
    const std::vector<VhMaterialResult>& materialResults() const override;
    juce::File exportsFolder() const override;
    void showWrittenFile (const juce::File& file) override;
    void showMessage (const juce::String& title, const juce::String& body, bool isError) override;
    VhCopyDeadlines& copyDeadlines() override;
    void repaintNow() override;
    void repaintAfter (int milliseconds) override;
    void exportCard (VhCardShape shape, float scale) override;
    void exportScoreboardCard (float scale) override;
    void exportVideo (VhCardShape shape) override;
    void exportCheckupCard (float scale) override;

private:
    VhMainComponent& main;
    VhCopyDeadlines deadlines;

    JUCE_DECLARE_NON_COPYABLE (VhWindowExportHost)
};
