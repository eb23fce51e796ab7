#pragma once

#include "mainwindow/VhEditorOpener.h"
#include "mainwindow/VhLiveControl.h"
#include "mainwindow/VhShortcutCard.h"
#include "mainwindow/VhSlotRecords.h"
#include "panels/VhSlotStrip.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhPageJobs.h"

#include <functional>
#include <memory>

/** What the page jobs reach of the main window: its tab objects, slot records and slot strip, live
    analysis and listening, the shortcut card, and the window's own steps around a job. */
struct VhWindowPageJobsLinks
{
    juce::Component& window;
    const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabViews;
    VhSlotRecords& slotRecords;
    VhSlotStrip& slotStrip;
    VhLiveControl& live;
    VhAuditionEngine& audition;
    VhShortcutCard& shortcuts;
    bool selfTest = false;
    /** Writes the view state and saves the settings file now. */
    std::function<void()> saveViewState;
    std::function<void()> closeExplanation;
    /** Prepares every loaded slot; false after a toast naming a busy one. */
    std::function<bool()> prepareLoadedSlots;
    /** The window's progress clock starts. */
    std::function<void()> startTicks;
    std::function<void (bool overview, bool shootout)> showPages;
    std::function<void (VhTab)> selectTab;
    std::function<void()> contentChanged;
};

/** The main window as its page jobs see it, and the page jobs themselves: every question goes to
    the links they were given. Owns the editor opener of the checkup and shootout pages. */
class VhWindowPageJobs final : public VhPageJobWindow
{
public:
    VhWindowPageJobs (VhTabContext& context, VhWindowPageJobsLinks links);

    VhPageJobs& jobs() noexcept { return pageJobs; }
    /** Null until a page first opened an editor. */
    const VhEditorOpener* editorOpener() const noexcept { return opener.get(); }

    VhTabView& tabView (VhTab tab) const override;
    juce::Component& windowComponent() override;
    bool readySlots() override;
    void jobStarted() override;
    void showPages (bool overview, bool shootout) override;
    void selectTab (VhTab tab) override;
    bool anySlotIsInstrument() const override;
    void snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun) override;
    juce::String settingsChangedSince (int slot, const juce::String& tabTitle) const override;
    void chooseSlotType (int slot, int type) override;
    const std::array<bool, 2>& slotTypeChosen() const override;
    const std::array<VhTypePlan, 2>& typePlans() const override;
    void promoteTypePlans (const std::array<VhTypePlan, 2>& plans) override;
    void openEditor (VhPluginSlot& slot) override;
    bool isSelfTest() const override;
    void restartLive (bool reprepare) override;

private:
    VhWindowPageJobsLinks links;
    // Opens a plug-in's editor once a running render lets go of its slot.
    std::unique_ptr<VhEditorOpener> opener;
    VhPageJobs pageJobs;

    JUCE_DECLARE_NON_COPYABLE (VhWindowPageJobs)
};
