/*
 * Finishes the startup and switches tabs. selectTab() sets the current tab before anything that
 * works on the shown one, and saves and redraws last.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::startDeferred()
{
    // A self test starts without the slots of the last session.
    if (! selfTest)
        slotStrip->restoreSlotSession();
    grabKeyboardFocus();
    // An unset variable gives an empty pose, which matches no branch and does nothing.
    applyPose (juce::SystemStats::getEnvironmentVariable ("KELDARA_POSE", {}));
}

void VhMainComponent::applyPose (const juce::String& pose)
{
    if (pose == "shortcuts")
        toggleShortcuts();
    else if (pose == "audio")
        showAudioSettings();
    else if (pose == "checkup")
        startCheckup (false);
}

juce::StringArray VhMainComponent::tabNames() const
{
    juce::StringArray names;
    for (const auto& entry : vhTabTable())
        names.add (entry.title);
    return names;
}

void VhMainComponent::selectTab (VhTab tab)
{
    state->setCurrentTab (tab);
    navigation->noteTabShown (tab);

    // Comes after setCurrentTab(), so the call is meant for the new tab, not the one being left.
    shownTab().aboutToBeChosen();

    state->showPages (false, false);
    closeExplanation();
    state->setAxisSnap (true);
    chartView->clearPointerState();

    live->tabChosen();

    saveMainState();
    resized();
    rebuildChart();
    repaint();
}

void VhMainComponent::toggleShortcuts()
{
    overlays.shortcuts->toggle();
}

bool VhMainComponent::hasCurrentResult() const
{
    return shownTab().hasCurrentResult();
}

