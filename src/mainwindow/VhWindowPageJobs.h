#pragma once

#include "tabs/VhPageJobs.h"

class VhMainComponent;

/** The main window as its page jobs see it, and the page jobs themselves: every question goes to
    the component's state and every step to its methods. */
class VhWindowPageJobs final : public VhPageJobWindow
{
public:
    explicit VhWindowPageJobs (VhMainComponent& component);

    VhPageJobs& jobs() noexcept { return pageJobs; }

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
    VhMainComponent& main;
    VhPageJobs pageJobs;

    JUCE_DECLARE_NON_COPYABLE (VhWindowPageJobs)
};
