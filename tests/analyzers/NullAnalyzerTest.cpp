/*
 * Drives the A/B null comparison end to end with real plug-ins and checks its numbers, verdict
 * texts and error texts. A fixture loads and prepares two slots, and its run call hands them to
 * the analyzer as A and B; a derived fixture also sets a test effect's mode, gain and delay, so
 * the expected offset, gain match and null depth are known beforehand. User signals come from WAV
 * files written into a temporary folder, some with headers that contradict their contents. The
 * last test leaves the slots out and calls the render function directly on one plug-in.
 */
#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "analyzers/VhNullAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String neitherActedText = "Neither plugin acted at this level: both passed the signal unchanged";

// A private slot manager with both slots loaded and prepared as a measurement prepares them.
struct Slots
{
    // An empty juce::File leaves its slot unloaded, which is how a test gets a comparison with one
    // side missing. Failures are reported with EXPECT because gtest's ASSERT macros return from
    // the function and cannot be used in a constructor.
    Slots (const juce::File& a, const juce::File& b)
    {
        for (auto [index, file] : { std::pair { 0, a }, std::pair { 1, b } })
        {
            if (file == juce::File())
                continue;
            juce::String error;
            EXPECT_TRUE (slot (index).loadFromPath (file.getFullPathName(), error, -1)) << error;
            slot (index).prepare (testsupport::sampleRate, 512);
        }
    }

    // The pointer is dereferenced unchecked, so index must name a slot the manager has; this file
    // uses 0 for A and 1 for B.
    VhPluginSlot& slot (int index) { return *manager.getSlot (index); }

    // The order of the slots carries meaning: offset, gain match and the names in the result are
    // read as B relative to A, so swapping the two would turn the signs the tests expect. With the
    // defaults there is no progress report and an empty cancel function.
    VhNullResult run (const VhNullAnalyzer::Params& params = {}, std::atomic<float>* progress = nullptr,
                      const std::function<bool()>& cancel = {})
    {
        return VhNullAnalyzer::run (slot (0), slot (1), params, progress, cancel);
    }

    // Members are constructed before the constructor body runs, so slot() can already be used
    // while the files are being loaded.
    VhSlotManager manager;
};

// A 16-bit PCM WAV written byte by byte, so that a test can also write a header that lies.
struct WavHeader
{
    // The tests fill this struct by position, as in { 48000, 2, 24000 } for rate, channels and
    // frames, so reordering the fields would silently change what each file holds.
    uint32_t rate = 44100;
    uint16_t channels = 2;
    uint32_t frames = 0;
    uint32_t claimedDataBytes = 0; // 0: the true size
};

// Writes the same tone to each channel and returns the file, so that a call can be assigned
// straight to Params::file. A toneHz of 0 makes every sample sin (0) = 0, a file of full length
// that holds silence.
juce::File writeWav (const juce::File& file, const WavHeader& h, double toneHz = 997.0)
{
    juce::MemoryOutputStream out;
    // Two bytes per sample: 24000 stereo frames make 24000 * 2 * 2 = 96000 bytes. Zero frames or
    // zero channels give 0, and the file is then the 44 header bytes alone.
    const uint32_t dataBytes = h.frames * h.channels * 2u;
    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the samples. It keeps the true size even when the data
    // chunk claims another.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) h.channels);
    out.writeInt ((int) h.rate);
    // Bytes per second, then bytes per frame, then bits per sample: for 48000 Hz stereo these are
    // 192000, 4 and 16. All follow from rate and channels, so only the data size below can
    // disagree with the contents.
    out.writeInt ((int) (h.rate * h.channels * 2u));
    out.writeShort ((short) (h.channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) (h.claimedDataBytes != 0 ? h.claimedDataBytes : dataBytes));
    for (uint32_t i = 0; i < h.frames; ++i)
        for (uint16_t c = 0; c < h.channels; ++c)
            out.writeShort ((short) std::lround (8000.0 * std::sin (2.0 * M_PI * toneHz * i / (double) h.rate)));
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace

TEST (NullAnalyzer, SamePlugInInBothSlotsCancelsToSilence)
{
    Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZaMaximX2"));
    // Starts at 0, so the final reading of exactly 1 has to come from the run.
    std::atomic<float> progress { 0.0f };
    const auto r = slots.run ({}, &progress);

    // An ASSERT, since after an error the measurements below would fail one by one and bury the
    // cause.
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.nameA, "ZaMaximX2");
    EXPECT_EQ (r.source, "pink noise");
    EXPECT_EQ (r.file, juce::File());
    EXPECT_EQ (r.channel, "left");
    EXPECT_NEAR (r.offsetSamples, 0.0, 1e-3);
    EXPECT_NEAR (r.gainMatchDb, 0.0, 1e-4);
    EXPECT_LT (r.fullBandNullDb, -200.0);
    EXPECT_FALSE (r.bInverted);
    EXPECT_EQ (r.verdictText, neitherActedText) << "a limiter below its threshold and a wire pass the signal unchanged";
    EXPECT_EQ (progress.load(), 1.0f);

    // Pink noise at -18 dB: 8 s, lined up past the limiter's 480 samples of latency.
    EXPECT_EQ (r.residual.size(), (size_t) (8 * testsupport::sampleRate));
    EXPECT_TRUE (r.bandMeasured);
    EXPECT_EQ (r.spectrumHz.size(), 1024u);
    EXPECT_EQ (r.bandHz.size(), 30u);
    EXPECT_LT (r.incoherentADb, -40.0) << "a limiter that is not limiting is linear";
}

TEST (NullAnalyzer, DifferenceModeDoesNotStandInForSlotA)
{
    Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZaMaximX2"));
    slots.manager.differenceMode = true;
    slots.manager.rebuildDifference();
    // Without this check the test could pass for the wrong reason: if no override were installed,
    // measuring slot A would give the plug-in itself in any case.
    ASSERT_NE (slotprobe::processor (slots.slot (0)), slotprobe::ownProcessor (slots.slot (0))) << "override installed";

    const auto r = slots.run();
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.verdictText, neitherActedText) << "a limiter below its threshold and a wire pass the signal unchanged";
    EXPECT_NEAR (r.gainMatchDb, 0.0, 1e-4);
}

TEST (NullAnalyzer, RefusesWhatItCannotMeasure)
{
    // createTempFile only picks an unused name; the folder exists once createDirectory has run,
    // and the WAV files can be written after that.
    const auto folder = juce::File::createTempFile ("null-files");
    folder.createDirectory();
    const auto shortFile = writeWav (folder.getChildFile ("half second.wav"), { 48000, 2, 24000 });

    {
        // Slot B stays empty here. The result still names the plug-in in A and leaves B's name
        // blank, so a caller can tell which side is missing.
        Slots slots (testplugins::zam ("ZaMaximX2"), {});
        const auto r = slots.run();
        EXPECT_EQ (r.error, "A vs B needs plugins in both slot A and slot B");
        EXPECT_EQ (r.nameA, "ZaMaximX2");
        EXPECT_EQ (r.nameB, "");
    }

    Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZaMaximX2"));
    VhNullAnalyzer::Params params;
    params.file = shortFile;
    auto r = slots.run (params);
    EXPECT_EQ (r.error, "test signal is too short");
    EXPECT_EQ (r.source, "half second.wav");

    // A file without samples at another rate: nothing to resample.
    params.file = writeWav (folder.getChildFile ("no samples.wav"), { 44100, 1, 0 });
    r = slots.run (params);
    EXPECT_EQ (r.error, "test signal is too short");
    EXPECT_EQ (r.source, "no samples.wav (resampled from 44100 Hz)");

    // 96000 frames at 48000 Hz last two seconds, so the length is not what gets this file refused;
    // its zero samples are.
    params.file = writeWav (folder.getChildFile ("silence.wav"), { 48000, 2, 96000 }, 0.0);
    r = slots.run (params);
    EXPECT_EQ (r.error, "test signal is silent");
    EXPECT_EQ (r.source, "silence.wav");

    // Params is reused from case to case, so the file has to be cleared, or the cancelled run
    // would end at the silent file before rendering anything.
    params.file = juce::File();
    int blocks = 0;
    std::atomic<float> progress { 0.0f };
    // The callback counts its own calls and first answers true on the 301st. Progress strictly
    // between 0 and 1 then shows that the run was stopped midway, neither before it began nor
    // after it was done.
    r = slots.run (params, &progress, [&blocks] { return ++blocks > 300; });
    EXPECT_EQ (r.error, "aborted");
    EXPECT_GT (progress.load(), 0.0f);
    EXPECT_LT (progress.load(), 1.0f);
    EXPECT_EQ (r.residualPeakDb, vhNotMeasured);

    params.sampleRate = 0.0;
    EXPECT_EQ (slots.run (params).error, "the sample rate must lie between 8000 and 768000 Hz");

    folder.deleteRecursively();
}

TEST (NullAnalyzer, UserFileIsResampledAndNamed)
{
    const auto folder = juce::File::createTempFile ("null-files");
    folder.createDirectory();
    // 88200 frames at 44100 Hz are two seconds, which become 96000 samples at 48000 Hz.
    const auto file = writeWav (folder.getChildFile ("take 1.wav"), { 44100, 2, 88200 });

    Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZaMaximX2"));
    VhNullAnalyzer::Params params;
    params.file = file;
    const auto r = slots.run (params);

    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.source, "take 1.wav (resampled from 44100 Hz)");
    EXPECT_EQ (r.file, file);
    // The LL matters: 88200 * 48000 = 4233600000 does not fit a 32-bit int. Multiplying before
    // dividing keeps the quotient exact at 96000.
    EXPECT_EQ (r.residual.size(), (size_t) (88200LL * 48000 / 44100)) << "the signal's resampled length";
    EXPECT_EQ (r.verdictText, neitherActedText) << "a limiter below its threshold and a wire pass the signal unchanged";
    // The file's 997 Hz tone at 8000 / 32768 of full scale, K-weighted (about +0.7 dB at 1 kHz).
    EXPECT_NEAR (r.loudnessALufs, 20.0 * std::log10 (8000.0 / 32768.0) - 3.01 - 0.691 + 0.69, 0.1);

    folder.deleteRecursively();
}

TEST (NullAnalyzer, CraftedFileHeadersEndInAnErrorText)
{
    const auto folder = juce::File::createTempFile ("null-files");
    folder.createDirectory();

    struct Case { const char* name; WavHeader header; const char* error; };
    // Each row breaks one thing. In long.wav 4800 stereo frames take 19200 bytes while the data
    // chunk claims 0x7ffffff0, about 2 GB; wide.wav really holds its 4 frames of 3000 channels,
    // 24000 bytes, and is refused for the channel count.
    const Case cases[] = {
        { "slow.wav", { 4000, 2, 8000 }, "could not read slow.wav: its sample rate of 4000 Hz is outside 8000..768000 Hz" },
        { "fast.wav", { 1000000, 1, 8000 }, "could not read fast.wav: its sample rate of 1e+06 Hz is outside 8000..768000 Hz" },
        { "wide.wav", { 48000, 3000, 4 }, "could not read wide.wav: its header claims 3000 channels" },
        { "long.wav", { 48000, 2, 4800, 0x7ffffff0 }, "could not read long.wav: its header claims more audio than the file holds" },
        { "empty.wav", { 48000, 0, 0 }, "could not read empty.wav" },
    };

    // One pair of loaded slots serves all the cases, so a refused file must also leave the slots
    // fit for the next run.
    Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZaMaximX2"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VhNullAnalyzer::Params params;
        params.file = writeWav (folder.getChildFile (c.name), c.header);
        const auto r = slots.run (params);
        EXPECT_EQ (r.error, c.error);
        // A file that cannot be read leaves the source empty, unlike a readable one that is too
        // short or silent, whose name is still reported.
        EXPECT_EQ (r.source, "");
    }

    VhNullAnalyzer::Params params;
    params.file = folder.getChildFile ("notes.txt");
    params.file.replaceWithText ("not audio");
    EXPECT_EQ (slots.run (params).error, "could not read notes.txt");

    folder.deleteRecursively();
}

namespace
{
// Mode and gain are kept as text because setByText takes the parameter's text; the delay is a
// number of samples and is converted when it is set.
struct EffectSetting
{
    const char* mode;
    const char* gainDb;
    int delay;
};

// Both slots hold our test effect, each set as given.
struct EffectPair : Slots
{
    // The base constructor has loaded and prepared both slots by the time this body runs, so
    // firstPlugin() can be asked for here. If a load failed, the null check reports it and skips
    // that slot instead of dereferencing nothing.
    EffectPair (EffectSetting a, EffectSetting b) : Slots (testplugins::ours ("KeldaraTestEffect"), testplugins::ours ("KeldaraTestEffect"))
    {
        for (auto [index, s] : { std::pair { 0, a }, std::pair { 1, b } })
        {
            auto* plugin = slot (index).firstPlugin();
            EXPECT_NE (plugin, nullptr);
            if (plugin == nullptr)
                continue;
            EXPECT_TRUE (testplugins::setByText (*plugin, "Mode", s.mode));
            EXPECT_TRUE (testplugins::setByText (*plugin, "Gain", s.gainDb));
            EXPECT_TRUE (testplugins::setByText (*plugin, "Delay", juce::String (s.delay)));
        }
    }
};
} // namespace

TEST (NullAnalyzer, KnownDifferencesReadAsTheyWereMade)
{
    {
        SCOPED_TRACE ("B is A 100 samples later");
        // The pair is a temporary that ends with this statement; run() returns its result by
        // value, so r outlives the plug-ins.
        const auto r = EffectPair ({ "Wire", "0", 0 }, { "Wire", "0", 100 }).run();
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.offsetSamples, 100.0, 1e-3);
        EXPECT_NEAR (r.gainMatchDb, 0.0, 1e-6);
        EXPECT_LT (r.fullBandNullDb, -100.0);
        EXPECT_EQ (r.verdictText, neitherActedText) << "a limiter below its threshold and a wire pass the signal unchanged";
    }
    {
        SCOPED_TRACE ("A is B at half its level, 20 log10 (0.5) = -6.02 dB");
        const auto r = EffectPair ({ "Gain", "-6.02", 0 }, { "Wire", "0", 0 }).run();
        ASSERT_EQ (r.error, "");
        // The match is the gain that brings B to A's level. A is the quieter one, so the value is
        // negative.
        EXPECT_NEAR (r.gainMatchDb, -6.02, 0.001);
        EXPECT_NEAR (r.loudnessALufs - r.loudnessBLufs, -6.02, 0.001);
        EXPECT_LT (r.fullBandNullDb, -100.0);
        EXPECT_FALSE (r.bInverted);
    }
    {
        SCOPED_TRACE ("B inverts the polarity");
        const auto r = EffectPair ({ "Wire", "0", 0 }, { "Invert", "0", 0 }).run();
        ASSERT_EQ (r.error, "");
        EXPECT_TRUE (r.bInverted);
        // The residual is twice A, so it lies 6.02 dB above the signal instead of below it. Only
        // the null taken with the polarity flipped gets deep, and that contrast is what the
        // verdict reports.
        EXPECT_NEAR (r.fullBandNullDb, 20.0 * std::log10 (2.0), 0.01) << "A - (-A) is twice A";
        EXPECT_LT (r.flippedNullDb, -100.0);
        EXPECT_EQ (r.verdictText, "One plugin flips the polarity - otherwise they are much closer");
    }
    {
        SCOPED_TRACE ("a latency just inside the search");
        // 47000 samples are 0.979 s at 48000 Hz, under the one second limit; the 48100 samples of
        // the error test below are 1.002 s.
        const auto r = EffectPair ({ "Wire", "0", 0 }, { "Wire", "0", 47000 }).run();
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.offsetSamples, 47000.0, 1e-3);
    }
}

// Two plug-ins that pass the signal unchanged cancel bit for bit and say nothing about each other:
// the verdict says neither acted. The same pair driven past its thresholds is compared for real.
TEST (NullAnalyzer, NothingExercisedIsNotIdentical)
{
    {
        SCOPED_TRACE ("two wires, one of them late");
        const auto r = EffectPair ({ "Wire", "0", 0 }, { "Wire", "0", 100 }).run();
        ASSERT_EQ (r.error, "");
        EXPECT_TRUE (r.bitExact);
        EXPECT_TRUE (r.neitherActed());
        EXPECT_EQ (r.verdictText, "Neither plugin acted at this level: both passed the signal unchanged");
    }
    {
        SCOPED_TRACE ("both halve the level, 20 log10 (1 - 0.5) = -6.02 dB of change each");
        // Bit-exact cancelling alone does not decide the verdict. Here both outputs differ from
        // the input by 6 dB, so the plug-ins did act and the same bit-exact null now reads as
        // identical.
        const auto r = EffectPair ({ "Gain", "-6.02", 0 }, { "Gain", "-6.02", 0 }).run();
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.changeADb, -6.02, 0.01);
        EXPECT_NEAR (r.changeBDb, -6.02, 0.01);
        EXPECT_TRUE (r.bitExact);
        EXPECT_EQ (r.verdictText, "Identical - they cancel to silence");
    }
    {
        SCOPED_TRACE ("a limiter and a compressor below their thresholds");
        Slots slots (testplugins::zam ("ZaMaximX2"), testplugins::zam ("ZamCompX2"));
        VhNullAnalyzer::Params quiet;
        // The pair of runs differs in level alone, -40 dB against 0 dB, on the same loaded
        // plug-ins, so a changed verdict comes from the thresholds being crossed.
        quiet.levelDb = -40.0;
        const auto below = slots.run (quiet);
        ASSERT_EQ (below.error, "");
        EXPECT_TRUE (below.neitherActed()) << below.changeADb << " " << below.changeBDb;
        EXPECT_EQ (below.verdictText, "Neither plugin acted at this level: both passed the signal unchanged");

        SCOPED_TRACE ("the same pair driven 40 dB louder");
        VhNullAnalyzer::Params loud;
        loud.levelDb = 0.0;
        const auto above = slots.run (loud);
        ASSERT_EQ (above.error, "");
        EXPECT_FALSE (above.neitherActed());
        EXPECT_GT (above.nullDepthDb(), -60.0) << "a limiter and a compressor at work do not cancel";
    }
}

TEST (NullAnalyzer, LatencyBeyondTheSearchIsAnErrorNotANull)
{
    const auto r = EffectPair ({ "Wire", "0", 0 }, { "Wire", "0", 48100 }).run();
    EXPECT_EQ (r.error, "the latency of slot B is beyond what the test lines up (one second or more)");
    EXPECT_EQ (r.residualPeakDb, vhNotMeasured);
}

TEST (NullAnalyzer, RenderKeepsTheChannelItsModeNames)
{
    // Left at unity, right at half: every mode reads a known multiple of the signal.
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestEffect"), testsupport::sampleRate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (testplugins::setByText (*plugin, "Mode", "Right Gain"));
    ASSERT_TRUE (testplugins::setByText (*plugin, "Right Gain", "-6.02"));
    // About 0.50003, not exactly one half; the mid and side cases therefore expect about 0.75002,
    // and the tolerance of 1e-6 would notice a rounded factor.
    const double half = std::pow (10.0, -6.02 / 20.0);

    std::vector<float> signal (1000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (float) std::sin (0.01 * (double) i);

    struct Case { int mode; double factor; };
    // Side feeds the right input inverted: ((x) - (-half x)) / 2.
    for (const auto& c : { Case { 0, 1.0 }, Case { 1, half }, Case { 2, (1.0 + half) / 2 }, Case { 3, (1.0 + half) / 2 },
                           Case { 4, 1.0 }, Case { 9, 1.0 } })
    {
        SCOPED_TRACE (c.mode);
        std::vector<float> out;
        std::atomic<float> progress { 0.0f };
        // Preset to the opposite of the expected answer, so the check fails if the render does not
        // write the flag. The NaN case below presets it to true for the same reason.
        bool finite = false;
        // 1000 samples and a tail of 300 take two blocks of 512 and a last one of 276. Progress
        // starts at 0.2 and spans 0.5, so it ends at 0.7, which lets several renders share one
        // progress value.
        ASSERT_TRUE (renderSignal (*plugin, 512, signal, 300, c.mode, out, &progress, 0.2f, 0.5f, {}, &finite));
        EXPECT_TRUE (finite);
        ASSERT_EQ (out.size(), 1300u) << "signal plus tail, not whole blocks";
        EXPECT_FLOAT_EQ (progress.load(), 0.7f);
        for (size_t i = 0; i < signal.size(); i += 97)
            EXPECT_NEAR (out[i], c.factor * signal[i], 1e-6);
        EXPECT_EQ (out[1200], 0.0f) << "the tail is silence";
    }

    std::vector<float> out;
    // Cancelled at the first question: the render returns false and hands back no samples, so a
    // caller cannot take a partial render for a whole one.
    EXPECT_FALSE (renderSignal (*plugin, 512, signal, 0, 0, out, nullptr, 0.0f, 1.0f, [] { return true; }));
    EXPECT_TRUE (out.empty());

    // NaN from the third block on: the render still keeps every sample and tells that some are
    // not finite, in the last block too.
    ASSERT_TRUE (testplugins::setByText (*plugin, "Mode", "NaN"));
    ASSERT_TRUE (testplugins::setByText (*plugin, "Trigger Block", "2"));
    // The third block starts at sample 1024. With a tail of 300 it is also the last block and is
    // cut to 276 samples; with 2000 the output runs to 3000 samples and further blocks follow it.
    for (const int tail : { 300, 2000 })
    {
        SCOPED_TRACE (tail);
        bool finite = true;
        ASSERT_TRUE (renderSignal (*plugin, 512, signal, tail, 0, out, nullptr, 0.0f, 1.0f, {}, &finite));
        EXPECT_EQ (out.size(), signal.size() + (size_t) tail);
        EXPECT_FALSE (finite);
        EXPECT_TRUE (std::isnan (out.back()));
    }
}
