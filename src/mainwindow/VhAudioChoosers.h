#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tabs/VhTabContext.h"

#include <functional>
#include <memory>

/** "Choose a test signal": one existing wav, aif, aiff, flac or mp3 file, from startFolder. The
    caller keeps it and launches it asynchronously. */
std::unique_ptr<juce::FileChooser> chooseTestSignalFile (const juce::File& startFolder);

/** "Choose audio to render through the plugin": one existing audio file of the kinds YOUR AUDIO
    reads, from startFolder. */
std::unique_ptr<juce::FileChooser> chooseRenderAudioFile (const juce::File& startFolder);

/** The window's two audio file choosers, each kept while it is open. */
class VhAudioFileChoosers
{
public:
    /** owner: the component whose life bounds the answers. */
    explicit VhAudioFileChoosers (juce::Component& owner) : guarded (owner) {}

    /** Opens the chooser of that kind at the folder; chosen receives the file picked (an empty one
        when the user cancels), and never once the owner has gone. */
    void choose (VhAudioFileKind kind, const juce::File& startFolder, std::function<void (const juce::File&)> chosen);

private:
    juce::Component& guarded;
    std::unique_ptr<juce::FileChooser> renderAudio, testSignal;

    JUCE_DECLARE_NON_COPYABLE (VhAudioFileChoosers)
};
