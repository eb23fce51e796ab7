#pragma once

#include <juce_core/juce_core.h>

// Audio files made for a test by command-line tools (sox, ffmpeg: both in scripts/setup), in a
// temporary folder that goes away with the test.
namespace soundfiles
{
struct TempFolder
{
    TempFolder();
    ~TempFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder;
};

/** Runs a tool; fails the test with its output when it does not end with exit code 0. */
bool runTool (const juce::StringArray& command);

/** seconds of sox's synth (e.g. { "pinknoise" } or { "sine", "220" }) at the rate, channels
    alike, scaled by volume; the format follows the name's extension (16-bit WAV and FLAC, Ogg
    Vorbis, MP3 through ffmpeg). A length given as "<n>s" is n samples at 48 kHz, the rate sox
    makes the signal at before converting it to the file's. Empty on failure. */
juce::File makeSoxFile (const TempFolder& folder, const juce::String& name, int rate, int channels,
                        const juce::String& length, const juce::StringArray& synth, double volume = 0.5);

/** Replaces the data chunk size of a WAV with 0x7ffffff0 bytes, a length the file cannot hold. */
void claimHugeLength (const juce::File& wav);
} // namespace soundfiles
