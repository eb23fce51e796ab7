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
    removeStaleResults (distortionTab().harmonicsResults(), stale);
    removeStaleResults (distortionTab().thdSweepResults(), stale);
    removeStaleResults (distortionTab().imdResults(), stale);
    removeStaleResults (distortionTab().essResults(), stale);
    removeStaleResults (frequencyTab().curveResults(), stale);
    removeStaleResults (frequencyTab().decayResults(), stale);
    removeStaleResults (compressionTab().dynamicsResults(), stale);
    removeStaleResults (waveformTab().waveformResults(), stale);
    removeStaleResults (cpuTab().perfResults(), stale);
    removeStaleResults (honestyTab().checksResults(), stale);
    removeStaleResults (stressTab().stressResults(), stale);
    removeStaleResults (softwareTab().softwareResults(), stale);
    removeStaleResults (yourAudioTab().renderResults(), stale);

    for (size_t i = 0; i < slotSettingsSnapshots.size(); ++i)
    {
        auto& records = slotSettingsSnapshots[i];
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [&] (const VhSettingsSnapshot& r) { return isStaleResult ((int) i, r.pluginName); }),
                       records.end());
    }

    // The null result compares the two plug-ins that are loaded now, or it goes as a whole.
    if (! abTab().nullResults().empty())
    {
        const auto* a = slotManager->getSlot (0);
        const auto* b = slotManager->getSlot (1);
        const bool same = a != nullptr && b != nullptr && a->memberCount() > 0 && b->memberCount() > 0
                          && abTab().nullResults().front().nameA == a->getDisplayName() && abTab().nullResults().front().nameB == b->getDisplayName();
        if (! same)
            abTab().nullResults().clear();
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

    distortionTab().harmonicsResults().clear();
    distortionTab().thdSweepResults().clear();
    distortionTab().imdResults().clear();
    distortionTab().essResults().clear();
    distortionTab().sweepResults().clear();
    frequencyTab().curveResults().clear();
    frequencyTab().decayResults().clear();
    compressionTab().dynamicsResults().clear();
    waveformTab().waveformResults().clear();
    abTab().nullResults().clear();
    cpuTab().perfResults().clear();
    honestyTab().checksResults().clear();
    stressTab().stressResults().clear();
    softwareTab().softwareResults().clear();
    yourAudioTab().renderResults().clear();
    distortionTab().heldHarmonicsResults().clear();
    frequencyTab().heldCurveResults().clear();
    compressionTab().heldDynamicsResults().clear();
    abTab().heldNullResults().clear();
    compressionTab().dynamicsLive() = abTab().nullLive() = false;
    distortionTab().harmonicsLive() = false;
    frequencyTab().curveLive() = false;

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
        eraseSlot (distortionTab().sweepResults(), i);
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
