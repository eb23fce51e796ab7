#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhPitchSummary.h"
#include "verdicts/VhVerdictWindow.h"

namespace
{
/** The window as the lane collectors see it. */
class WindowForVerdicts : public VhVerdictWindow
{
public:
    explicit WindowForVerdicts (const VhMainComponent& c) : component (c) {}

    int slotCount() const override { return (int) component.slotManager->slots.size(); }
    bool isSlotShown (int slot) const override { return component.isSlotShown (slot); }
    VhVerdict pitchSummary (const VhMaterialResult& result) const override { return component.pitchSummary (result); }

private:
    const VhMainComponent& component;
};
} // namespace

std::vector<VhMetricGroup>& VhMainComponent::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    groups.clear();
    shownTab().collectMetrics (groups);
    return groups;
}

std::vector<VhSlotVerdict>& VhMainComponent::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    verdicts.clear();
    const WindowForVerdicts window (*this);
    shownTab().collectVerdicts (window, verdicts);
    return verdicts;
}

VhVerdict VhMainComponent::pitchSummary (const VhMaterialResult& result) const
{
    return pitchSummaryVerdict (result, { isPitchView(), yourAudioTab().materialView() == 5 }, viewKey (*this));
}

void VhMainComponent::paintMetricsStrip (juce::Graphics& g)
{
    std::vector<VhMetricGroup> groups;
    collectMetrics (groups);
    metricsStripTargets = drawMetricsStrip (g, groups, metricsBand, { hoverValid, hoverPos });
}
