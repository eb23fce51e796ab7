#include "mainwindow/VhMainComponent.h"

void VhMainComponent::startDeferred()
{
    if (! selfTest)
        slotStrip->restoreSlotSession();
    grabKeyboardFocus();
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
    currentTab = tab;
    railGroupTab[(size_t) vhTabEntry (tab).railGroup] = tab;

    shownTab().aboutToBeChosen();

    overviewShown = false;
    shootoutShown = false;
    closeExplanation();
    axisSnap = true;
    chartView->clearPointerState();

    if (liveOn || (shownTab().startsLiveWhenChosen() && ! liveSwitchedOff))
    {
        if (! selfTest)
            restartLive (true);
    }
    else
    {
        maybeStartLive();
    }

    saveMainState();
    resized();
    rebuildChart();
    repaint();
}

void VhMainComponent::toggleShortcuts()
{
    shortcutsShown = ! shortcutsShown;
    if (shortcutsShown)
    {
        overlayFade = 0.0f;
        startTimer (16);
    }
    repaint();
}

bool VhMainComponent::hasCurrentResult() const
{
    return shownTab().hasCurrentResult();
}

bool VhMainComponent::exportEnabled() const
{
    return hasAnyResult() || (! overviewShown && ! shootoutShown && hasCurrentResult());
}

bool VhMainComponent::viewRunsLive() const
{
    return shownTab().viewRunsLive();
}
