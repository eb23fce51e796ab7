#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhPitchSummary.h"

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
    return pitchSummaryVerdict (result, { isPitchView(), yourAudioTab().materialView() == VhYourAudioTab::View::spectrum }, yourAudioTab().pickedKey());
}
