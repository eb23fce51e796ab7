#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** "Choose a test signal": one existing wav, aif, aiff, flac or mp3 file, from startFolder. The
    caller keeps it and launches it asynchronously. */
std::unique_ptr<juce::FileChooser> chooseTestSignalFile (const juce::File& startFolder);

/** "Choose audio to render through the plugin": one existing audio file of the kinds YOUR AUDIO
    reads, from startFolder. */
std::unique_ptr<juce::FileChooser> chooseRenderAudioFile (const juce::File& startFolder);
