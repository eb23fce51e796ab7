#include <gtest/gtest.h>

#include "analyzers/VhLiveNull.h"
#include "support/LiveFixture.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <random>

using testsupport::waitUntil;

namespace
{
struct LiveNull : LiveFixture
{
    /** Loads the effect into both slots, A as a wire and B with its settings, and starts the null. */
    VhLiveEngine& startWith (std::initializer_list<std::pair<const char*, const char*>> settingsOfB)
    {
        load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
        load (b, "KeldaraTestEffect", settingsOfB);
        auto& live = start();
        live.startNull ({}, testsupport::sampleRate);
        return live;
    }

    VhNullResult firstNull()
    {
        VhNullResult found;
        EXPECT_TRUE (waitUntil ("a live null", [&]
                                {
                                    const auto list = engine->nullResults();
                                    if (list.empty())
                                        return false;
                                    EXPECT_EQ (list.size(), 1u);
                                    found = list.front();
                                    return true;
                                }));
        return found;
    }
};
} // namespace

TEST_F (LiveNull, ReadsHowDeeplyBCancelsA)
{
    struct Case { const char* name; std::initializer_list<std::pair<const char*, const char*>> b; double depthBelow, offset; };
    const Case cases[] = {
        { "identical", { { "Mode", "Wire" } }, -90.0, 0.0 },
        // Reported and true delay alike: A's capture is taken 100 samples earlier.
        { "100 samples later, reported", { { "Mode", "Wire" }, { "Delay", "100" }, { "Latency", "100" } }, -90.0, 100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        engine.reset();
        a.clear();
        b.clear();
        startWith (c.b);
        const auto r = firstNull();
        EXPECT_EQ (r.error, "");
        EXPECT_EQ (r.source, "pink noise (live)");
        EXPECT_EQ (r.channel, "left");
        EXPECT_EQ (r.offsetSamples, c.offset);
        EXPECT_LT (r.fullBandNullDb, c.depthBelow);
        EXPECT_EQ (r.verdictText, "identical (nulls to silence)");
        // Both give back what they were fed: their sameness says nothing about them.
        EXPECT_TRUE (r.neitherActed()) << r.changeADb << " " << r.changeBDb;
        EXPECT_NEAR (r.gainMatchDb, 0.0, 1e-6);
        EXPECT_NEAR (r.loudnessALufs, r.loudnessBLufs, 1e-6);
        ASSERT_EQ (r.spectrumHz.size(), 1024u);
        EXPECT_FLOAT_EQ (r.spectrumHz.front(), 20.0f);
        EXPECT_FLOAT_EQ (r.spectrumHz.back(), (float) (0.49 * testsupport::sampleRate));
        EXPECT_EQ (r.spectrumADb, r.spectrumBDb);
        EXPECT_TRUE (r.residual.empty());
    }
}

TEST_F (LiveNull, AnInvertedBDoublesTheResidual)
{
    startWith ({ { "Mode", "Invert" } });
    const auto r = firstNull();
    EXPECT_EQ (r.offsetSamples, 0.0);
    // A - (-A) = 2A: 20 log10 (2) above A.
    EXPECT_NEAR (r.fullBandNullDb, 20.0 * std::log10 (2.0), 0.1);
    EXPECT_EQ (r.verdictText, "very different (or time-variant)");
}

TEST_F (LiveNull, LatenciesTooFarApartGiveTheErrorRecord)
{
    startWith ({ { "Mode", "Wire" }, { "Delay", "30000" }, { "Latency", "30000" } });
    const auto r = firstNull();
    EXPECT_EQ (r.error, "latency delta too large for live null - use MEASURE");
    EXPECT_EQ (r.offsetSamples, 30000.0);
    EXPECT_EQ (r.source, "pink noise (live)");
    EXPECT_TRUE (r.spectrumHz.empty());
}

TEST_F (LiveNull, TheGainMatchHoldsOnceSmoothedAndTheListEmptiesWhenBGoes)
{
    auto& live = startWith ({ { "Mode", "Gain" }, { "Gain", "-6.02" } });
    firstNull();
    // Ten more analyses smooth the gain over several captures.
    const auto from = position (a);
    ASSERT_TRUE (waitUntil ("ten more analyses", [&] { return position (a) > from + 10 * 4096; }));
    const auto list = live.nullResults();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_NEAR (list.front().gainMatchDb, 6.02, 0.05);
    EXPECT_LT (list.front().fullBandNullDb, -90.0);
    // B at half the level differs from what it was fed by half of it: 20 log10 (1/2); A not at all.
    EXPECT_FALSE (list.front().neitherActed());
    EXPECT_NEAR (list.front().changeBDb, 20.0 * std::log10 (0.5), 0.05);
    EXPECT_TRUE (isBelowFloor (list.front().changeADb, vhfloor::nullDb));

    b.clear();
    EXPECT_TRUE (waitUntil ("the null to go with B", [&] { return live.nullResults().empty(); }));
}

TEST (LiveNullMaths, ADelayNeitherSlotReportsIsFoundInWhiteNoise)
{
    // B gives back what A gives back, 100 samples later, and reports no latency.
    VhLiveSlotState a, b;
    a.displayName = "A";
    b.displayName = "B";
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> history (100, 0.0f);
    std::vector<float> blockA (512), blockB (512);
    for (int n = 0; n < 60; ++n)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            blockA[i] = uniform (random);
            history.push_back (blockA[i]);
            blockB[i] = history[history.size() - 101];
        }
        a.push (blockA.data(), 512, n * 512);
        b.push (blockB.data(), 512, n * 512);
    }

    VhLiveNullSmoothing smoothing;
    const auto r = analyseLiveNull (a, b, smoothing, { testsupport::sampleRate, "left", false });
    ASSERT_TRUE (r.has_value());
    EXPECT_EQ (r->error, "");
    EXPECT_EQ (r->nameA, "A");
    EXPECT_EQ (r->nameB, "B");
    EXPECT_EQ (r->offsetSamples, 100.0) << "B comes later than A";
    EXPECT_LT (r->fullBandNullDb, -90.0);
    EXPECT_TRUE (smoothing.gainValid);
    EXPECT_TRUE (smoothing.spectraValid);

    // Too little audio for a capture: nothing.
    VhLiveSlotState fresh;
    fresh.push (blockA.data(), 512, 0);
    EXPECT_FALSE (analyseLiveNull (fresh, fresh, smoothing, { testsupport::sampleRate, "left", false }).has_value());
}

TEST (LiveNullMaths, LoudnessAndSpectrumOfASine)
{
    // A full-scale 997 Hz sine reads -3.01 LUFS (the K-weighting's gain there is what the
    // -0.691 takes back); half the amplitude reads 6.02 dB less.
    std::vector<double> sine (8192), half (8192);
    for (size_t i = 0; i < sine.size(); ++i)
    {
        sine[i] = std::sin (2.0 * M_PI * 997.0 * (double) i / testsupport::sampleRate);
        half[i] = 0.5 * sine[i];
    }
    EXPECT_NEAR (liveLoudness (testsupport::sampleRate, sine), -3.01, 0.05);
    EXPECT_NEAR (liveLoudness (testsupport::sampleRate, sine) - liveLoudness (testsupport::sampleRate, half), 20.0 * std::log10 (2.0), 1e-9);
    EXPECT_NEAR (liveLoudness (testsupport::sampleRate, std::vector<double> (8192, 0.0)), -120.691, 1e-9);

    // A sine on bin 100 through the Hann window: half the amplitude times N / 2 on its bin.
    std::vector<double> onBin (8192);
    for (size_t i = 0; i < onBin.size(); ++i)
        onBin[i] = std::sin (2.0 * M_PI * 100.0 * (double) i / 8192.0);
    const auto m = hannSpectrum (onBin);
    ASSERT_EQ (m.size(), 4097u);
    EXPECT_NEAR (m[100], 0.5 * 8192.0 / 2.0, 1.0);
    EXPECT_NEAR (m[99], 0.25 * 8192.0 / 2.0, 1.0);
}
