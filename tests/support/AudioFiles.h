#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

// Audio files for the tests of file reading, made by command-line tools (sox, ffmpeg: both in
// scripts/setup) in a folder of their own.
namespace audiofiles
{
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("audio-file-reader");
};

// Runs a command-line tool (sox, ffmpeg: both in scripts/setup) and tells whether it succeeded.
inline bool run (const juce::StringArray& command)
{
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdErr))
        return false;
    const auto output = tool.readAllProcessOutput();
    const bool done = tool.waitForProcessToFinish (60000) && tool.getExitCode() == 0;
    EXPECT_TRUE (done) << command.joinIntoString (" ") << "\n" << output;
    return done;
}

// length (seconds, or "<n>s" for n samples at 48 kHz, the rate sox makes the signal at before
// converting it to the file's) of sox's synth (e.g. { "pinknoise" } or { "sine", "220" }) at the
// rate, scaled by volume; the format follows the name's extension (16-bit WAV and FLAC, Ogg
// Vorbis, MP3 through a WAV and ffmpeg). Noise is the same on every run. Empty on failure.
inline juce::File makeSoxFile (const TempFolder& folder, const juce::String& name, int rate, int channels,
                               const juce::String& length, const juce::StringArray& synth, double volume = 0.5)
{
    const auto target = folder.file (name);
    const bool mp3 = name.endsWith (".mp3");
    const auto made = mp3 ? folder.file (name + ".wav") : target;
    juce::StringArray sox { "sox", "-R", "-n", "-r", juce::String (rate), "-c", juce::String (channels) };
    if (made.hasFileExtension ("wav;flac"))
        sox.addArray ({ "-b", "16" });
    sox.addArray ({ made.getFullPathName(), "synth", length });
    sox.addArray (synth);
    sox.addArray ({ "vol", juce::String (volume) });
    if (! run (sox))
        return {};
    if (mp3 && ! run ({ "ffmpeg", "-y", "-loglevel", "error", "-i", made.getFullPathName(), "-codec:a", "libmp3lame",
                        "-b:a", "192k", target.getFullPathName() }))
        return {};
    return target;
}

// One second of sines at half scale: 1000 Hz in channel 0, 500 Hz in channel 1, 250 and 125 Hz
// in channels 2 and 3.
inline juce::File makeToneFile (const TempFolder& folder, const juce::String& name, int rate, int channels)
{
    juce::StringArray sines;
    for (int c = 0; c < channels; ++c)
        sines.addArray ({ "sine", juce::String (1000 >> c) });
    return makeSoxFile (folder, name, rate, channels, "1", sines);
}

// The 16-bit WAV's data chunk size replaced by a lie: 0x7ffffff0 bytes.
inline void claimHugeLength (const juce::File& wav)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, "data", 4) == 0)
        {
            const juce::uint32 lie = 0x7ffffff0;
            std::memcpy (data + i + 4, &lie, 4);
            ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize()));
            return;
        }
    FAIL() << "no data chunk";
}
} // namespace audiofiles
