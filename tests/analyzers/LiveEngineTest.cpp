#include <gtest/gtest.h>

#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhLiveAnalyses.h"
#include "analyzers/VhLiveEngine.h"
#include "core/VhSlotManager.h"
#include "support/AudioFiles.h"
#include "support/CookbookPeak.h"
#include "support/Decibels.h"
#include "support/HostContract.h"
#include "support/LiveFixture.h"
#include "support/ProcessThreads.h"
#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "support/TestEq.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <cmath>
#include <numbers>

using testsupport::waitUntil;

TEST_F (LiveFixture, CurveOfTheEqReadsTheCookbookPeak)
{
    load (a, "KeldaraTestEQ");
    ASSERT_TRUE (testeq::setPeak (*a.firstPlugin(), 1000.0, 6.0, 1.0, false));
    start().startCurve (-6.0, testsupport::sampleRate);

    const auto r = firstCurve();
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.slot, 0);
    EXPECT_EQ (r.channel, "left");
    EXPECT_EQ (r.levelDb, -6.0);
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);
    int compared = 0;
    double worst = 0.0;
    for (size_t i = 0; i < r.hz.size(); ++i)
        if (r.hz[i] >= 20.0f && r.hz[i] <= 20000.0f)
        {
            const double truth = testsupport::amplitudeDb (std::abs (peak.at (2.0 * std::numbers::pi * r.hz[i] / testsupport::sampleRate)));
            worst = std::max (worst, std::abs (r.db[i] - truth));
            ++compared;
        }
    EXPECT_GT (compared, 1800);
    EXPECT_LE (worst, 0.1);
    EXPECT_NEAR (r.measuredLatency, 0.0, 0.5);

    // The offline sweep reads the same curve on the same grid.
    engine.reset();
    const auto sweep = VhCurveAnalyzer::run (a, {}, nullptr, {});
    ASSERT_EQ (sweep.error, "");
    ASSERT_EQ (sweep.hz, r.hz);
    double worstAgainstSweep = 0.0;
    for (size_t i = 0; i < r.hz.size(); ++i)
        if (r.hz[i] >= 20.0f && r.hz[i] <= 20000.0f)
            worstAgainstSweep = std::max (worstAgainstSweep, (double) std::abs (r.db[i] - sweep.db[i]));
    EXPECT_LE (worstAgainstSweep, 0.1);
}

TEST_F (LiveFixture, CurveFindsTheDelayAPluginHidesAndTheOneItReports)
{
    struct Case { const char* delay; const char* latency; double measured; int reported; };
    const Case cases[] = {
        { "100", "0", 100.0, 0 },
        // 20000 is 3616 samples into the second period; the reported latency picks the period.
        { "20000", "20000", 20000.0, 20000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        engine.reset();
        a.clear();
        load (a, "KeldaraTestEffect", { { "Mode", "Wire" }, { "Delay", c.delay }, { "Latency", c.latency } });
        start().startCurve (-6.0, testsupport::sampleRate);
        const auto r = firstCurve();
        EXPECT_EQ (r.reportedLatency, c.reported);
        EXPECT_NEAR (r.measuredLatency, c.measured, 0.5);
    }
}

TEST (LiveCurveDelay, APureDelayReadsWithinThePeriod)
{
    constexpr int n = VhLiveCurveStimulus::period;
    for (const double delay : { 0.0, 100.0, 20000.0 })
    {
        VhComplexSpectrum transfer ((size_t) n / 2 + 1);
        for (size_t k = 0; k < transfer.size(); ++k)
            transfer[k] = std::polar (1.0, -2.0 * std::numbers::pi * (double) k * delay / n);
        EXPECT_NEAR (liveMeasureDelay (transfer, n), std::fmod (delay, n), 0.01) << delay;
    }
}

TEST_F (LiveFixture, HarmonicsOfThePolynomialSitOnTheirBinsAtTheirLevelsAndSilenceShowsNothing)
{
    load (a, "KeldaraTestEffect", { { "Mode", "Polynomial" }, { "A2", "0.1" }, { "A3", "0.05" } });
    load (b, "KeldaraTestEffect", { { "Mode", "Silence" } });
    start().startHarmonics (1000.0, -6.0, testsupport::sampleRate);

    std::vector<VhHarmonicsResult> list;
    ASSERT_TRUE (waitUntil ("live harmonics of slot A", [&] { list = engine->harmonicsResults(); return ! list.empty(); }));
    // B reaches the same trigger in the same pass as A: the silent one published nothing there.
    ASSERT_EQ (list.size(), 1u);
    const auto& r = list.front();
    EXPECT_EQ (r.slot, 0);
    EXPECT_EQ (r.fundamentalBin, 341);
    EXPECT_EQ (r.frequency, 999.0234375);
    EXPECT_EQ (r.fftSize, 16384);

    // y = x + a2 x^2 + a3 x^3 with x = A sin: H2 = a2 A^2 / 2, H3 = a3 A^3 / 4, fundamental A + 3 a3 A^3 / 4.
    const double amp = std::pow (10.0, -6.0 / 20.0), a2 = 0.1, a3 = 0.05;
    const double fundamental = amp + 3.0 * a3 * amp * amp * amp / 4.0;
    EXPECT_NEAR (r.spectrumDb[2 * 341], testsupport::amplitudeDb (a2 * amp * amp / 2.0 / fundamental), 0.1);
    EXPECT_NEAR (r.spectrumDb[3 * 341], testsupport::amplitudeDb (a3 * amp * amp * amp / 4.0 / fundamental), 0.1);
    EXPECT_GT (r.cpuNsPerSample, 0.0);
}

TEST_F (LiveFixture, HarmonicsOfNoiseReadAsBelowTheFloorTheNoiseSets)
{
    // A: white noise of RMS s = -60 dBFS on a -6 dBFS tone (amplitude A, bin 341 of N = 16384), no
    // harmonics. A noise bin's median against the tone's A N / 2 is s sqrt (N ln 2) in one frame,
    // and tends to the root of its mean square, s sqrt (N), as frames are averaged (1.6 dB
    // higher). A harmonic counts only 12 dB above it, and the 23 harmonics below Nyquist just at
    // that height make the THD's floor, some -66 dB: the THD lies under it and no harmonic is a
    // reading. B: y = x + 0.1 x^2, whose H2 = 0.1 A^2 / 2 stands clear.
    load (a, "KeldaraTestEffect", { { "Mode", "Noise" }, { "Noise Level", "-60" } });
    load (b, "KeldaraTestEffect", { { "Mode", "Polynomial" }, { "A2", "0.1" } });
    start().startHarmonics (1000.0, -6.0, testsupport::sampleRate);

    std::vector<VhHarmonicsResult> list;
    ASSERT_TRUE (waitUntil ("live harmonics of both slots", [&] { list = engine->harmonicsResults(); return list.size() == 2; }));
    const auto* noise = entryOf (list, 0);
    const auto* polynomial = entryOf (list, 1);
    ASSERT_NE (noise, nullptr);
    ASSERT_NE (polynomial, nullptr);

    const double n = 16384.0, amp = std::pow (10.0, -6.0 / 20.0), s = std::pow (10.0, -60.0 / 20.0);
    const double lowestLineDb = 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (amp * n / 2.0));
    const double highestLineDb = lowestLineDb - 10.0 * std::log10 (std::log (2.0));
    EXPECT_TRUE (noise->thdBelowFloor());
    EXPECT_GT (noise->thdFloorDb(), 10.0 * std::log10 (23.0) + lowestLineDb - 1.0);
    EXPECT_LT (noise->thdFloorDb(), 10.0 * std::log10 (23.0) + highestLineDb + 1.0);
    for (int h = 2; h <= VhHarmonicsResult::highestListedHarmonic; ++h)
    {
        // Each from the median of some 180 bins around it.
        EXPECT_TRUE (noise->harmonicBelowFloor (h)) << "H" << h;
        EXPECT_GT (noise->harmonicFloorDb (h), lowestLineDb - 2.0) << "H" << h;
        EXPECT_LT (noise->harmonicFloorDb (h), highestLineDb + 2.0) << "H" << h;
    }
    EXPECT_NEAR (noise->floorLimitDb, -140.0 + 10.0 * std::log10 (2.0 / (n / 2.0)), 0.6);

    EXPECT_FALSE (polynomial->thdBelowFloor());
    EXPECT_FALSE (polynomial->harmonicBelowFloor (2));
    EXPECT_TRUE (polynomial->harmonicBelowFloor (3)) << "the float tone's rounding alone";
}

TEST_F (LiveFixture, ScopeShowsTheSquareSampleForSampleWithAndWithoutHonestLatency)
{
    for (const char* latency : { "0", "100" })
    {
        SCOPED_TRACE (latency);
        engine.reset();
        a.clear();
        load (a, "KeldaraTestEffect", { { "Mode", "Wire" }, { "Delay", latency }, { "Latency", latency } });
        start().startScope (1000.0, -6.0, 1, 0, testsupport::sampleRate);

        std::vector<VhScopeResult> list;
        ASSERT_TRUE (waitUntil ("a live scope of slot A", [&] { list = engine->scopeResults(); return ! list.empty(); }));
        const auto& r = list.front();
        EXPECT_EQ (r.toneHz, 1000.0);
        EXPECT_EQ (r.latency, juce::String (latency).getIntValue());
        ASSERT_EQ (r.output.size(), 192u);
        ASSERT_EQ (r.input.size(), 192u);
        const auto amp = (float) std::pow (10.0, -6.0 / 20.0);
        for (size_t i = 0; i < 192; ++i)
        {
            // High where the sine of the period's phase is above 0: from its second sample on, for
            // half a period and one more (sin pi rounds to just above 0 in doubles).
            const int phase = (int) (i % 48);
            EXPECT_EQ (r.input[i], phase >= 1 && phase <= 24 ? amp : -amp) << i;
            ASSERT_EQ (r.output[i], r.input[i]) << "sample " << i;
        }
        EXPECT_FLOAT_EQ (r.timeMs[191], 191.0f * 1000.0f / 48000.0f);
        EXPECT_NEAR (r.outputPeakDb, -6.0, 1e-5);
        EXPECT_NEAR (r.outputRmsDb, -6.0, 1e-5);
    }
}

TEST_F (LiveFixture, ScopeOfTwentyHertzAt192kHzDoesNotFitAndShowsNothing)
{
    a.prepare (192000.0, 512);
    load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
    start().startScope (20.0, -6.0, 0, 0, 192000.0);
    // Four periods of 9600 samples would need 38400 of the ring's 32768: whatever has played,
    // nothing comes.
    ASSERT_TRUE (waitUntil ("a second of audio through A", [&] { return position (a) > 200000; }));
    EXPECT_TRUE (engine->scopeResults().empty());
}

TEST_F (LiveFixture, OnlyANewChannelModeRestartsTheWork)
{
    load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
    auto& live = start();
    live.startScope (1000.0, -6.0, 0, 0, testsupport::sampleRate);
    ASSERT_TRUE (waitUntil ("a live scope", [&] { return ! live.scopeResults().empty(); }));

    const auto before = live.workGeneration();
    live.setChannelMode (0);
    live.setSpeed (1);
    EXPECT_EQ (live.workGeneration(), before);
    live.setChannelMode (2);
    EXPECT_EQ (live.workGeneration(), before + 1);
    EXPECT_FALSE (live.scopeResults().empty()) << "entries stay until the analyses replace them";
    ASSERT_TRUE (waitUntil ("a scope of the mid channel",
                            [&] { const auto l = live.scopeResults(); return ! l.empty() && l.front().channel == "mid"; }));
}

TEST_F (LiveFixture, ABusySlotRestartsTheWorkOnceAndIsSkippedWhileTheOtherGoesOn)
{
    load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
    load (b, "KeldaraTestEffect", { { "Mode", "Wire" } });
    auto& live = start();
    live.startScope (1000.0, -6.0, 0, 0, testsupport::sampleRate);
    ASSERT_TRUE (waitUntil ("both slots to play", [&] { return position (a) > 0 && position (b) > 0; }));
    const auto started = live.workGeneration();

    {
        const VhPluginSlot::Access held (a); // as a measurement does for a whole render
        const auto heldAt = position (a);
        ASSERT_TRUE (waitUntil ("the work to restart", [&] { return live.workGeneration() > started; }));
        const auto bAt = position (b);
        ASSERT_TRUE (waitUntil ("B to go on", [&] { return position (b) > bAt + 50 * 512; }));
        EXPECT_EQ (live.workGeneration(), started + 1) << "restarted once, then A was skipped";
        EXPECT_EQ (position (a), heldAt);
    }

    ASSERT_TRUE (waitUntil ("A to play again once free", [&] { return position (a) > 0 && ! live.scopeResults().empty()
                                                               && live.scopeResults().front().slot == 0; }));
}

TEST_F (LiveFixture, StopEmptiesTheListsAndGoesIdle)
{
    load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
    auto& live = start();
    EXPECT_FALSE (live.isActive());
    live.startScope (1000.0, -6.0, 0, 0, testsupport::sampleRate);
    EXPECT_TRUE (live.isActive());
    ASSERT_TRUE (waitUntil ("the engine at work", [&] { return ! live.isIdle(); }));
    ASSERT_TRUE (waitUntil ("a live scope", [&] { return ! live.scopeResults().empty(); }));

    live.stop();
    EXPECT_FALSE (live.isActive());
    ASSERT_TRUE (waitUntil ("the engine to go idle", [&] { return live.isIdle(); }));
    EXPECT_TRUE (live.scopeResults().empty());
}

TEST_F (LiveFixture, EveryMaterialFilePlaysWhateverItHolds)
{
    using namespace audiofiles;
    const TempFolder folder;
    const auto at44 = makeToneFile (folder, "tone44.wav", 44100, 1);
    const auto crafted = makeToneFile (folder, "crafted.wav", 48000, 1);
    claimHugeLength (crafted);
    const auto text = folder.file ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("no audio here\n"));

    load (a, "KeldaraTestEffect", { { "Mode", "Wire" } });
    auto& live = start();
    // Unusable files fall back to pink noise; a usable one is resampled to the live rate. Either
    // way the blocks keep flowing.
    for (const auto& file : { at44, folder.file ("missing.wav"), folder.folder, text, crafted })
        for (const bool nullMode : { false, true })
        {
            SCOPED_TRACE (file.getFileName() + (nullMode ? " (null)" : " (material)"));
            const auto from = position (a);
            if (nullMode)
                live.startNull (file.getFullPathName(), testsupport::sampleRate);
            else
                live.startMaterial (0, file.getFullPathName(), testsupport::sampleRate);
            EXPECT_TRUE (waitUntil ("ten blocks through A", [&] { return position (a) >= from + 10 * 512; }));
        }
}

TEST_F (LiveFixture, AThreadStuckInAPluginIsLeftToFinishNotKilled)
{
    load (a, "KeldaraTestEffect");
    // The hang outlasts the destructor's bounded wait.
    hostcontract::configure (*a.firstPlugin(), { { "Mode", "Hang" }, { "Trigger Block", "1" }, { "Hang Seconds", "5" } });
    auto lockIsHeldElsewhere = [this] { return ! slotprobe::lockIsFree (a); };

    const auto earlier = testsupport::threadIds();
    start().startScope (1000.0, -6.0, 0, 0, testsupport::sampleRate);
    const auto liveThreads = testsupport::threadsNotIn (earlier);
    EXPECT_FALSE (liveThreads.empty());
    ASSERT_TRUE (waitUntil ("the second block to hang inside the plug-in", lockIsHeldElsewhere));

    engine.reset();
    EXPECT_TRUE (lockIsHeldElsewhere()) << "the destructor waited for the stuck block to end";

    // A killed thread would hold the slot lock for ever; left alone, it finishes its block,
    // releases the lock and ends.
    EXPECT_TRUE (waitUntil ("the stuck block to end and let go of the slot lock", [&] { return ! lockIsHeldElsewhere(); }));
    EXPECT_TRUE (waitUntil ("the abandoned live thread to end", [&] { return ! testsupport::anyRuns (liveThreads); }));
}
