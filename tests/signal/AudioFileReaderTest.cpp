/*
 * Checks the audio file reader and the Lagrange resampler against files whose content is known.
 * The tone files carry 1000 Hz on the left and 500 Hz on the right, so amplitudeAt() can tell from
 * a channel's spectrum whether it holds the right signal at the right level. The tests cover
 * formats and rates, the limits on frames and channels, files that must be refused with an exact
 * text, and a change of sample rate.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "signal/VhAudioFileReader.h"
#include "support/AudioFiles.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace audiofiles;

namespace
{
// The amplitude of the component at hz over the middle half second, whatever its phase.
double amplitudeAt (const std::vector<float>& x, double rate, double hz)
{
    // Correlates with a sine and a cosine, so that phase drops out. At 48 kHz the window is frames
    // 12000 to 36000: 500 periods of 1000 Hz and 250 of 500 Hz, both whole, so neither tone leaks
    // into the other's result. x must hold at least three quarters of a second.
    const auto from = (size_t) (0.25 * rate), to = (size_t) (0.75 * rate);
    double s = 0.0, c = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        s += x[i] * std::sin (2.0 * std::numbers::pi * hz * (double) i / rate);
        c += x[i] * std::cos (2.0 * std::numbers::pi * hz * (double) i / rate);
    }
    // A sine of amplitude 0.5 in phase with the reference sums to 0.5 * 24000 / 2 = 6000 at 48
    // kHz, and 2 * 6000 / 24000 gives 0.5 back.
    return 2.0 * std::hypot (s, c) / (double) (to - from);
}
} // namespace

TEST (AudioFileReader, ReadsEveryFormatAtEveryRateMonoAndStereo)
{
    const TempFolder folder;
    struct Format { const char* extension; double lengthSlack; double levelDb; };
    // Lossless formats hold the sines exactly (16-bit); the lossy ones within half a decibel, and
    // an MP3 gains the encoder's delay and padding.
    const Format formats[] = { { "wav", 0.0, 0.01 }, { "flac", 0.0, 0.01 }, { "ogg", 0.0, 0.5 }, { "mp3", 0.1, 0.5 } };

    for (const auto& format : formats)
        for (int rate : { 44100, 48000, 96000 })
            for (int channels : { 1, 2 })
            {
                if (juce::String (format.extension) == "mp3" && rate > 48000)
                    continue; // MPEG audio has no 96 kHz
                const auto name = juce::String (rate) + "-" + juce::String (channels) + "." + format.extension;
                SCOPED_TRACE (name);
                const auto file = makeToneFile (folder, name, rate, channels);
                ASSERT_TRUE (file.existsAsFile());

                VhAudioFileReader reader (file);
                ASSERT_TRUE (reader.isOpen()) << reader.getError();
                EXPECT_EQ (reader.getFileName(), name);
                EXPECT_EQ (reader.getHeader().sampleRate, rate);
                EXPECT_EQ (reader.getHeader().channels, channels);
                // The files last one second, so the expected length equals the rate. With a slack
                // of 0 it must match to the frame; an MP3 at 44.1 kHz may be up to 4410 frames
                // off.
                EXPECT_NEAR ((double) reader.getHeader().lengthInSamples, rate, format.lengthSlack * rate);

                VhAudioFileChannels read;
                // Asks for far more frames than the file has, which must give the whole file and
                // not an error.
                ASSERT_TRUE (reader.readStart (1LL << 40, true, read)) << reader.getError();
                EXPECT_EQ ((juce::int64) read.left.size(), reader.getHeader().lengthInSamples);
                ASSERT_EQ (read.right.size(), read.left.size());

                // 0 dB stands for the amplitude of 0.5 the tones are made with, so the limit of
                // -40 dB below means less than 0.005 of the other channel's tone.
                const auto levelDb = [rate] (const std::vector<float>& x, double hz)
                { return 20.0 * std::log10 (amplitudeAt (x, rate, hz) / 0.5); };
                EXPECT_NEAR (levelDb (read.left, 1000.0), 0.0, format.levelDb);
                EXPECT_LT (levelDb (read.left, 500.0), -40.0);
                if (channels == 1)
                    EXPECT_EQ (read.right, read.left) << "a mono file's right is its left";
                else
                {
                    EXPECT_NEAR (levelDb (read.right, 500.0), 0.0, format.levelDb);
                    EXPECT_LT (levelDb (read.right, 1000.0), -40.0);
                }
            }
}

TEST (AudioFileReader, ReadsAtMostTwoChannelsAndTheFramesAskedFor)
{
    const TempFolder folder;
    const auto file = makeToneFile (folder, "four.wav", 48000, 4);
    VhAudioFileReader reader (file);
    ASSERT_TRUE (reader.isOpen()) << reader.getError();
    EXPECT_EQ (reader.getHeader().channels, 4);

    VhAudioFileChannels read;
    ASSERT_TRUE (reader.readStart (48000, true, read));
    EXPECT_NEAR (amplitudeAt (read.left, 48000.0, 1000.0), 0.5, 0.01);
    EXPECT_NEAR (amplitudeAt (read.right, 48000.0, 500.0), 0.5, 0.01);

    // All cases fill the same object, so each also shows that earlier contents are gone: the
    // second must empty the 1000 right samples left by the first. Zero and negative counts succeed
    // with nothing read, and a count past the end is cut to the file's 48000 frames.
    struct Case { juce::int64 frames; bool withRight; size_t left, right; };
    for (const auto& c : { Case { 1000, true, 1000, 1000 }, Case { 1000, false, 1000, 0 }, Case { 0, true, 0, 0 },
                           Case { -5, true, 0, 0 }, Case { 1LL << 40, false, 48000, 0 } })
    {
        SCOPED_TRACE (c.frames);
        ASSERT_TRUE (reader.readStart (c.frames, c.withRight, read));
        EXPECT_EQ (read.left.size(), c.left);
        EXPECT_EQ (read.right.size(), c.right);
    }

    // The first thousand frames are the file's first thousand: 1000 Hz at half scale from phase 0.
    ASSERT_TRUE (reader.readStart (1000, false, read));
    // One period is 48 frames and 97 is two periods plus one, so the eleven checks fall on
    // successive points of the wave, from its zero crossing upwards.
    for (size_t i = 0; i < read.left.size(); i += 97)
        EXPECT_NEAR (read.left[i], 0.5 * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / 48000.0), 2e-4) << i;
}

TEST (AudioFileReader, FilesItCannotTrustEndInATextNotAnAllocation)
{
    const TempFolder folder;
    const auto text = folder.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio, whatever its name says\n"));
    const auto huge = makeToneFile (folder, "huge.wav", 48000, 2);
    claimHugeLength (huge);
    const auto hugeMono = makeToneFile (folder, "huge mono.wav", 44100, 1);
    claimHugeLength (hugeMono);
    const auto fifo = folder.file ("input.fifo"); // opening it for reading would wait for a writer
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // The texts are compared whole, so a change of wording in the reader has to be made here too.
    struct Case { juce::File file; juce::String error; };
    const Case cases[] = {
        { text, "could not read notes.wav" },
        { folder.file ("missing.flac"), "could not read missing.flac: there is no such file" },
        { folder.folder, "could not read " + folder.folder.getFileName() + ": it is a folder" },
        { fifo, "could not read input.fifo: it is not a regular file" },
        { huge, "could not read huge.wav: its header claims more audio than the file holds" },
        { hugeMono, "could not read huge mono.wav: its header claims more audio than the file holds" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        VhAudioFileReader reader (c.file);
        EXPECT_FALSE (reader.isOpen());
        EXPECT_EQ (reader.getError(), c.error);
        EXPECT_EQ (reader.getHeader().lengthInSamples, 0);

        VhAudioFileChannels read;
        // Filled beforehand so that a failed read has something to clear; an object that began
        // empty would pass without proof.
        read.left.assign (10, 1.0f);
        EXPECT_FALSE (reader.readStart (1LL << 40, true, read));
        EXPECT_TRUE (read.left.empty());
        EXPECT_EQ (reader.getError(), c.error);
    }
}

TEST (AudioFileReader, ResamplingKeepsTheDurationAndTheTone)
{
    // One second at 44.1 kHz played at 48 kHz: 48000 samples of the same 1000 Hz at the same level.
    std::vector<float> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.5 * std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / 44100.0));
    // The ratio is source frames per output frame: 44100 / 48000 = 0.91875, and 44100 / 0.91875 =
    // 48000 samples.
    const auto resampled = vhResampleLagrange (tone, 44100.0 / 48000.0);
    ASSERT_EQ (resampled.size(), 48000u);
    EXPECT_NEAR (amplitudeAt (resampled, 48000.0, 1000.0), 0.5, 0.005);
    // Empty input is a case of its own: it yields one sample, not none.
    EXPECT_EQ (vhResampleLagrange ({}, 2.0).size(), 1u);
}
