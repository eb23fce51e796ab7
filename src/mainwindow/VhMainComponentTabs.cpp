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
    return tabTitles;
}

int VhMainComponent::railGroupOfTab (int tab)
{
    if (tab >= frequencyTab && tab <= waveformTab)
        return 0;
    if (tab >= cpuTab && tab <= softwareTab)
        return 1;
    if (tab == abTab)
        return 2;
    return 3;
}

void VhMainComponent::selectTab (int tab)
{
    if (tab < 0)
    {
        currentTab = frequencyTab;
        railGroupTab[0] = frequencyTab;
    }
    else
    {
        currentTab = std::min (tab, tabCount - 1);
        railGroupTab[(size_t) railGroupOfTab (currentTab)] = currentTab;
    }

    // A suppressor needs a signal with something to suppress; without a file, white noise.
    const bool usableMaterial = materialParams.file.existsAsFile();
    if (currentTab == yourAudioTab && materialSignal == 0 && ! usableMaterial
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

    if (liveOn || currentTab == waveformTab)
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
    switch (currentTab)
    {
        case frequencyTab: return curveView == 3 ? ! decayResults.empty() : ! curveResults.empty();
        case distortionTab:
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
        case compressionTab: return ! dynamicsResults.empty();
        case waveformTab: return ! waveformResults.empty();
        case abTab: return ! nullResults.empty();
        case cpuTab: return ! perfResults.empty();
        case honestyTab: return ! checksResults.empty();
        case stressTab: return ! stressResults.empty();
        case softwareTab: return ! softwareResults.empty();
        case yourAudioTab: return ! renderResults.empty();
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
        case frequencyTab: return curveView != 3;
        case distortionTab: return harmMode == 0;
        case compressionTab: return ! dynScopeView;
        case waveformTab:
        case abTab: return true;
        case yourAudioTab: return materialView == 5;
        default: return false;
    }
}
