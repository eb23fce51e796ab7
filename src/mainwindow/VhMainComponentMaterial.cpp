/*
 * Passes a file choice on to audioChoosers, which takes over the callback.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                                       std::function<void (const juce::File&)> chosen)
{
    audioChoosers.choose (kind, startFolder, std::move (chosen));
}
