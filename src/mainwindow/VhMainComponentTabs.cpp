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
    navigation->noteTabShown (tab);

    // A suppressor needs a signal with something to suppress; without a file, white noise.
    const bool usableMaterial = yourAudioTab().materialParams().file.existsAsFile();
    if (currentTab == VhTab::yourAudio && yourAudioTab().materialSignal() == VhYourAudioTab::Signal::yourFile && ! usableMaterial
        && (slotTestType (0) == 6 || slotTestType (1) == 6))
    {
        yourAudioTab().materialSignal() = VhYourAudioTab::Signal::whiteNoise;
        yourAudioTab().materialParams().source = (int) VhYourAudioTab::Signal::whiteNoise;
        yourAudioTab().materialView() = VhYourAudioTab::View::spectrum;
    }

    overviewShown = false;
    shootoutShown = false;
    closeExplanation();
    axisSnap = true;
    chartView->clearPointerState();

    if (liveOn || (currentTab == VhTab::waveform && ! liveSwitchedOff))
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
    overlays.shortcuts->toggle();
}

bool VhMainComponent::liveSpectrumStreaming() const
{
    return currentTab == VhTab::yourAudio && yourAudioTab().materialView() == VhYourAudioTab::View::spectrum && liveOn && liveEngine->isActive();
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
