/*
 * Passes what the page jobs ask of the main window on to the objects and callbacks in the links,
 * and builds those page jobs with itself as their window. Slot types, type plans and parameter
 * snapshots stay in the slot records, so no copy here can go stale. The one object made here is
 * the editor opener.
 */
#include "mainwindow/VhWindowPageJobs.h"

// The links are declared before the page jobs, so they are filled before the page jobs receive
// this object and are destroyed after them.
VhWindowPageJobs::VhWindowPageJobs (VhTabContext& context, VhWindowPageJobsLinks linksToUse)
    : links (std::move (linksToUse)), pageJobs (context, *this)
{
}

VhTabView& VhWindowPageJobs::tabView (VhTab tab) const
{
    return *links.tabViews[(size_t) vhTabIndex (tab)];
}

juce::Component& VhWindowPageJobs::windowComponent()
{
    return links.window;
}

bool VhWindowPageJobs::readySlots()
{
    // These steps hold even when preparing then fails: on false, listening has already stopped and
    // the cards are closed.
    links.saveViewState();
    links.live.restart (false);
    links.audition.stop();
    links.closeExplanation();
    links.shortcuts.hide();
    return links.prepareLoadedSlots();
}

void VhWindowPageJobs::jobStarted()
{
    links.startTicks();
    links.contentChanged();
}

void VhWindowPageJobs::showPages (bool overview, bool shootout)
{
    links.showPages (overview, shootout);
}

void VhWindowPageJobs::selectTab (VhTab tab)
{
    links.selectTab (tab);
}

bool VhWindowPageJobs::anySlotIsInstrument() const
{
    return links.slotRecords.anySlotIsInstrument();
}

void VhWindowPageJobs::snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun)
{
    links.slotRecords.snapshotSlotParameters (tabTitlesOfRun);
}

juce::String VhWindowPageJobs::settingsChangedSince (int slot, const juce::String& tabTitle) const
{
    return links.slotRecords.settingsChangedSince (slot, tabTitle);
}

void VhWindowPageJobs::chooseSlotType (int slot, int type)
{
    // The content is handed out only when the records return true; the strip repaints either way.
    if (links.slotRecords.setTestType (slot, type))
        links.contentChanged();
    links.slotStrip.repaint();
}

const std::array<bool, 2>& VhWindowPageJobs::slotTypeChosen() const
{
    return links.slotRecords.typesChosen();
}

const std::array<VhTypePlan, 2>& VhWindowPageJobs::typePlans() const
{
    return links.slotRecords.typePlans();
}

void VhWindowPageJobs::promoteTypePlans (const std::array<VhTypePlan, 2>& plans)
{
    links.slotRecords.promoteTypePlans (plans);
}

void VhWindowPageJobs::openEditor (VhPluginSlot& slot)
{
    // Made once and kept, so later calls reuse the same opener.
    if (opener == nullptr)
        opener = std::make_unique<VhEditorOpener>();
    opener->open (slot);
}

bool VhWindowPageJobs::isSelfTest() const
{
    return links.selfTest;
}

void VhWindowPageJobs::restartLive (bool reprepare)
{
    links.live.restart (reprepare);
}
