#include "analyzers/VhMaterialClicks.h"
#include "analyzers/VhMaterialLoudness.h"
#include "analyzers/VhMaterialMeasures.h"

#include "support/AudioFiles.h"
#include "support/FfmpegLoudnessRange.h"
#include "support/PinkNoise.h"
#include "support/RenderSettings.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <random>

// The render's readings against libebur128 (an independent implementation of the same loudness,
// range and true peak) and against signals whose answer follows from how they were made.
namespace
{
std::vector<float> toneSamples (double seconds, double hz, double amplitude, double phase = 0.0)
{
    std::vector<float> s ((size_t) (testsupport::sampleRate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * (double) i / testsupport::sampleRate + phase));
    return s;
}

std::vector<float> materialPinkNoise (double seconds, double gain, unsigned seed)
{
    return testsupport::pinkNoise (testsupport::sampleRate, seconds, gain, seed);
}

// Plucked notes: bright harmonic tones (twelve harmonics, below 20 kHz) with a fast attack and
// an exponential decay, starting at random times and overlapping, peaking near full scale.
std::vector<float> musicLike (double seconds, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> mix ((size_t) (testsupport::sampleRate * seconds), 0.0);
    for (int note = 0; note < 30; ++note)
    {
        const double f0 = 110.0 * std::pow (2.0, std::floor (unit (random) * 36.0) / 12.0);
        const auto start = (size_t) (unit (random) * (double) mix.size() * 0.9);
        const double decay = 0.1 + 0.5 * unit (random);
        for (size_t i = start; i < mix.size(); ++i)
        {
            const double t = (double) (i - start) / testsupport::sampleRate;
            const double envelope = std::min (1.0, t / 0.002) * std::exp (-t / decay);
            if (t > 0.002 && envelope < 1.0e-3)
                break;
            double v = 0.0;
            for (int h = 1; h <= 12 && h * f0 < 20000.0; ++h)
                v += std::sin (2.0 * M_PI * h * f0 * t) / h;
            mix[i] += envelope * v;
        }
    }
    double peak = 0.0;
    for (double x : mix)
        peak = std::max (peak, std::abs (x));
    std::vector<float> s (mix.size());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (0.95 * mix[i] / peak);
    return s;
}

std::vector<float> joinedSamples (const std::vector<float>& a, const std::vector<float>& b)
{
    auto all = a;
    all.insert (all.end(), b.begin(), b.end());
    return all;
}

std::vector<float> scaledByDb (std::vector<float> s, double db)
{
    for (auto& x : s)
        x = (float) (x * std::pow (10.0, db / 20.0));
    return s;
}

struct Reference
{
    double lufs = 0.0, range = 0.0, truePeakDb = 0.0;
};

Reference reference (const std::vector<float>& left, const std::vector<float>& right)
{
    ebur128_state* state = ebur128_init (2, (unsigned long) testsupport::sampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> frames;
    for (size_t i = 0; i < left.size(); ++i)
    {
        frames.push_back (left[i]);
        frames.push_back (right[i]);
    }
    ebur128_add_frames_float (state, frames.data(), left.size());
    Reference r;
    ebur128_loudness_global (state, &r.lufs);
    ebur128_loudness_range (state, &r.range);
    double peakLeft = 0.0, peakRight = 0.0;
    ebur128_true_peak (state, 0, &peakLeft);
    ebur128_true_peak (state, 1, &peakRight);
    r.truePeakDb = 20.0 * std::log10 (std::max (peakLeft, peakRight));
    ebur128_destroy (&state);
    return r;
}

/** The loudness range ffmpeg reads from the pair, written to a 32-bit float WAV at the test
    rate; NaN when the file or ffmpeg failed. */
double ffmpegLoudnessRange (const std::vector<float>& left, const std::vector<float>& right)
{
    const audiofiles::TempFolder folder;
    const auto wav = folder.file ("programme.wav");
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav), testsupport::sampleRate, 2, 32, {}, 0));
        const float* channels[] { left.data(), right.data() };
        if (writer == nullptr || ! writer->writeFromFloatArrays (channels, 2, (int) left.size()))
            return std::numeric_limits<double>::quiet_NaN();
    }
    return testsupport::ffmpegLoudnessRange (wav);
}

/** Pink noise whose level wanders slowly: a sum of two slow sines in dB (periods 13 s and 5.3 s)
    around -23 dBFS, as a stand-in for programme loudness moving between passages. */
std::vector<float> wanderingNoise (double seconds, double depthDb, unsigned seed)
{
    auto s = testsupport::pinkNoise (testsupport::sampleRate, seconds, 0.07, seed);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double) i / testsupport::sampleRate;
        const double db = depthDb * (0.7 * std::sin (2.0 * M_PI * t / 13.0) + 0.3 * std::sin (2.0 * M_PI * t / 5.3 + 1.0));
        s[i] = (float) (s[i] * std::pow (10.0, db / 20.0));
    }
    return s;
}

double truePeakDb (const std::vector<float>& left, const std::vector<float>& right)
{
    return 20.0 * std::log10 (std::max (materialTruePeak (left), materialTruePeak (right)));
}

struct Pair
{
    std::vector<float> left, right;
};

VhMaterialResult measured (const Pair& dry, const Pair& wet, int columns = 1400)
{
    VhMaterialResult r;
    measureMaterial (r, { dry.left, dry.right, wet.left, wet.right, testsupport::sampleRate }, columns, nullptr);
    return r;
}
} // namespace

TEST (MaterialMeasures, LoudnessAgreesWithAnIndependentMeter)
{
    const auto quiet = materialPinkNoise (20, 0.05, 3);
    const auto loud = scaledByDb (materialPinkNoise (20, 0.05, 4), 10.0);
    struct Case { const char* what; Pair pair; };
    const Case cases[] = {
        { "1 kHz at -20 dBFS in both", { toneSamples (10, 1000, 0.1), toneSamples (10, 1000, 0.1) } },
        { "100 Hz left, 8 kHz right", { toneSamples (10, 100, 0.3), toneSamples (10, 8000, 0.05) } },
        { "pink noise, different in each channel", { materialPinkNoise (10, 0.1, 1), materialPinkNoise (10, 0.1, 2) } },
        { "two levels 10 dB apart", { joinedSamples (quiet, loud), joinedSamples (quiet, loud) } },
        { "a tone with silent stretches", { joinedSamples (toneSamples (4, 500, 0.2), std::vector<float> (192000)),
                                            joinedSamples (toneSamples (4, 700, 0.1), std::vector<float> (192000)) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto [lufs, range] = materialLoudness (c.pair.left, c.pair.right, testsupport::sampleRate);
        const auto ref = reference (c.pair.left, c.pair.right);
        EXPECT_NEAR (lufs, ref.lufs, 0.05);
    }
}

TEST (MaterialMeasures, RangeOfTwoLevelsAgreesWithAnIndependentMeter)
{
    // Pink noise set to -30 LUFS for 20 s, then to -20 LUFS for 20 s.
    auto part = materialPinkNoise (20, 0.05, 5);
    const double at = reference (part, part).lufs;
    const auto quiet = scaledByDb (part, -30.0 - at);
    const auto loud = scaledByDb (materialPinkNoise (20, 0.05, 6), -20.0 - at);
    const auto both = joinedSamples (quiet, loud);

    const auto [lufs, range] = materialLoudness (both, both, testsupport::sampleRate);
    const auto ref = reference (both, both);
    EXPECT_NEAR (range, ref.range, 0.2);
    EXPECT_NEAR (range, 10.0, 0.5) << "the two levels lie 10 LU apart";
    EXPECT_NEAR (lufs, ref.lufs, 0.05);
}

TEST (MaterialMeasures, RangeOfProgrammeLikeMaterialAgreesWithFfmpeg)
{
    // Short-term loudness taken ten times a second: a range read once a second instead lands up
    // to a loudness unit away on material whose level keeps moving.
    const auto notes = musicLike (40, 25);
    const auto notesThenQuieter = joinedSamples (musicLike (20, 27), scaledByDb (musicLike (20, 28), -12.0));
    struct Case { const char* what; Pair pair; };
    const Case cases[] = {
        { "pink noise wandering 8 dB", { wanderingNoise (45, 8.0, 21), wanderingNoise (45, 8.0, 22) } },
        { "pink noise wandering 3 dB", { wanderingNoise (30, 3.0, 23), wanderingNoise (30, 3.0, 24) } },
        { "plucked notes", { notes, notes } },
        { "plucked notes, then 12 dB quieter", { notesThenQuieter, notesThenQuieter } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double ffmpeg = ffmpegLoudnessRange (c.pair.left, c.pair.right);
        ASSERT_TRUE (std::isfinite (ffmpeg)) << "ffmpeg gave no loudness range";
        EXPECT_GT (ffmpeg, 1.0) << "the level moves";
        EXPECT_NEAR (materialLoudness (c.pair.left, c.pair.right, testsupport::sampleRate).second, ffmpeg, 0.2);
    }
}

TEST (MaterialMeasures, TruePeakAgreesWithAnIndependentMeter)
{
    struct Case { const char* what; Pair pair; };
    const Case cases[] = {
        { "pink noise", { materialPinkNoise (5, 0.3, 9), materialPinkNoise (5, 0.3, 10) } },
        { "pink noise near full scale", { materialPinkNoise (5, 0.9, 7), materialPinkNoise (5, 0.6, 8) } },
        { "plucked notes", { musicLike (10, 11), musicLike (10, 12) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (truePeakDb (c.pair.left, c.pair.right), reference (c.pair.left, c.pair.right).truePeakDb, 0.2);
    }
}

TEST (MaterialMeasures, QuarterRateSineAt45DegreesPeaksBetweenItsSamples)
{
    // Samples of sin (pi n / 2 + pi / 4) are all +-0.7071 a; the wave itself reaches a. Short
    // fades keep the abrupt start and end from ringing above the steady wave.
    auto s = toneSamples (1, testsupport::sampleRate / 4, 0.5, M_PI / 4);
    constexpr size_t fade = 256;
    for (size_t i = 0; i < fade; ++i)
    {
        const auto gain = (float) (0.5 - 0.5 * std::cos (M_PI * (double) i / fade));
        s[i] *= gain;
        s[s.size() - 1 - i] *= gain;
    }
    float samplePeak = 0.0f;
    for (float x : s)
        samplePeak = std::max (samplePeak, std::abs (x));
    EXPECT_NEAR (20.0 * std::log10 (materialTruePeak (s) / samplePeak), 3.01, 0.1);
}

TEST (MaterialMeasures, TruePeakIsReadAtBothEndsAndAcrossALongChannel)
{
    // A lone sample is its own peak, at either end of the channel, where the interpolator reads
    // silence beyond the signal.
    for (const size_t at : { (size_t) 0, (size_t) 999 })
    {
        std::vector<float> lone (1000, 0.0f);
        lone[at] = -0.8f;
        EXPECT_NEAR (materialTruePeak (lone), 0.8, 1e-6) << "sample " << at;
    }

    // A quarter-rate burst at 45 degrees whose crest lies 65,536 samples in, deep in a channel of
    // 200,000: its samples reach 0.7071 of the crest, the wave itself the crest.
    std::vector<float> burst (200000, 0.0f);
    constexpr int half = 2048;
    constexpr int centre = 65536;
    for (int i = -half; i <= half; ++i)
    {
        const double envelope = 0.5 + 0.5 * std::cos (M_PI * i / half);
        burst[(size_t) (centre + i)] = (float) (0.5 * envelope * std::sin (M_PI * i / 2.0 + M_PI / 4.0));
    }
    EXPECT_NEAR (20.0 * std::log10 (materialTruePeak (burst) / 0.5), 0.0, 0.01);

    // The same given a block at a time, blocks that end anywhere against the stretches; a lone
    // sample at the end of channels that end just past a stretch, and within the filter's reach
    // of one, is still its own peak.
    const auto streamed = [] (const std::vector<float>& channel, size_t block)
    {
        VhTruePeakStream stream;
        for (size_t from = 0; from < channel.size(); from += block)
            stream.add (channel.data() + from, std::min (block, channel.size() - from));
        return stream.finish();
    };
    for (const size_t block : { (size_t) 1000, (size_t) 65536, (size_t) 777 })
        EXPECT_NEAR (20.0 * std::log10 (streamed (burst, block) / 0.5), 0.0, 0.01) << "blocks of " << block;
    for (const size_t length : { (size_t) 65536 + 20, (size_t) 65536 + 48, (size_t) 65536 + 97, (size_t) 2 * 65536 })
    {
        std::vector<float> lone (length, 0.0f);
        lone.back() = 0.7f;
        EXPECT_NEAR (streamed (lone, 1000), 0.7, 1e-6) << length << " samples";
    }
}

TEST (MaterialMeasures, FullScaleSineReadsZeroLufsInBothChannelsAndMinusThreeInOne)
{
    const auto sine = toneSamples (10, 997, 1.0);
    const std::vector<float> silence (sine.size());

    const auto both = materialLoudness (sine, sine, testsupport::sampleRate);
    EXPECT_NEAR (both.first, 0.0, 0.05);
    EXPECT_NEAR (both.second, 0.0, 0.01) << "a steady tone has no range";

    const auto one = materialLoudness (sine, silence, testsupport::sampleRate);
    EXPECT_NEAR (one.first, -3.01, 0.05);
    EXPECT_NEAR (materialLoudness (sine, {}, testsupport::sampleRate).first, -3.01, 0.05) << "a missing right channel is silence";
}

TEST (MaterialMeasures, ShortInputsHaveNoLoudnessOrRange)
{
    // Loudness needs four 100 ms blocks (one 400 ms window); the range needs two 3 s windows a
    // second apart, 40 whole blocks. A steady tone's range, once there is one, is 0 LU.
    struct Case { const char* what; double seconds; bool loudness; bool range; };
    const Case cases[] {
        { "fewer than four blocks", 0.35, false, false },
        { "20 blocks: no 3 s window", 2.0, true, false },
        { "30 blocks: one 3 s window", 3.0, true, false },
        { "39 whole blocks", 3.999, true, false },
        { "40 blocks: two 3 s windows", 4.0, true, true },
    };
    for (const auto& c : cases)
    {
        const auto sine = toneSamples (c.seconds, 997, 0.5);
        const auto [lufs, range] = materialLoudness (sine, sine, testsupport::sampleRate);
        EXPECT_EQ (lufs > -100.0, c.loudness) << c.what;
        EXPECT_EQ (vhIsMeasured (range), c.range) << c.what;
        if (c.range)
        {
            EXPECT_NEAR (range, 0.0, 0.01) << c.what;
        }
    }
    EXPECT_EQ (materialTruePeak ({}), 0.0);
}

TEST (MaterialMeasures, SilenceReadsNothing)
{
    const std::vector<float> silence ((size_t) (2 * testsupport::sampleRate));
    const auto r = measured ({ silence, silence }, { silence, silence });
    EXPECT_EQ (r.dryLufs, -100.0);
    EXPECT_EQ (r.wetLufs, -100.0);
    EXPECT_FALSE (r.lraMeasured()) << "2 s hold no two range windows";
    EXPECT_EQ (r.dryTruePeakDb, -200.0);
    EXPECT_EQ (r.wetTruePeakDb, -200.0);
    EXPECT_FALSE (r.wetOver);
    EXPECT_EQ (r.matchGainDb, 0.0);
    EXPECT_TRUE (r.toneHz.empty());
    EXPECT_TRUE (r.toneDb.empty());
    EXPECT_EQ (r.toneLowDb, 0.0);
    EXPECT_EQ (r.toneMidDb, 0.0);
    EXPECT_EQ (r.toneHighDb, 0.0);
    EXPECT_EQ (r.toneTiltDb, 0.0);
}

TEST (MaterialMeasures, AGainChangeIsMatchedAwayAndShowsInEveryToneBand)
{
    const Pair dry { materialPinkNoise (10, 0.1, 13), materialPinkNoise (10, 0.1, 14) };
    const Pair wet { scaledByDb (dry.left, 6.0), scaledByDb (dry.right, 6.0) };
    const auto r = measured (dry, wet);

    EXPECT_NEAR (r.wetLufs - r.dryLufs, 6.0, 0.01);
    EXPECT_NEAR (r.matchGainDb, -6.0, 0.01);
    EXPECT_LT (r.residualDb, -100.0);
    EXPECT_NEAR (r.wetTruePeakDb - r.dryTruePeakDb, 6.0, 0.01);
    EXPECT_NEAR (r.wetPlrDb, r.dryPlrDb, 0.01);
    EXPECT_NEAR (r.wetCrestDb, r.dryCrestDb, 0.01);
    EXPECT_NEAR (r.wetLra, r.dryLra, 0.01);
    ASSERT_EQ (r.toneHz.size(), 512u) << "every band of noise holds energy";
    for (float db : r.toneDb)
        EXPECT_NEAR (db, 6.0, 0.01);
    EXPECT_NEAR (r.toneTiltDb, 0.0, 0.01);
    EXPECT_NEAR (r.toneHz.front(), 20.0, 0.01);
    EXPECT_NEAR (r.toneHz.back(), 0.45 * testsupport::sampleRate, 0.1);
}

TEST (MaterialMeasures, SineCrestIsThreeDecibels)
{
    // A sine's peak is sqrt 2 times its RMS; a silent right channel adds samples but no energy.
    const auto sine = toneSamples (5, 1000, 0.5);
    EXPECT_NEAR (measured ({ sine, sine }, { sine, sine }).dryCrestDb, 3.01, 0.01);
    const std::vector<float> silence (sine.size());
    EXPECT_NEAR (measured ({ sine, silence }, { sine, silence }).dryCrestDb, 6.02, 0.01);
}

TEST (MaterialMeasures, OverviewHasAtLeast64ColumnsAndAtMostOnePerSample)
{
    std::vector<float> ramp (1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 1000.0f - 0.5f;
    const std::vector<float> silence (ramp.size());

    const auto few = measured ({ ramp, silence }, { ramp, ramp }, 20);
    ASSERT_EQ (few.overviewTimes.size(), 64u);
    for (auto* v : { &few.dryMin, &few.dryMax, &few.wetMin, &few.wetMax, &few.residualMin, &few.residualMax })
        EXPECT_EQ (v->size(), 64u);
    // Column 0 covers samples 0 .. 14 (1000 / 64 = 15.6): the ramp from -0.5 up, and silence.
    EXPECT_FLOAT_EQ (few.dryMin[0], -0.5f);
    EXPECT_FLOAT_EQ (few.dryMax[0], 0.0f) << "min and max start at 0 and take in the silent right channel";
    EXPECT_FLOAT_EQ (few.overviewTimes[1], (float) (15.0 / testsupport::sampleRate));

    const auto many = measured ({ ramp, ramp }, { ramp, ramp }, 5000);
    ASSERT_EQ (many.overviewTimes.size(), 1000u);
    EXPECT_NEAR (many.dryMax[999], 0.499f, 1.0e-6);
}

TEST (MaterialMeasures, OneNewClickPerInsertedClick)
{
    // A quiet 220 Hz tone; the output gains a click in the middle of every second, and one click
    // that the input already has is kept.
    auto input = toneSamples (10, 220, 0.25);
    input[(size_t) (5.25 * testsupport::sampleRate)] += 0.3f;
    auto output = input;
    for (int second = 0; second < 10; ++second)
        output[(size_t) ((second + 0.5) * testsupport::sampleRate)] += 0.3f;

    const auto clicks = detectClicks (output, testsupport::sampleRate, 14.0, 0.02);
    EXPECT_EQ (clicks.size(), 11u);
    const auto fresh = unmatchedEvents (output, input, testsupport::sampleRate, 12.0, 14.0, 0.02);
    ASSERT_EQ (fresh.size(), 10u);
    for (int second = 0; second < 10; ++second)
        EXPECT_NEAR (fresh[(size_t) second].index, (second + 0.5) * testsupport::sampleRate, 1.0);

    EXPECT_TRUE (detectClicks (toneSamples (10, 220, 0.25), testsupport::sampleRate, 14.0, 0.02).empty()) << "a clean tone has none";
    EXPECT_TRUE (detectClicks (std::vector<float> (255, 1.0f), testsupport::sampleRate, 14.0, 0.02).empty());
}
