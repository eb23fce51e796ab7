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

    // A suppressor needs a signal with something to suppress; without a file, white noise.
    const bool usableMaterial = materialParams.file.existsAsFile();
    if (currentTab == VhTab::yourAudio && materialSignal == 0 && ! usableMaterial
        && (slotTestType (0) == 6 || slotTestType (1) == 6))
    {
        materialSignal = 2;
        materialParams.source = 2;
        materialView = 5;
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
    shortcutsShown = ! shortcutsShown;
    if (shortcutsShown)
    {
        overlayFade = 0.0f;
        startTimer (16);
    }
    repaint();
}

bool VhMainComponent::liveSpectrumStreaming() const
{
    return currentTab == VhTab::yourAudio && materialView == 5 && liveOn && liveEngine->isActive();
}

bool VhMainComponent::hasCurrentResult() const
{
    switch (currentTab)
    {
        case VhTab::frequency: return curveView == 3 ? ! decayResults.empty() : ! curveResults.empty();
        case VhTab::distortion:
            switch (harmMode)
            {
                case 0: return ! harmonicsResults.empty();
                case 1:
                case 2:
                    return std::any_of (thdSweepResults.begin(), thdSweepResults.end(),
                                        [this] (const VhThdSweepResult& r) { return r.againstLevel == (harmMode == 2); });
                case 3:
                case 4:
                    return std::any_of (imdResults.begin(), imdResults.end(),
                                        [this] (const VhImdResult& r) { return (r.standard == "CCIF") == (harmMode == 4); });
                case 5: return ! essResults.empty();
                case 6: return ! sweepResults.empty();
                default: return false;
            }
        case VhTab::compression: return ! dynamicsResults.empty();
        case VhTab::waveform: return ! waveformResults.empty();
        case VhTab::ab: return ! nullResults.empty();
        case VhTab::cpu: return ! perfResults.empty();
        case VhTab::honesty: return ! checksResults.empty();
        case VhTab::stress: return ! stressResults.empty();
        case VhTab::software: return ! softwareResults.empty();
        case VhTab::yourAudio: return ! renderResults.empty();
        default: return false;
    }
}

bool VhMainComponent::exportEnabled() const
{
    return hasAnyResult() || (! overviewShown && ! shootoutShown && hasCurrentResult());
}

bool VhMainComponent::viewRunsLive() const
{
    switch (currentTab)
    {
        case VhTab::frequency: return curveView != 3;
        case VhTab::distortion: return harmMode == 0;
        case VhTab::compression: return ! dynScopeView;
        case VhTab::waveform:
        case VhTab::ab: return true;
        case VhTab::yourAudio: return materialView == 5;
        case VhTab::cpu:
        case VhTab::honesty:
        case VhTab::stress:
        case VhTab::software: break;
    }
    return false;
}
