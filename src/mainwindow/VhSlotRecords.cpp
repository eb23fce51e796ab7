/*
 * Keeps the window's records about slots A and B and about the settings each slot's results were
 * measured under. refreshKeys notices a changed plug-in and resets what was known about it. Around
 * a job, snapshotSlotParameters first sets the old records aside and files the present settings,
 * and jobFinished then discards or restores the old ones. The settings watch reads its text
 * through presentSettingsOfMeasuredSlots, which covers only slots that have records.
 */
#include "mainwindow/VhSlotRecords.h"

#include "core/VhPluginType.h"
#include "verdicts/VhMeasuredAt.h"
#include "verdicts/report/VhDescribeSettings.h"

namespace
{
// The address tells two instances of the same plug-in apart, so loading it afresh normally gives a
// new key. An empty slot has an empty key.
juce::String slotKeyOf (const VhPluginSlot& slot)
{
    if (slot.memberCount() == 0)
        return {};
    const auto address = (juce::pointer_sized_uint) slot.members().front().instance.get();
    return juce::String::toHexString ((juce::int64) address) + "|" + slot.getDisplayName();
}

// Only a single plug-in with an audio input is classified; a chain of two or more, an instrument
// or an empty slot stays General.
int detectedTypeOf (const VhPluginSlot& slot)
{
    auto* plugin = slot.firstPlugin();
    if (slot.memberCount() == 1 && plugin != nullptr && plugin->getTotalNumInputChannels() > 0)
        return detectPluginType (*plugin);
    return VhPluginType::General;
}

bool takesAudio (const juce::AudioPluginInstance* plugin)
{
    return plugin != nullptr && plugin->getTotalNumInputChannels() > 0;
}

bool isSlotAOrB (int slot)
{
    return slot == 0 || slot == 1;
}
} // namespace

VhSlotRecords::VhSlotRecords (const VhSlotManager& slots, std::function<bool()> jobRunning,
                              std::function<void()> settingsChanged)
    : slotManager (slots)
{
    // The callback captures this, so the object must stay where it was built. The watch is the
    // last member declared and is therefore destroyed before the records its callback reads.
    settingsWatch = std::make_unique<VhSettingsWatch> (std::move (jobRunning), [this] { return presentSettingsOfMeasuredSlots(); },
                                                       std::move (settingsChanged));
}

std::vector<int> VhSlotRecords::refreshKeys()
{
    std::vector<int> changed;
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slotManager.getSlot (i);
        if (slot == nullptr)
            break;
        const auto key = slotKeyOf (*slot);
        // An unchanged key keeps a type the user chose and the plan of the last checkup. Keys
        // start out empty, so a slot that has been empty from the start is not reported as
        // changed.
        if (key == slotKeys[(size_t) i])
            continue;
        slotKeys[(size_t) i] = key;
        slotTypes[(size_t) i] = detectedTypeOf (*slot);
        plans[(size_t) i] = VhTypePlan();
        // A type that detection could name counts as chosen; General means nothing specific was
        // found and leaves the choice open.
        slotTypeSet[(size_t) i] = slotTypes[(size_t) i] != VhPluginType::General;
        changed.push_back (i);
    }
    return changed;
}

int VhSlotRecords::testType (int slot) const
{
    return isSlotAOrB (slot) ? slotTypes[(size_t) slot] : 0;
}

bool VhSlotRecords::setTestType (int slot, int type)
{
    if (! isSlotAOrB (slot))
        return false;
    slotTypes[(size_t) slot] = type;
    slotTypeSet[(size_t) slot] = true;
    return true;
}

void VhSlotRecords::promoteTypePlans (const std::array<VhTypePlan, 2>& checkupPlans)
{
    plans = checkupPlans;
}

juce::String VhSlotRecords::planText (int slot) const
{
    return isSlotAOrB (slot) ? checkupPlanText (plans[(size_t) slot]) : juce::String();
}

bool VhSlotRecords::isStaleResult (int slot, const juce::String& pluginName) const
{
    const auto* holder = slotManager.getSlot (slot);
    // Goes by display name and not by instance, so results survive when a plug-in of the same name
    // is loaded again into that slot.
    return holder == nullptr || holder->memberCount() == 0 || holder->getDisplayName() != pluginName;
}

VhStaleTest VhSlotRecords::staleTest() const
{
    // The returned test refers to this object and must not be called after it is gone.
    return [this] (int slot, const juce::String& name) { return isStaleResult (slot, name); };
}

void VhSlotRecords::dropStaleSnapshots()
{
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        auto& records = snapshots[i];
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [&] (const VhSettingsSnapshot& r) { return isStaleResult ((int) i, r.pluginName); }),
                       records.end());
    }
}

void VhSlotRecords::snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun)
{
    // The copy has to be taken before any record below is touched, or a cancelled job would get
    // its own settings back instead of the earlier ones.
    snapshotsBeforeJob = snapshots;
    // Resizing keeps the records of slots that remain, gives new slots an empty list and drops
    // those of slots that are gone.
    snapshots.resize (slotManager.slots.size());
    for (size_t i = 0; i < slotManager.slots.size(); ++i)
    {
        const auto& slot = *slotManager.slots[i];
        auto& records = snapshots[i];
        auto* plugin = slot.firstPlugin();
        if (plugin == nullptr)
        {
            records.clear();
            continue;
        }
        updateSettingsSnapshots (records, slot.getDisplayName(), describeSettings (*plugin), tabTitlesOfRun);
    }
}

void VhSlotRecords::jobFinished (bool cancelled)
{
    // Without a snapshot from this job there is nothing to go back to, and the records stay as
    // they are.
    if (cancelled && snapshotsBeforeJob.has_value())
        snapshots = std::move (*snapshotsBeforeJob);
    // Moving out of the optional's value leaves the optional engaged, so it must be reset;
    // otherwise a later cancelled job that took no snapshot would restore the moved-from lists.
    snapshotsBeforeJob.reset();
    // The window shows the job's end with the settings as they are now.
    settingsWatch->settle();
}

void VhSlotRecords::dropSettingsSnapshots()
{
    for (auto& records : snapshots)
        records.clear();
}

juce::String VhSlotRecords::presentSettingsOfMeasuredSlots() const
{
    juce::String present;
    // Both sizes bound the loop because the number of slots may have changed since the last
    // snapshot.
    for (size_t i = 0; i < snapshots.size() && i < slotManager.slots.size(); ++i)
        if (auto* plugin = slotManager.slots[i]->firstPlugin(); plugin != nullptr && ! snapshots[i].empty())
            present << describeSettings (*plugin).joinIntoString ("\n") << "\n\n";
    return present;
}

juce::String VhSlotRecords::settingsChangedSince (int slot, const juce::String& tabTitle) const
{
    if (slot < 0 || (size_t) slot >= snapshots.size() || (size_t) slot >= slotManager.slots.size())
        return {};
    auto* plugin = slotManager.slots[(size_t) slot]->firstPlugin();
    const auto* measuredAt = settingsMeasuredFor (snapshots[(size_t) slot], tabTitle);
    // Without a plug-in, or without settings filed for this tab, there is nothing to compare and
    // the note stays empty.
    if (plugin == nullptr || measuredAt == nullptr)
        return {};
    return settingsChangedNote (*measuredAt, describeSettings (*plugin));
}

bool VhSlotRecords::slotHasPlugin (int slot) const
{
    const auto* s = slotManager.getSlot (slot);
    return s != nullptr && ! s->members().empty();
}

int VhSlotRecords::freeSlotIndex() const
{
    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager.getSlot (slot); s != nullptr && s->memberCount() == 0)
            return slot;
    return -1;
}

bool VhSlotRecords::anySlotTakesAudio() const
{
    for (const auto& slot : slotManager.slots)
        if (takesAudio (slot->firstPlugin()))
            return true;
    return false;
}

// Can be true together with anySlotTakesAudio, for example with an effect in A and an instrument
// in B.
bool VhSlotRecords::anySlotIsInstrument() const
{
    for (const auto& slot : slotManager.slots)
        if (slot->memberCount() > 0 && ! takesAudio (slot->firstPlugin()))
            return true;
    return false;
}
