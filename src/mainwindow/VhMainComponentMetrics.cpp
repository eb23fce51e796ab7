#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhOtherTabMetrics.h"
#include "mainwindow/VhPitchSummary.h"
#include "signal/VhKey.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhLaneCollectors.h"

namespace
{
/** One group per record of the list whose slot is shown and that `keep` accepts: the record's
    error alone, or the rows `rowsOf` builds for it. */
template <typename Record, typename Keep, typename Rows>
void addGroups (const VhMainComponent& component, const std::vector<Record>& list, Keep&& keep, Rows&& rowsOf,
                std::vector<VhMetricGroup>& groups)
{
    for (const auto& record : list)
    {
        if (! component.isSlotShown (record.slot) || ! keep (record))
            continue;
        auto& group = groups.emplace_back();
        group.slot = record.slot;
        group.name = record.pluginName;
        group.error = record.error;
        if (resultOk (record))
            group.metrics = rowsOf (record);
    }
}

template <typename Record, typename Rows>
void addGroups (const VhMainComponent& component, const std::vector<Record>& list, Rows&& rowsOf,
                std::vector<VhMetricGroup>& groups)
{
    addGroups (component, list, [] (const Record&) { return true; }, std::forward<Rows> (rowsOf), groups);
}

/** The rows of a record that open with its channel tag. */
template <typename Record>
auto taggedRows (const std::vector<Record>& list, VhMetricRows (*build) (const Record&, const juce::String&))
{
    return [&list, build] (const Record& r) { return build (r, channelTag (r, list)); };
}

/** A run of records of one slot (levels, steps, channels) gives one group, from its first record. */
void addCurveGroups (const VhMainComponent& component, const std::vector<VhCurveResult>& list,
                     std::vector<VhMetricGroup>& groups)
{
    int lastSlot = -1000;
    for (const auto& record : list)
    {
        if (! component.isSlotShown (record.slot) || record.slot == lastSlot)
            continue;
        lastSlot = record.slot;
        auto& group = groups.emplace_back();
        group.slot = record.slot;
        group.name = record.pluginName;
        group.error = record.error;
        if (resultOk (record))
            group.metrics = frequencyMetrics (record, channelTag (record, list), list);
    }
}

/** Every null test makes a group of the comparison (slot -1), shown slots or not. */
void addNullGroups (const std::vector<VhNullResult>& list, std::vector<VhMetricGroup>& groups)
{
    for (const auto& record : list)
    {
        auto& group = groups.emplace_back();
        group.slot = -1;
        group.error = record.error;
        if (resultOk (record))
            group.metrics = nullMetrics (record, list.size() > 1);
    }
}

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

/** The key the pitch view scores against, from the view state's key fields. */
VhKey viewKey (const VhMainComponent& c)
{
    return { c.keyTonic, c.keyMode, false };
}
} // namespace

std::vector<VhMetricGroup>& VhMainComponent::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    groups.clear();
    const bool distortion = currentTab == VhTab::distortion;

    if (distortion && (harmMode == 1 || harmMode == 2))
        addGroups (
            *this, thdSweepResults, [this] (const VhThdSweepResult& r) { return r.againstLevel == (harmMode == 2); },
            taggedRows (thdSweepResults, thdSweepMetrics), groups);
    else if (distortion && (harmMode == 3 || harmMode == 4))
        addGroups (
            *this, imdResults, [this] (const VhImdResult& r) { return (harmMode == 4) == (r.standard == "CCIF"); },
            taggedRows (imdResults, imdMetrics), groups);
    else if (distortion && harmMode == 5)
        addGroups (*this, essResults, taggedRows (essResults, essMetrics), groups);
    else if (currentTab == VhTab::honesty)
        addGroups (*this, checksResults, taggedRows (checksResults, honestyMetrics), groups);
    else if (currentTab == VhTab::frequency && curveView == 3)
        addGroups (*this, decayResults, taggedRows (decayResults, decayMetrics), groups);
    else if (currentTab == VhTab::cpu)
        addGroups (*this, perfResults, cpuMetrics, groups);
    else if (distortion && harmMode == 0)
        addGroups (
            *this, harmonicsResults,
            [this] (const VhHarmonicsResult& r) { return singleToneMetrics (r, channelTag (r, harmonicsResults), harmonicsResults); },
            groups);
    else if (currentTab == VhTab::waveform)
        addGroups (*this, waveformResults, waveformMetrics, groups);
    else if (currentTab == VhTab::yourAudio)
        addGroups (
            *this, renderResults,
            [this] (const VhMaterialResult& r)
            {
                if (materialView == 5 && r.resonanceScored)
                    return resonanceMetrics (r.resonance);
                if (isPitchView() && r.pitchRead)
                {
                    const auto* slot = r.slot == 0 || r.slot == 1 ? slotManager->getSlot (r.slot) : nullptr;
                    return pitchMetrics (r, viewKey (*this), slot != nullptr ? slot->firstPlugin() : nullptr);
                }
                return programmeMetrics (r);
            },
            groups);
    else if (currentTab == VhTab::ab)
        addNullGroups (nullResults, groups);
    else if (currentTab == VhTab::compression)
        addGroups (*this, dynamicsResults, taggedRows (dynamicsResults, compressionMetrics), groups);
    else if (currentTab == VhTab::frequency)
        addCurveGroups (*this, curveResults, groups);
    // The 2D sweep's map has no headline numbers of its own, and STRESS and SOFTWARE have none.
    return groups;
}

std::vector<VhSlotVerdict>& VhMainComponent::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    verdicts.clear();
    const WindowForVerdicts window (*this);
    switch (currentTab)
    {
        case VhTab::frequency:
            if (curveView == 3)
                collectDecayVerdicts (window, decayResults, verdicts);
            else
                collectResponseVerdicts (window, curveResults, verdicts);
            break;
        case VhTab::distortion:
            if (harmMode == 0)
                collectDistortionVerdicts (window, harmonicsResults, verdicts);
            else if (harmMode == 1 || harmMode == 2)
                collectThdSweepVerdicts (window, thdSweepResults, verdicts);
            else if (harmMode == 5)
                collectEssSweepVerdicts (window, essResults, verdicts);
            else if (harmMode == 3 || harmMode == 4)
                collectImdVerdicts (window, imdResults, verdicts);
            // The 2D sweep has no verdict of its own.
            break;
        case VhTab::compression: collectCompressorVerdicts (window, dynamicsResults, verdicts); break;
        case VhTab::waveform: collectOutputVerdicts (window, waveformResults, verdicts); break;
        case VhTab::ab:
            for (const auto& record : nullResults)
                if (resultOk (record))
                {
                    verdicts.push_back ({ -1, compareVerdict (record) });
                    break;
                }
            break;
        case VhTab::cpu: collectCpuVerdicts (window, perfResults, verdicts); break;
        case VhTab::honesty: collectHonestyVerdicts (window, checksResults, verdicts); break;
        case VhTab::yourAudio: collectMaterialVerdicts (window, renderResults, verdicts); break;
        case VhTab::stress:
        case VhTab::software: break;
    }
    return verdicts;
}

VhVerdict VhMainComponent::pitchSummary (const VhMaterialResult& result) const
{
    return pitchSummaryVerdict (result, { isPitchView(), materialView == 5 }, viewKey (*this));
}

void VhMainComponent::paintMetricsStrip (juce::Graphics& g)
{
    std::vector<VhMetricGroup> groups;
    collectMetrics (groups);
    metricsStripTargets = drawMetricsStrip (g, groups, metricsBand, { hoverValid, hoverPos });
}
