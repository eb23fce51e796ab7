#include "mainwindow/VhMainComponent.h"

#include "verdicts/VhMeasuredAt.h"
#include "verdicts/report/VhDescribeSettings.h"

namespace
{
bool takesAudio (const juce::AudioPluginInstance* plugin)
{
    return plugin != nullptr && plugin->getTotalNumInputChannels() > 0;
}
} // namespace

int VhMainComponent::slotTestType (int slot) const
{
    return slot == 0 || slot == 1 ? slotTypes[(size_t) slot] : 0;
}

void VhMainComponent::setSlotTestType (int slot, int type)
{
    if (slot != 0 && slot != 1)
        return;
    slotTypes[(size_t) slot] = type;
    slotTypeSet[(size_t) slot] = true;
    contentChanged();
}

bool VhMainComponent::hasAnyResult() const
{
    return ! tab<VhDistortionTab>().harmonicsResults().empty() || ! tab<VhDistortionTab>().thdSweepResults().empty() || ! tab<VhDistortionTab>().imdResults().empty() || ! tab<VhFrequencyTab>().curveResults().empty()
           || ! tab<VhCompressionTab>().dynamicsResults().empty() || ! tab<VhCpuTab>().perfResults().empty() || ! tab<VhHonestyTab>().checksResults().empty() || ! tab<VhStressTab>().stressResults().empty()
           || ! tab<VhSoftwareTab>().softwareResults().empty() || ! tab<VhYourAudioTab>().renderResults().empty() || ! tab<VhAbTab>().nullResults().empty();
}

bool VhMainComponent::anySlotTakesAudio() const
{
    for (const auto& slot : slotManager->slots)
        if (takesAudio (slot->firstPlugin()))
            return true;
    return false;
}

bool VhMainComponent::anySlotIsInstrument() const
{
    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0 && ! takesAudio (slot->firstPlugin()))
            return true;
    return false;
}

bool VhMainComponent::tabHasLiveView() const
{
    return shownTab().offersLive();
}

void VhMainComponent::snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun)
{
    snapshotsBeforeJob = slotSettingsSnapshots;
    slotSettingsSnapshots.resize (slotManager->slots.size());
    for (size_t i = 0; i < slotManager->slots.size(); ++i)
    {
        const auto& slot = *slotManager->slots[i];
        auto& records = slotSettingsSnapshots[i];
        auto* plugin = slot.firstPlugin();
        if (plugin == nullptr)
        {
            records.clear();
            continue;
        }
        updateSettingsSnapshots (records, slot.getDisplayName(), describeSettings (*plugin), tabTitlesOfRun);
    }
}

juce::String VhMainComponent::presentSettingsOfMeasuredSlots() const
{
    juce::String present;
    for (size_t i = 0; i < slotSettingsSnapshots.size() && i < slotManager->slots.size(); ++i)
        if (auto* plugin = slotManager->slots[i]->firstPlugin(); plugin != nullptr && ! slotSettingsSnapshots[i].empty())
            present << describeSettings (*plugin).joinIntoString ("\n") << "\n\n";
    return present;
}

juce::String VhMainComponent::settingsChangedSince (int slot, const juce::String& tabTitle) const
{
    if (slot < 0 || (size_t) slot >= slotSettingsSnapshots.size() || (size_t) slot >= slotManager->slots.size())
        return {};
    auto* plugin = slotManager->slots[(size_t) slot]->firstPlugin();
    const auto* measuredAt = settingsMeasuredFor (slotSettingsSnapshots[(size_t) slot], tabTitle);
    if (plugin == nullptr || measuredAt == nullptr)
        return {};
    return settingsChangedNote (*measuredAt, describeSettings (*plugin));
}
