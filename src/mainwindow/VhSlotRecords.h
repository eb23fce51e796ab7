#pragma once

#include "analyzers/VhTypePlan.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhSettingsSnapshot.h"
#include "mainwindow/VhSettingsWatch.h"
#include "tabs/VhTabView.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** What the window knows per slot beyond the slots themselves: slot A's and B's key (the first
    plug-in instance and its name), test type and whether that type was chosen, and the type plan
    of their last checkup; per slot, the plug-in settings its tabs' results were measured under.
    It answers which results still belong to a loaded plug-in. It reads the slots it is given and
    belongs to the message thread. */
class VhSlotRecords
{
public:
    /** settingsChanged is called when the present settings of a slot with results filed under
        settings change; they are read four times a second, and not while jobRunning answers true
        (a running job has the plug-ins to itself). */
    VhSlotRecords (const VhSlotManager& slots, std::function<bool()> jobRunning, std::function<void()> settingsChanged);

    // -- Keys, test types and type plans (slots A and B)

    /** Re-keys the slots; a changed key re-detects the slot's type and resets its type plan.
        Answers the slots whose key changed. */
    std::vector<int> refreshKeys();
    const std::array<juce::String, 2>& keys() const noexcept { return slotKeys; }
    /** The slot's test type; General for a slot other than A and B. */
    int testType (int slot) const;
    /** Sets A's or B's test type as chosen; false (nothing changed) for any other slot. */
    bool setTestType (int slot, int type);
    const std::array<int, 2>& testTypes() const noexcept { return slotTypes; }
    /** Whether each slot's test type counts as chosen (by the user or a checkup). */
    const std::array<bool, 2>& typesChosen() const noexcept { return slotTypeSet; }
    void setTypeChosen (int slot, bool chosen) { slotTypeSet.at ((size_t) slot) = chosen; }
    const std::array<VhTypePlan, 2>& typePlans() const noexcept { return plans; }
    /** Takes a finished checkup's plans over as the slots' current ones. */
    void promoteTypePlans (const std::array<VhTypePlan, 2>& checkupPlans);
    /** What the last checkup of A or B measured, in words; empty for any other slot. */
    juce::String planText (int slot) const;

    // -- Results of plug-ins no longer loaded

    /** True when the record (slot, plug-in name) no longer belongs to a loaded plug-in. */
    bool isStaleResult (int slot, const juce::String& pluginName) const;
    /** isStaleResult as the tabs take it. */
    VhStaleTest staleTest() const;
    /** Copies of the records whose slot holds the plug-in the record names. */
    template <typename Record>
    std::vector<Record> resultsOfLoadedSlots (const std::vector<Record>& list) const
    {
        std::vector<Record> kept;
        for (const auto& record : list)
            if (! isStaleResult (record.slot, record.pluginName))
                kept.push_back (record);
        return kept;
    }
    /** Drops the settings records of plug-ins no longer loaded. */
    void dropStaleSnapshots();

    // -- The settings each slot's tabs were measured under

    /** Records, per slot, the first plug-in's settings under which the given tabs are measured;
        the records before are kept until the job ends. */
    void snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun);
    /** A cancelled job replaced no result: its tabs go back to the settings of their results.
        The settings as they now are count as seen: the window shows the job's end. */
    void jobFinished (bool cancelled);
    /** Forgets the settings each slot's tabs were measured under. */
    void dropSettingsSnapshots();
    const std::vector<std::vector<VhSettingsSnapshot>>& settingsSnapshots() const noexcept { return snapshots; }
    /** The present settings of the slots with results filed under settings, one text. */
    juce::String presentSettingsOfMeasuredSlots() const;
    /** settingsChangedNote of the tab's results of the slot against its plug-in's present settings. */
    juce::String settingsChangedSince (int slot, const juce::String& tabTitle) const;

    // -- The slots' plug-ins

    bool slotHasPlugin (int slot) const;
    /** The first slot whose chain holds no plug-in, A first; -1 when both are loaded. */
    int freeSlotIndex() const;
    /** Some slot's first plug-in exists and has an audio input. */
    bool anySlotTakesAudio() const;
    /** Some loaded slot's first member is missing or has no audio input. */
    bool anySlotIsInstrument() const;

private:
    const VhSlotManager& slotManager;
    std::array<juce::String, 2> slotKeys;
    std::array<int, 2> slotTypes { 0, 0 };
    std::array<bool, 2> slotTypeSet { true, true };
    std::array<VhTypePlan, 2> plans;
    std::vector<std::vector<VhSettingsSnapshot>> snapshots;
    // The records as they were before the running job filed its tabs: a cancelled job replaced no
    // result, so its tabs go back to the settings their results were measured at.
    std::optional<std::vector<std::vector<VhSettingsSnapshot>>> snapshotsBeforeJob;
    std::unique_ptr<VhSettingsWatch> settingsWatch;

    JUCE_DECLARE_NON_COPYABLE (VhSlotRecords)
};
