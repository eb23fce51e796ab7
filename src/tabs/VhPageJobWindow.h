#pragma once

#include "analyzers/VhTypePlan.h"
#include "charts/VhTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VhPluginSlot;
class VhTabView;

/** What the checkup, the shootout and the overview's links and slot actions ask of the window
    beyond the tabs' context: the tab objects, the slots' chosen types and type plans, the
    settings each tab was measured under, the pages and the steps around a page job. The window
    is the one implementation. */
class VhPageJobWindow
{
public:
    virtual ~VhPageJobWindow() = default;

    /** The object of a tab. */
    virtual VhTabView& tabView (VhTab tab) const = 0;
    /** The window itself: toasts show over it. */
    virtual juce::Component& windowComponent() = 0;
    /** Before a page job: live analysis and listening stop, the overlays close and the slots are
        prepared; false when a slot is busy (it said so in a toast). */
    virtual bool readySlots() = 0;
    /** A page job has started: its progress shows. */
    virtual void jobStarted() = 0;
    /** Which page shows over the chart frame (neither: the shown tab). */
    virtual void showPages (bool overview, bool shootout) = 0;
    /** Shows a tab: leaves the pages, saves the view state and rebuilds the chart. */
    virtual void selectTab (VhTab tab) = 0;
    /** Some loaded slot's first member is missing or has no audio input. */
    virtual bool anySlotIsInstrument() const = 0;
    /** Records, per slot, the first plug-in's settings under which the given tabs are measured. */
    virtual void snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun) = 0;
    /** The note that the slot's plug-in settings changed since the tab's results were measured;
        empty when they did not. */
    virtual juce::String settingsChangedSince (int slot, const juce::String& tabTitle) const = 0;
    /** The user picks a slot's test type. */
    virtual void chooseSlotType (int slot, int type) = 0;
    /** Whether each slot's test type counts as chosen (by the user or a checkup). */
    virtual const std::array<bool, 2>& slotTypeChosen() const = 0;
    /** The slots' type plans from their last checkups. */
    virtual const std::array<VhTypePlan, 2>& typePlans() const = 0;
    /** Takes a finished checkup's plans over as the slots' current ones. */
    virtual void promoteTypePlans (const std::array<VhTypePlan, 2>& plans) = 0;
    /** Opens the plug-in's editor once a running render lets go of its slot. */
    virtual void openEditor (VhPluginSlot& slot) = 0;
    virtual bool isSelfTest() const = 0;
    /** Restarts live analysis, preparing the slots again when reprepare. */
    virtual void restartLive (bool reprepare) = 0;
};
