/*
 * Makes audio files for tests by running sox, and ffmpeg for MP3, in a temporary folder, and can
 * falsify a WAV's stated length. Both tools go through runTool, and makeSoxFile returns an empty
 * File as soon as one fails.
 */
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace soundfiles
{
TempFolder::TempFolder() : folder (juce::File::createTempFile ("sound-files"))
{
    // createTempFile only picks an unused name; the folder itself is made here.
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

bool runTool (const juce::StringArray& command)
{
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdErr))
        return false;
    // Read to the end before waiting: a tool blocked on a full pipe would never finish.
    const auto output = tool.readAllProcessOutput();
    const bool done = tool.waitForProcessToFinish (120000) && tool.getExitCode() == 0;
    EXPECT_TRUE (done) << command.joinIntoString (" ") << "\n" << output;
    return done;
}

juce::File makeSoxFile (const TempFolder& folder, const juce::String& name, int rate, int channels,
                        const juce::String& length, const juce::StringArray& synth, double volume)
{
    const auto target = folder.file (name);
    const bool mp3 = name.endsWith (".mp3");
    // MP3 takes a detour through a WAV: "a.mp3" is first made as "a.mp3.wav", then encoded.
    const auto made = mp3 ? folder.file (name + ".wav") : target;
    juce::StringArray sox { "sox", "-R", "-n", "-r", juce::String (rate), "-c", juce::String (channels) };
    if (made.hasFileExtension ("wav;flac"))
        sox.addArray ({ "-b", "16" });
    sox.addArray ({ made.getFullPathName(), "synth", length });
    sox.addArray (synth);
    sox.addArray ({ "vol", juce::String (volume) });
    if (! runTool (sox))
        return {};
    if (mp3 && ! runTool ({ "ffmpeg", "-y", "-loglevel", "error", "-i", made.getFullPathName(), "-codec:a",
                            "libmp3lame", "-b:a", "192k", target.getFullPathName() }))
        return {};
    return target;
}

void claimHugeLength (const juce::File& wav)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (wav.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    // Starts past the 12-byte RIFF header and tries each offset; after a lone 16-byte fmt chunk,
    // "data" is found at 36 and its size at 40.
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
} // namespace soundfiles
