#include "mainwindow/VhMainComponent.h"

std::vector<VhMetricGroup>& VhMainComponent::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    groups.clear();
    shownTab().collectMetrics (groups);
    return groups;
}

std::vector<VhSlotVerdict>& VhMainComponent::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    verdicts.clear();
    shownTab().collectVerdicts (verdicts);
    return verdicts;
}

VhVerdict VhMainComponent::pitchSummary (const VhMaterialResult& result) const
{
    return tab<VhYourAudioTab>().pitchSummary (result);
}

void VhMainComponent::paintMetricsStrip (juce::Graphics& g)
{
    std::vector<VhMetricGroup> groups;
    collectMetrics (groups);
    metricsStripTargets = drawMetricsStrip (g, groups, metricsBand, { hoverValid, hoverPos });
}
