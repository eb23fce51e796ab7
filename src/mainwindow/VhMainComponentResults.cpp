#include "mainwindow/VhMainComponent.h"

#include "core/VhPluginType.h"
#include "signal/VhResultLists.h"

namespace
{
juce::String slotKeyOf (const VhPluginSlot& slot)
{
    if (slot.memberCount() == 0)
        return {};
    const auto address = (juce::pointer_sized_uint) slot.members().front().instance.get();
    return juce::String::toHexString ((juce::int64) address) + "|" + slot.getDisplayName();
}

int detectedTypeOf (const VhPluginSlot& slot)
{
    auto* plugin = slot.firstPlugin();
    if (slot.memberCount() == 1 && plugin != nullptr && plugin->getTotalNumInputChannels() > 0)
        return detectPluginType (*plugin);
    return VhPluginType::General;
}

template <typename Record>
void eraseSlot (std::vector<Record>& list, int slot)
{
    list.erase (std::remove_if (list.begin(), list.end(), [slot] (const Record& r) { return r.slot == slot; }), list.end());
}
} // namespace

bool VhMainComponent::isStaleResult (int slot, const juce::String& pluginName) const
{
    const auto* holder = slotManager->getSlot (slot);
    return holder == nullptr || holder->memberCount() == 0 || holder->getDisplayName() != pluginName;
}

void VhMainComponent::dropStaleResults()
{
    const auto stale = [this] (int slot, const juce::String& name) { return isStaleResult (slot, name); };
    removeStaleResults (tab<VhDistortionTab>().harmonicsResults(), stale);
    removeStaleResults (tab<VhDistortionTab>().thdSweepResults(), stale);
    removeStaleResults (tab<VhDistortionTab>().imdResults(), stale);
    removeStaleResults (tab<VhDistortionTab>().essResults(), stale);
    removeStaleResults (tab<VhFrequencyTab>().curveResults(), stale);
    removeStaleResults (tab<VhFrequencyTab>().decayResults(), stale);
    removeStaleResults (tab<VhCompressionTab>().dynamicsResults(), stale);
    removeStaleResults (tab<VhWaveformTab>().waveformResults(), stale);
    removeStaleResults (tab<VhCpuTab>().perfResults(), stale);
    removeStaleResults (tab<VhHonestyTab>().checksResults(), stale);
    removeStaleResults (tab<VhStressTab>().stressResults(), stale);
    removeStaleResults (tab<VhSoftwareTab>().softwareResults(), stale);
    removeStaleResults (tab<VhYourAudioTab>().renderResults(), stale);

    for (size_t i = 0; i < slotSettingsSnapshots.size(); ++i)
    {
        auto& records = slotSettingsSnapshots[i];
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [&] (const VhSettingsSnapshot& r) { return isStaleResult ((int) i, r.pluginName); }),
                       records.end());
    }

    // The null result compares the two plug-ins that are loaded now, or it goes as a whole.
    if (! tab<VhAbTab>().nullResults().empty())
    {
        const auto* a = slotManager->getSlot (0);
        const auto* b = slotManager->getSlot (1);
        const bool same = a != nullptr && b != nullptr && a->memberCount() > 0 && b->memberCount() > 0
                          && tab<VhAbTab>().nullResults().front().nameA == a->getDisplayName() && tab<VhAbTab>().nullResults().front().nameB == b->getDisplayName();
        if (! same)
            tab<VhAbTab>().nullResults().clear();
    }
}

void VhMainComponent::clearAllResults()
{
    if (liveOn)
    {
        liveOn = false;
        liveEngine->stop();
        if (! measurementRunning())
            stopTimer();
        repaint();
    }
    auditionEngine->stop();

    tab<VhDistortionTab>().harmonicsResults().clear();
    tab<VhDistortionTab>().thdSweepResults().clear();
    tab<VhDistortionTab>().imdResults().clear();
    tab<VhDistortionTab>().essResults().clear();
    tab<VhDistortionTab>().sweepResults().clear();
    tab<VhFrequencyTab>().curveResults().clear();
    tab<VhFrequencyTab>().decayResults().clear();
    tab<VhCompressionTab>().dynamicsResults().clear();
    tab<VhWaveformTab>().waveformResults().clear();
    tab<VhAbTab>().nullResults().clear();
    tab<VhCpuTab>().perfResults().clear();
    tab<VhHonestyTab>().checksResults().clear();
    tab<VhStressTab>().stressResults().clear();
    tab<VhSoftwareTab>().softwareResults().clear();
    tab<VhYourAudioTab>().renderResults().clear();
    tab<VhDistortionTab>().heldHarmonicsResults().clear();
    tab<VhFrequencyTab>().heldCurveResults().clear();
    tab<VhCompressionTab>().heldDynamicsResults().clear();
    tab<VhAbTab>().heldNullResults().clear();
    tab<VhCompressionTab>().dynamicsLive() = tab<VhAbTab>().nullLive() = false;
    tab<VhDistortionTab>().harmonicsLive() = false;
    tab<VhFrequencyTab>().curveLive() = false;

    for (auto& view : tabViews)
        view->clearStoredCurves();
    for (auto& records : slotSettingsSnapshots)
        records.clear();
    hardwareLatency = { -1, -1 };
    closeExplanation();

    // The page first, so that the layout below is the overview's.
    overviewShown = true;
    shootoutShown = false;
    currentTab = VhTab::frequency;
    deckShown = false;
    resized();
    rebuildChart();
    repaint();
    chartView->clearPointerState();
}

void VhMainComponent::refreshSlotKeys()
{
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slotManager->getSlot (i);
        if (slot == nullptr)
            break;
        const auto key = slotKeyOf (*slot);
        if (key == slotKeys[(size_t) i])
            continue;
        slotKeys[(size_t) i] = key;
        slotTypes[(size_t) i] = detectedTypeOf (*slot);
        typePlans[(size_t) i] = VhTypePlan();
        slotTypeSet[(size_t) i] = slotTypes[(size_t) i] != VhPluginType::General;
        // A time-frequency map carries no plug-in name to check, so it goes with its plug-in.
        eraseSlot (tab<VhDistortionTab>().sweepResults(), i);
        if (slotStrip != nullptr)
            slotStrip->repaint();
    }
}

bool VhMainComponent::isSlotShown (int index) const
{
    if (index < 0 || index >= (int) slotManager->slots.size())
        return true;
    if (index == 1 && slotManager->differenceMode && slotManager->getSlot (0)->hasOverride())
        return false;
    const auto* slot = slotManager->getSlot (index);
    return slot->memberCount() > 0 && slot->isVisible();
}

int VhMainComponent::slotCount() const
{
    return (int) slotManager->slots.size();
}

juce::String VhMainComponent::slotPlanText (int index) const
{
    return index == 0 || index == 1 ? checkupPlanText (typePlans[(size_t) index]) : juce::String();
}

void VhMainComponent::promoteTypePlans (const std::array<VhTypePlan, 2>& plans)
{
    typePlans = plans;
}
