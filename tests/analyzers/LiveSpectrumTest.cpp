#include <gtest/gtest.h>

#include "analyzers/VhLiveSpectrum.h"
#include "support/LiveFixture.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <random>

using testsupport::waitUntil;

namespace
{
/** Blocks for the analyser's four rings: white noise into A and B, A's output the input times a
    gain; B's blocks are noise too, so that they show whether B's rings are read. */
struct Blocks
{
    std::vector<float> inA = std::vector<float> (testsupport::blockSize), outA = std::vector<float> (testsupport::blockSize);
    std::vector<float> inB = std::vector<float> (testsupport::blockSize), outB = std::vector<float> (testsupport::blockSize);
    std::mt19937 random { 20 };

    void push (VhLiveSnapshot& s, double gainDbA)
    {
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        const auto g = (float) std::pow (10.0, gainDbA / 20.0);
        for (int i = 0; i < testsupport::blockSize; ++i)
        {
            inA[(size_t) i] = uniform (random);
            outA[(size_t) i] = g * inA[(size_t) i];
            inB[(size_t) i] = uniform (random);
            outB[(size_t) i] = uniform (random);
        }
        pushAnalyserBlock (s, { inA.data(), outA.data(), inB.data(), outB.data() });
    }

    /** One frame's worth of blocks (2048 samples), then the frame. */
    void frame (VhLiveSnapshot& s, double gainDbA, double dt)
    {
        for (int i = 0; i < 4; ++i)
            push (s, gainDbA);
        analyseFrame (s, dt);
    }
};
} // namespace

TEST (LiveSpectrum, BandsSpanTwentyHertzToTheTopOfTheRate)
{
    struct Case { double rate; float topHz; };
    for (const auto c : { Case { 48000.0, 20000.0f }, Case { 44100.0, 19845.0f }, Case { 0.0, 20000.0f } })
    {
        SCOPED_TRACE (c.rate);
        VhLiveSnapshot s;
        setupAnalyser (s, c.rate);
        const double rate = c.rate > 0.0 ? c.rate : 48000.0;
        EXPECT_EQ (s.sampleRate, rate);
        ASSERT_EQ (s.bandHz.size(), 320u);
        EXPECT_FLOAT_EQ (s.bandHz.front(), 20.0f);
        EXPECT_FLOAT_EQ (s.bandHz.back(), c.topHz);
        EXPECT_DOUBLE_EQ (s.bandCentreBin.front(), 20.0 / (rate / 8192.0));
        // Neighbouring centres a constant ratio apart; each band a 24th of an octave wide.
        EXPECT_NEAR (s.bandHz[200] / s.bandHz[199], std::pow (c.topHz / 20.0, 1.0 / 319.0), 1e-5);
        EXPECT_NEAR (s.bandHalfWidth[100] * 2.0 / s.bandCentreBin[100], 2.0 * (std::pow (2.0, 1.0 / 48.0) - 1.0), 1e-12);
        for (const auto& ring : s.rings)
            EXPECT_EQ (ring.size(), 8192u);
        EXPECT_FALSE (s.analysed);
    }
    EXPECT_DOUBLE_EQ (48000.0 / 8192.0, 5.859375);
}

TEST (LiveSpectrum, TheFirstFrameWaitsForHalfTheRingAndIsNotSmoothed)
{
    VhLiveSnapshot s;
    setupAnalyser (s, 48000.0);
    s.slotRan = { true, false };
    Blocks blocks;
    for (int i = 0; i < 7; ++i)
        blocks.push (s, 0.0);
    analyseFrame (s, 0.1);
    EXPECT_FALSE (s.analysed) << "3584 samples are not enough";

    blocks.push (s, 0.0);
    analyseFrame (s, 0.1);
    ASSERT_TRUE (s.analysed);
    const auto first = s.bandPower[0];

    // The same audio again: a smoothed first frame would still be climbing towards it.
    analyseFrame (s, 0.1);
    for (size_t g = 0; g < first.size(); ++g)
    {
        ASSERT_GT (first[g], 0.0) << g;
        EXPECT_NEAR (s.bandPower[0][g], first[g], first[g] * 1e-9) << g;
    }

    // Silence from now on: every frame keeps exp (-dt / 0.15) of the band power.
    for (int i = 0; i < 16; ++i)
        pushAnalyserBlock (s, { std::vector<float> (testsupport::blockSize).data(), std::vector<float> (testsupport::blockSize).data(),
                                std::vector<float> (testsupport::blockSize).data(), std::vector<float> (testsupport::blockSize).data() });
    analyseFrame (s, 0.1);
    for (size_t g = 0; g < first.size(); ++g)
        EXPECT_NEAR (s.bandPower[0][g], first[g] * std::exp (-0.1 / 0.15), first[g] * 1e-9) << g;
}

TEST (LiveSpectrum, ADipShowsAtOnceHoldsJustOverASecondThenRisesAtTwelveDbPerSecond)
{
    const double dt = 2048.0 / 48000.0;
    VhLiveSnapshot s;
    setupAnalyser (s, 48000.0);
    s.slotRan = { true, false };
    Blocks blocks;
    blocks.frame (s, -10.0, dt);
    blocks.frame (s, -10.0, dt); // the first frame came after 4096 samples
    ASSERT_TRUE (s.analysed);
    for (size_t g = 0; g < 320; ++g)
        ASSERT_NEAR (s.cutDb[0][g], -10.0, 1e-3) << "band " << g;

    // Back to 0 dB: the dip holds while under a second has passed since it was last deepened.
    const int heldFrames = (int) std::floor (1.0 / dt); // 23 frames of 42.7 ms
    for (int f = 1; f <= heldFrames; ++f)
    {
        blocks.frame (s, 0.0, dt);
        ASSERT_NEAR (s.cutDb[0][100], -10.0, 1e-3) << "frame " << f;
    }
    // Then it climbs 12 dB a second towards the current difference, by now about 0 dB.
    for (int f = 1; f * 12.0 * dt < 10.0; ++f)
    {
        blocks.frame (s, 0.0, dt);
        for (const int g : { 0, 100, 319 })
            ASSERT_NEAR (s.cutDb[0][(size_t) g], -10.0 + f * 12.0 * dt, 1e-3) << "frame " << f << ", band " << g;
    }
    blocks.frame (s, 0.0, dt);
    EXPECT_NEAR (s.cutDb[0][100], 0.0, 0.01);
}

TEST (LiveSpectrum, BsCutStaysUntouchedWithoutBAndASilentInputCutsNothing)
{
    VhLiveSnapshot s;
    setupAnalyser (s, 48000.0);
    s.slotRan = { true, false };
    Blocks blocks;
    for (int i = 0; i < 4; ++i)
        blocks.frame (s, -6.0, 0.05);
    for (size_t g = 0; g < 320; ++g)
    {
        EXPECT_EQ (s.cutDb[1][g], 0.0f) << g;
        EXPECT_EQ (s.bandPower[3][g], 0.0) << g;
        EXPECT_GT (s.bandPower[2][g], 0.0) << "B's input is analysed all the same, band " << g;
    }

    // B runs with output but no input: a band without input has nothing to cut.
    setupAnalyser (s, 48000.0);
    s.slotRan = { true, true };
    std::vector<float> silence (testsupport::blockSize), noise (testsupport::blockSize);
    std::mt19937 random (3);
    for (int i = 0; i < 8; ++i)
    {
        for (auto& v : noise)
            v = std::uniform_real_distribution<float> (-1.0f, 1.0f) (random);
        pushAnalyserBlock (s, { noise.data(), noise.data(), silence.data(), noise.data() });
    }
    analyseFrame (s, 0.05);
    for (size_t g = 0; g < 320; ++g)
        EXPECT_EQ (s.cutDb[1][g], 0.0f) << g;
}

TEST (LiveSpectrumFeed, TheInputWaitsForTheReportedLatency)
{
    struct Case { int latency; int delay; };
    for (const auto c : { Case { 0, 0 }, Case { 1, 0 }, Case { 100, 100 }, Case { 700, 700 } })
    {
        SCOPED_TRACE (c.latency);
        VhLiveSpectrumFeed feed;
        std::vector<float> in (testsupport::blockSize), out (testsupport::blockSize);
        for (int b = 0; b < 3; ++b)
        {
            for (int i = 0; i < testsupport::blockSize; ++i)
            {
                in[(size_t) i] = (float) (b * testsupport::blockSize + i + 1);
                out[(size_t) i] = -in[(size_t) i];
            }
            feed.take (in.data(), out.data(), c.latency);
            for (int i = 0; i < testsupport::blockSize; ++i)
            {
                const int fed = b * testsupport::blockSize + i - c.delay; // the input sample that comes out now
                ASSERT_EQ (feed.input()[i], fed < 0 ? 0.0f : (float) (fed + 1)) << "block " << b << ", sample " << i;
                ASSERT_EQ (feed.output()[i], out[(size_t) i]);
            }
        }
    }
}

TEST_F (LiveFixture, TheCutThroughTenDecibelsOfGainReadsMinusTen)
{
    load (a, "KeldaraTestEffect", { { "Mode", "Gain" }, { "Gain", "-10" } });
    auto& live = start();
    EXPECT_FALSE (live.latestSnapshot().analysed);
    live.startMaterial (1, {}, 48000.0);

    VhLiveSnapshot s;
    ASSERT_TRUE (waitUntil ("a spectrum frame", [&] { s = live.latestSnapshot(); return s.analysed; }));
    EXPECT_TRUE (s.slotRan[0]);
    EXPECT_FALSE (s.slotRan[1]);
    int compared = 0;
    for (size_t g = 0; g < s.bandHz.size(); ++g)
    {
        EXPECT_EQ (s.cutDb[1][g], 0.0f) << "B is empty";
        if (s.bandHz[g] < 50.0f || s.bandHz[g] > 16000.0f)
            continue;
        EXPECT_NEAR (s.cutDb[0][g], -10.0, 0.2) << s.bandHz[g] << " Hz";
        ++compared;
    }
    EXPECT_GT (compared, 250);
}
