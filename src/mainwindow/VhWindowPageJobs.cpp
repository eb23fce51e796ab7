#include "mainwindow/VhWindowPageJobs.h"

#include "mainwindow/VhMainComponent.h"

VhWindowPageJobs::VhWindowPageJobs (VhMainComponent& component) : main (component), pageJobs (component.tabContext(), *this)
{
}

VhTabView& VhWindowPageJobs::tabView (VhTab tab) const
{
    return *main.tabViews[(size_t) vhTabIndex (tab)];
}

juce::Component& VhWindowPageJobs::windowComponent()
{
    return main;
}

bool VhWindowPageJobs::readySlots()
{
    main.saveMainState();
    main.live->restart (false);
    main.auditionEngine->stop();
    main.closeExplanation();
    main.overlays.shortcuts->hide();
    return main.runs().prepareLoadedSlots (true);
}

void VhWindowPageJobs::jobStarted()
{
    main.startTimer (33);
    main.contentChanged();
}

void VhWindowPageJobs::showPages (bool overview, bool shootout)
{
    main.viewState().showPages (overview, shootout);
}

void VhWindowPageJobs::selectTab (VhTab tab)
{
    main.selectTab (tab);
}

bool VhWindowPageJobs::anySlotIsInstrument() const
{
    return main.slotRecords->anySlotIsInstrument();
}

void VhWindowPageJobs::snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun)
{
    main.slotRecords->snapshotSlotParameters (tabTitlesOfRun);
}

juce::String VhWindowPageJobs::settingsChangedSince (int slot, const juce::String& tabTitle) const
{
    return main.slotRecords->settingsChangedSince (slot, tabTitle);
}

void VhWindowPageJobs::chooseSlotType (int slot, int type)
{
    if (main.slotRecords->setTestType (slot, type))
        main.contentChanged();
    main.slotStrip->repaint();
}

const std::array<bool, 2>& VhWindowPageJobs::slotTypeChosen() const
{
    return main.slotRecords->typesChosen();
}

const std::array<VhTypePlan, 2>& VhWindowPageJobs::typePlans() const
{
    return main.slotRecords->typePlans();
}

void VhWindowPageJobs::promoteTypePlans (const std::array<VhTypePlan, 2>& plans)
{
    main.slotRecords->promoteTypePlans (plans);
}

void VhWindowPageJobs::openEditor (VhPluginSlot& slot)
{
    if (main.editorOpener == nullptr)
        main.editorOpener = std::make_unique<VhEditorOpener>();
    main.editorOpener->open (slot);
}

bool VhWindowPageJobs::isSelfTest() const
{
    return main.selfTest;
}

void VhWindowPageJobs::restartLive (bool reprepare)
{
    main.live->restart (reprepare);
}
