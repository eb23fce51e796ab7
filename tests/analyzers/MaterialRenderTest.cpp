#include "analyzers/VhMaterialRender.h"
#include "signal/VhMaterialStimuli.h"
#include "support/BandLimitedDelay.h"
#include "support/FakePluginInstance.h"
#include "support/RenderSettings.h"
#include "support/SlotFixture.h"
#include "support/AudioFiles.h"
#include "support/FfmpegLoudnessRange.h"
#include "support/TestPlugins.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// Renders of files and generated inputs through our test effect and through fakes whose output
// is known: what is read, what is refused, how the output is lined up, and what the plug-in sees.
namespace
{
using audiofiles::TempFolder;

struct MaterialRender : slotfixture::LoneSlot
{
    /** Loads our test effect (a wire until told otherwise) prepared at the rate. */
    juce::AudioPluginInstance& loadEffect (double sampleRate = testsupport::sampleRate)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        slot.prepare (sampleRate, 512);
        return *slot.firstPlugin();
    }

    testfakes::FakePluginInstance& addFake (std::function<void (juce::AudioBuffer<float>&)> process)
    {
        auto& fake = testfakes::addFakeToSlot (slot, std::move (process));
        slot.prepare (testsupport::sampleRate, 512);
        return fake;
    }

    VhMaterialResult render (const VhMaterialRender::Params& params, std::atomic<float>* progress = nullptr,
                             const std::function<bool()>& cancel = {})
    {
        return VhMaterialRender::run (slot, params, progress, cancel);
    }

    static VhMaterialRender::Params fileParams (const juce::File& file)
    {
        VhMaterialRender::Params p;
        p.file = file;
        return p;
    }

    /** A file measured as the bench measures it: readings only, no audio kept. */
    static VhMaterialRender::Params readingsOnly (const juce::File& file)
    {
        auto p = fileParams (file);
        p.keepAudio = false;
        return p;
    }

    static VhMaterialRender::Params sourceParams (int source)
    {
        VhMaterialRender::Params p;
        p.source = source;
        return p;
    }
};
} // namespace

namespace
{
struct LibEbur128Reading
{
    double lufs = 0.0, truePeakDb = 0.0;
    double samplePeakDb = 0.0; // the largest sample itself
};

/** libebur128's loudness and true peak of a stereo file's samples, read by JUCE's reader. */
LibEbur128Reading libEbur128Reading (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    LibEbur128Reading r;
    if (reader == nullptr || reader->numChannels != 2)
    {
        ADD_FAILURE() << "could not read " << file.getFullPathName();
        return r;
    }
    juce::AudioBuffer<float> buffer (2, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    std::vector<float> frames;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            frames.push_back (buffer.getSample (c, i));
    r.samplePeakDb = 20.0 * std::log10 (buffer.getMagnitude (0, buffer.getNumSamples()));

    ebur128_state* state = ebur128_init (2, (unsigned long) reader->sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float (state, frames.data(), (size_t) buffer.getNumSamples());
    ebur128_loudness_global (state, &r.lufs);
    double peaks[2] = { 0.0, 0.0 };
    for (unsigned c = 0; c < 2; ++c)
        ebur128_true_peak (state, c, &peaks[c]);
    r.truePeakDb = 20.0 * std::log10 (std::max (peaks[0], peaks[1]));
    ebur128_destroy (&state);
    return r;
}
} // namespace

// A file of 25 s is read in many blocks: the readings' passes, the true peak's stretches of
// 65,536 samples and the alignment's window of 131,072 all cross block edges. Measured without
// keeping any audio, it reads what the signal is known to read. A 997 Hz sine at half scale in
// both channels reads 20 log10 (0.5) = -6.02 LUFS (a full-scale sine in both reads 0 LUFS),
// peaks at -6.02 dBTP between its samples, has no range and a crest of 3.01 dB (peak over RMS,
// sqrt 2), at the file's own rate and resampled from 44.1 kHz. Pink noise under a slow swell
// reads the loudness libebur128 reads from the file's samples and the range ffmpeg's meter reads
// from the file (the tolerances of the meters' own tests against them). Its true peak lies at or above the largest sample, which the
// interpolated wave passes through, and at or above libebur128's, which looks between the
// samples at four points where ours looks at eight (less 0.05 dB for the two filters' ripple).
TEST_F (MaterialRender, ALongFileReadInBlocksReadsWhatItsSignalReads)
{
    loadEffect();
    const TempFolder folder;
    const double halfScaleDb = 20.0 * std::log10 (0.5);
    struct Case { const char* name; int rate; };
    for (const Case c : { Case { "tone48.wav", 48000 }, Case { "tone44.wav", 44100 } })
    {
        SCOPED_TRACE (c.name);
        const auto file = audiofiles::makeSoxFile (folder, c.name, c.rate, 2, "25", { "sine", "997" }, 0.5);
        const auto r = render (readingsOnly (file));
        ASSERT_EQ (r.error, "");
        EXPECT_NEAR (r.seconds, 25.0, 1.0e-3);
        for (const double lufs : { r.dryLufs, r.wetLufs })
            EXPECT_NEAR (lufs, halfScaleDb, 0.05);
        for (const double peak : { r.dryTruePeakDb, r.wetTruePeakDb })
            EXPECT_NEAR (peak, halfScaleDb, 0.05);
        for (const double range : { r.dryLra, r.wetLra })
            EXPECT_NEAR (range, 0.0, 0.05);
        for (const double crest : { r.dryCrestDb, r.wetCrestDb })
            EXPECT_NEAR (crest, 3.01, 0.02);
        EXPECT_LT (r.residualDb, -100.0) << "a wire returns the file unchanged";
        EXPECT_TRUE (r.wetLeft.empty() && r.wetRight.empty() && r.residualLeft.empty() && r.residualRight.empty())
            << "no audio is kept";
        EXPECT_FALSE (r.overviewTimes.empty());
    }

    const auto swell = audiofiles::makeSoxFile (folder, "swell.wav", 48000, 2, "25", { "pinknoise", "tremolo", "0.05", "90" }, 0.5);
    const auto r = render (readingsOnly (swell));
    ASSERT_EQ (r.error, "");
    const auto reference = libEbur128Reading (swell);
    for (const double lufs : { r.dryLufs, r.wetLufs })
        EXPECT_NEAR (lufs, reference.lufs, 0.05);
    const double rangeReference = testsupport::ffmpegLoudnessRange (swell);
    ASSERT_TRUE (std::isfinite (rangeReference)) << "ffmpeg gave no loudness range";
    for (const double range : { r.dryLra, r.wetLra })
        EXPECT_NEAR (range, rangeReference, 0.2);
    for (const double peak : { r.dryTruePeakDb, r.wetTruePeakDb })
    {
        EXPECT_GE (peak, reference.samplePeakDb - 1.0e-6);
        EXPECT_GE (peak, reference.truePeakDb - 0.05);
    }
    EXPECT_GT (rangeReference, 10.0) << "the swell gives the range something to read";

    // Keeping the audio for the window changes no reading.
    const auto kept = render (fileParams (swell));
    ASSERT_EQ (kept.error, "");
    EXPECT_EQ (kept.wetLeft.size(), (size_t) (25 * 48000));
    EXPECT_EQ (kept.residualLeft.size(), kept.wetLeft.size());
    for (const auto& [a, b] : { std::pair { r.dryLufs, kept.dryLufs }, { r.wetLufs, kept.wetLufs }, { r.dryLra, kept.dryLra },
                                { r.wetTruePeakDb, kept.wetTruePeakDb }, { r.wetCrestDb, kept.wetCrestDb },
                                { r.residualDb, kept.residualDb }, { r.toneTiltDb, kept.toneTiltDb } })
        EXPECT_EQ (a, b);
    EXPECT_EQ (r.wetMax, kept.wetMax);
}

TEST_F (MaterialRender, ReadsEveryFormatMonoAndStereo)
{
    loadEffect();
    const TempFolder folder;
    struct Case { juce::String name; int channels; };
    const Case cases[] = { { "take.wav", 2 }, { "take.flac", 2 }, { "take.ogg", 2 }, { "take.mp3", 2 }, { "mono.wav", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = audiofiles::makeSoxFile (folder, c.name, 48000, c.channels, "2", { "pinknoise" }, 0.3);
        const auto r = render (fileParams (file));
        ASSERT_EQ (r.error, "");
        EXPECT_EQ (r.sourceLabel, c.name);
        EXPECT_EQ (r.stereo, c.channels == 2);
        EXPECT_NEAR (r.seconds, 2.0, 0.1) << "lossy formats may add a little padding";
        EXPECT_LT (r.residualDb, -100.0) << "a wire returns the file unchanged";
        EXPECT_FALSE (r.alignedByReport);
        EXPECT_NEAR (r.measuredLatency, 0.0, 0.01);
        if (c.channels == 1)
            EXPECT_EQ (r.wetLeft, r.wetRight) << "a mono file plays the same into both inputs";
        else
            EXPECT_NE (r.wetLeft, r.wetRight);
    }
}

TEST_F (MaterialRender, FileAtAnotherRateIsResampledAndSaysSo)
{
    loadEffect();
    const TempFolder folder;
    const auto file = audiofiles::makeSoxFile (folder, "take 1.wav", 44100, 1, "2", { "pinknoise" }, 0.3);
    const auto r = render (fileParams (file));
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.sourceLabel, "take 1.wav  (resampled from 44100 Hz)");
    EXPECT_EQ (r.source, 0);
    EXPECT_EQ (r.file, file);
    EXPECT_NEAR ((double) r.wetLeft.size(), 88200.0 * 48000.0 / 44100.0, 1.0);
    EXPECT_NEAR (r.seconds, 2.0, 1.0 / testsupport::sampleRate);
}

TEST_F (MaterialRender, RefusesWhatItCannotRender)
{
    const TempFolder folder;
    const auto text = folder.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio\n"));
    const auto crafted = audiofiles::makeSoxFile (folder, "crafted.wav", 48000, 2, "1", { "sine", "440" });
    audiofiles::claimHugeLength (crafted);
    const auto tiny = audiofiles::makeSoxFile (folder, "tiny.wav", 48000, 1, "1000s", { "sine", "440" });
    const auto short04 = audiofiles::makeSoxFile (folder, "short.flac", 48000, 2, "0.4", { "sine", "440" });

    // Without a plug-in nothing else is looked at.
    EXPECT_EQ (render (fileParams (text)).error, "no plugin in this slot");

    loadEffect();
    struct Case { juce::File file; juce::String error; };
    const Case cases[] = {
        { folder.file ("missing.wav"), "drop an audio file onto the window to render it" },
        { juce::File(), "drop an audio file onto the window to render it" },
        { folder.folder, "drop an audio file onto the window to render it" },
        { text, "could not read notes.wav" },
        { crafted, "could not read crafted.wav: its header claims more audio than the file holds" },
        { tiny, "tiny.wav is too short to render" },
        { short04, "the file is shorter than half a second" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        const auto r = render (fileParams (c.file));
        EXPECT_EQ (r.error, c.error);
        EXPECT_TRUE (r.wetLeft.empty());
        EXPECT_EQ (r.pluginName, "KeldaraTestEffect");
    }
}

TEST_F (MaterialRender, LongFilesAreCutAtTheCapAndTheRenderLimit)
{
    const TempFolder folder;
    const auto file = audiofiles::makeSoxFile (folder, "long.wav", 48000, 1, "200", { "pinknoise" }, 0.3);

    auto params = fileParams (file);
    params.maxSeconds = 90.0;
    loadEffect (48000.0);
    const auto at48 = render (params);
    ASSERT_EQ (at48.error, "");
    EXPECT_DOUBLE_EQ (at48.seconds, 90.0);
    EXPECT_DOUBLE_EQ (at48.readSeconds, 90.0);
    EXPECT_DOUBLE_EQ (at48.fileSeconds, 200.0);
    EXPECT_TRUE (at48.fileWasCut());

    // 5,760,000 samples at most: 60 s at 96 kHz.
    slot.prepare (96000.0, 512);
    params.sampleRate = 96000.0;
    const auto at96 = render (params);
    ASSERT_EQ (at96.error, "");
    EXPECT_EQ (at96.sourceLabel, "long.wav  (resampled from 48000 Hz)");
    EXPECT_DOUBLE_EQ (at96.seconds, 60.0);
    EXPECT_DOUBLE_EQ (at96.readSeconds, 60.0) << "the file's own seconds, read at its own rate";

    params.maxSeconds = 300.0;
    params.sampleRate = 48000.0;
    slot.prepare (48000.0, 512);
    params.file = audiofiles::makeSoxFile (folder, "whole.wav", 48000, 1, "3", { "pinknoise" }, 0.3);
    const auto whole = render (params);
    ASSERT_EQ (whole.error, "");
    EXPECT_FALSE (whole.fileWasCut()) << whole.readSeconds << " of " << whole.fileSeconds;
}

TEST_F (MaterialRender, DelayIsFoundByCorrelationAndTakenOut)
{
    auto& effect = loadEffect();
    ASSERT_TRUE (testplugins::setByText (effect, "Delay", "480"));

    const auto r = render (sourceParams (1));
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.sourceLabel, "KELDARA pink noise");
    EXPECT_EQ (r.source, 1);
    EXPECT_EQ (r.file, juce::File());
    EXPECT_FALSE (r.stereo);
    EXPECT_NEAR (r.measuredLatency, 480.0, 0.05);
    EXPECT_FALSE (r.alignedByReport);
    EXPECT_GE (r.alignPeakRatio, 6.0);
    EXPECT_EQ (r.reportedLatency, 0);
    EXPECT_DOUBLE_EQ (r.seconds, 20.0) << "the second of tail covers the delay";
    EXPECT_LT (r.residualDb, -100.0);
    ASSERT_FALSE (r.toneDb.empty());
    for (float db : r.toneDb)
        EXPECT_NEAR (db, 0.0, 0.01);
    EXPECT_NEAR (r.toneLowDb, 0.0, 0.01);
    EXPECT_NEAR (r.toneMidDb, 0.0, 0.01);
    EXPECT_NEAR (r.toneHighDb, 0.0, 0.01);
    EXPECT_TRUE (r.hasSpectrum) << "generated inputs always get the spectra";
    EXPECT_FALSE (r.resonanceScored);
}

// A pure tone repeats every period: it correlates with a copy of itself as well at every period
// as at the true delay, so no latency is read from it; noise fixes the same delay to the sample.
TEST_F (MaterialRender, LatencyOnAPureToneIsNotMeasurable)
{
    auto& effect = loadEffect();
    const TempFolder folder;
    struct Case { const char* what; juce::StringArray synth; const char* delay; bool measurable; };
    const Case cases[] = {
        { "a 440 Hz tone through a wire", { "sine", "440" }, "0", false },
        { "a 997 Hz tone 480 samples late", { "sine", "997" }, "480", false },
        { "pink noise 480 samples late", { "pinknoise" }, "480", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (testplugins::setByText (effect, "Delay", c.delay));
        const auto file = audiofiles::makeSoxFile (folder, juce::String (c.what).replace (" ", "_") + ".wav", 48000, 2, "2",
                                                   c.synth, 0.5);
        const auto r = render (fileParams (file));
        ASSERT_EQ (r.error, "");
        if (c.measurable)
        {
            EXPECT_NEAR (r.measuredLatency, juce::String (c.delay).getDoubleValue(), 0.05);
            EXPECT_FALSE (r.alignedByReport);
        }
        else
        {
            EXPECT_FALSE (vhIsMeasured (r.measuredLatency)) << r.measuredLatency;
            EXPECT_TRUE (r.alignedByReport);
        }
    }
}

TEST_F (MaterialRender, GainShowsInLoudnessAndPeakButNotInTheMatchedDifference)
{
    auto& effect = loadEffect();
    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Gain"));
    ASSERT_TRUE (testplugins::setByText (effect, "Gain", "6.02"));

    const auto r = render (sourceParams (1));
    ASSERT_EQ (r.error, "");
    const double gainDb = 6.02;
    EXPECT_NEAR (r.wetLufs - r.dryLufs, gainDb, 0.01);
    EXPECT_NEAR (r.wetTruePeakDb - r.dryTruePeakDb, gainDb, 0.01);
    EXPECT_NEAR (r.matchGainDb, -gainDb, 0.01);
    EXPECT_NEAR (r.wetPlrDb, r.dryPlrDb, 0.01);
    EXPECT_NEAR (r.wetCrestDb, r.dryCrestDb, 0.01);
    EXPECT_NEAR (r.wetLra, r.dryLra, 0.01);
    EXPECT_LT (r.residualDb, -100.0);
    EXPECT_FALSE (r.wetOver) << "noise at -24 dBFS RMS raised by 6 dB stays below full scale";
}

TEST_F (MaterialRender, SilentOutputIsLinedUpByTheReportedLatency)
{
    auto& fake = addFake ([] (juce::AudioBuffer<float>& b) { b.clear(); });
    fake.setLatencySamples (240);

    const auto r = render (sourceParams (2));
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.alignPeakRatio, 0.0);
    EXPECT_TRUE (r.alignedByReport);
    EXPECT_EQ (r.reportedLatency, 240);
    EXPECT_DOUBLE_EQ (r.seconds, 20.0);
    EXPECT_EQ (r.wetLufs, -100.0);
    EXPECT_EQ (r.matchGainDb, 0.0);
    EXPECT_NEAR (r.residualDb, 0.0, 1.0e-6) << "all of the input is missing from the output";
}

TEST_F (MaterialRender, NonFiniteOutputInTheRightChannelAloneFails)
{
    int blocks = 0;
    addFake ([&blocks] (juce::AudioBuffer<float>& b) {
        if (++blocks == 10)
            b.setSample (1, 100, std::numeric_limits<float>::quiet_NaN());
    });
    const auto r = render (sourceParams (1));
    EXPECT_EQ (r.error, "the plugin produced non-finite output (NaN/inf)");
    EXPECT_TRUE (r.wetLeft.empty());
}

TEST_F (MaterialRender, TransportDecidesWhatPlayHeadThePluginSeesAndItsOwnComesBack)
{
    struct Seen { const juce::AudioPlayHead* head; std::int64_t position; double bpm; };
    std::vector<Seen> seen;
    testfakes::FakePluginInstance* fake = nullptr;
    fake = &addFake ([&seen, &fake] (juce::AudioBuffer<float>&) {
        auto* head = fake->getPlayHead();
        auto* ours = dynamic_cast<VhPlayHead*> (head);
        seen.push_back ({ head, ours != nullptr ? ours->position.load() : -1, ours != nullptr ? ours->bpm : 0.0 });
    });
    auto* ownHead = fake->getPlayHead();
    ASSERT_NE (ownHead, nullptr) << "the slot gives every member a play head";

    auto params = sourceParams (1);
    params.bpm = 93.0;
    ASSERT_EQ (render (params).error, "");
    ASSERT_FALSE (seen.empty());
    for (size_t b = 0; b < seen.size(); ++b)
    {
        ASSERT_NE (seen[b].head, nullptr);
        EXPECT_NE (seen[b].head, ownHead) << "a play head of the render's own";
        EXPECT_EQ (seen[b].position, (std::int64_t) (b * 512)) << "block " << b;
        EXPECT_EQ (seen[b].bpm, 93.0);
    }
    EXPECT_EQ (seen.size(), (size_t) std::ceil ((20.0 * testsupport::sampleRate + testsupport::sampleRate) / 512.0)) << "the input and a second of tail";
    EXPECT_EQ (fake->getPlayHead(), ownHead);

    seen.clear();
    params.transport = false;
    ASSERT_EQ (render (params).error, "");
    ASSERT_FALSE (seen.empty());
    for (const auto& s : seen)
        EXPECT_EQ (s.head, nullptr) << "no transport: no play head at all";
    EXPECT_EQ (fake->getPlayHead(), ownHead);

    // A cancelled render gives the play head back too.
    int polls = 0;
    EXPECT_EQ (render (sourceParams (1), nullptr, [&polls] { return ++polls > 5; }).error, "aborted");
    EXPECT_EQ (fake->getPlayHead(), ownHead);
}

TEST_F (MaterialRender, ClicksThePluginAddsAreCountedWhenThePitchIsAsked)
{
    // A 220 Hz tone in; the plug-in adds one click in the middle of every second of it.
    std::int64_t played = 0;
    addFake ([&played] (juce::AudioBuffer<float>& b) {
        for (int i = 0; i < b.getNumSamples(); ++i, ++played)
            if (played % 48000 == 24000 && played < 5 * 48000)
                for (int c = 0; c < 2; ++c)
                    b.addSample (c, i, 0.3f);
    });
    const TempFolder folder;
    const auto file = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "5", { "sine", "220" }, 0.25);

    auto params = fileParams (file);
    params.readPitch = true;
    std::atomic<float> progress { 0.0f };
    const auto r = render (params, &progress);
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.newClicks, 5);
    EXPECT_TRUE (r.pitchRead);
    EXPECT_EQ (r.dryLeft.size(), r.wetLeft.size());
    EXPECT_EQ (r.dryRight.size(), r.wetLeft.size());
    EXPECT_FALSE (r.hasSpectrum) << "a file gets the spectra only when asked";
    EXPECT_EQ (progress.load(), 1.0f);

    params.readPitch = false;
    const auto plain = render (params);
    EXPECT_EQ (plain.newClicks, -1);
    EXPECT_TRUE (plain.dryLeft.empty());
    EXPECT_FALSE (plain.pitchRead);
    EXPECT_EQ (plain.dryPitch.frames(), 0u);
}

TEST_F (MaterialRender, FractionalDelayIsFoundAndShiftedOut)
{
    // The plug-in plays the pink noise input delayed by 480.25 samples through an ideal
    // band-limited delay, computed ahead from the input the render will play.
    const auto noise = makeStimulus (1, testsupport::sampleRate);
    const std::vector<double> wide (noise.begin(), noise.end());
    const auto delayed = testsignals::bandLimitedDelay (wide, 1 << 21, 480.25);
    std::int64_t played = 0;
    addFake ([&delayed, &played] (juce::AudioBuffer<float>& b) {
        for (int i = 0; i < b.getNumSamples(); ++i, ++played)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, (float) delayed[(size_t) played]);
    });

    const auto r = render (sourceParams (1));
    ASSERT_EQ (r.error, "");
    // A parabola through the correlation peak and its neighbours lands near, not on, the fraction.
    EXPECT_NEAR (r.measuredLatency, 480.25, 0.1);
    EXPECT_FALSE (r.alignedByReport);
    // A timing error of t samples leaves a residual of about t^2 E[w^2] (w in radians per
    // sample): for this pink noise E[w^2] is about 0.7, so 0.1 sample leaves -21.6 dB, while
    // lining up by whole samples only (t = 0.25) would leave -13.6 dB.
    EXPECT_LT (r.residualDb, -21.5) << "the fraction is shifted out, not only the whole samples";
    EXPECT_NEAR (r.matchGainDb, 0.0, 0.01);
}

TEST_F (MaterialRender, ResonanceTestIsScoredOverItsPlantedStretch)
{
    loadEffect();
    const auto r = render (sourceParams (3));
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.sourceLabel, "KELDARA " + sourceName (3));
    ASSERT_TRUE (r.resonanceScored);
    for (double db : r.resonance.plantedDb)
        EXPECT_NEAR (db, 0.0, 0.1) << "a wire takes nothing down";
    EXPECT_TRUE (r.hasSpectrum);
    ASSERT_EQ (r.spectrumBeforeDb.size(), r.spectrumAfterDb.size());
    for (size_t i = 0; i < r.spectrumBeforeDb.size(); ++i)
        EXPECT_NEAR (r.spectrumAfterDb[i], r.spectrumBeforeDb[i], 0.01);
}

TEST_F (MaterialRender, PitchIsReadInAndOutAndACancelDuringItAborts)
{
    loadEffect();
    const TempFolder folder;
    const auto file = audiofiles::makeSoxFile (folder, "voice.wav", 48000, 1, "3", { "sine", "220" }, 0.5);
    auto params = fileParams (file);
    params.readPitch = true;

    const auto r = render (params);
    ASSERT_EQ (r.error, "");
    ASSERT_TRUE (r.pitchRead);
    // One frame every 5 ms (240 samples) over the 3 s analysed.
    ASSERT_EQ (r.dryPitch.frames(), (size_t) (3 * 48000 / 240));
    const size_t middle = r.dryPitch.frames() / 2;
    EXPECT_NEAR (1200.0 * std::log2 (r.dryPitch.frequency[middle] / 220.0), 0.0, 1.0) << "cents";
    EXPECT_EQ (r.wetPitch.frequency, r.dryPitch.frequency) << "a wire sings what it was given";
    EXPECT_EQ (r.newClicks, 0);

    // The render polls before each of its 375 blocks (3 s and a second of tail); the pitch
    // workers poll after that.
    std::atomic<int> polls { 0 };
    const auto cancelled = render (params, nullptr, [&polls] { return ++polls > 400; });
    EXPECT_EQ (cancelled.error, "aborted");
    EXPECT_FALSE (cancelled.pitchRead);
}
