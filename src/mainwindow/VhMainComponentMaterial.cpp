#include "mainwindow/VhMainComponent.h"

void VhMainComponent::chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                                       std::function<void (const juce::File&)> chosen)
{
    audioChoosers.choose (kind, startFolder, std::move (chosen));
}

void VhMainComponent::inputChangedLive (bool liveView)
{
    if (! liveView)
    {
        restartLive (false);
        return;
    }
    if (selfTest || shootoutShown)
        return;
    if (liveOn)
        restartLive (true);
    else
        maybeStartLive();
}

void VhMainComponent::viewChangedLive()
{
    if (! selfTest)
        bringLiveInLine();
}
