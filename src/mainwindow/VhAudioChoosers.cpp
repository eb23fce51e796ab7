#include "mainwindow/VhAudioChoosers.h"

std::unique_ptr<juce::FileChooser> chooseTestSignalFile (const juce::File& startFolder)
{
    return std::make_unique<juce::FileChooser> ("Choose a test signal", startFolder, "*.wav;*.aif;*.aiff;*.flac;*.mp3", true);
}

std::unique_ptr<juce::FileChooser> chooseRenderAudioFile (const juce::File& startFolder)
{
    return std::make_unique<juce::FileChooser> ("Choose audio to render through the plugin", startFolder,
                                                "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.caf", true);
}
