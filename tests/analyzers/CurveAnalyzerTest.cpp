#include "analyzers/VhCurveAnalyzer.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhCurveReport.h"
#include "core/VhSlotManager.h"
#include "signal/VhBlockRunner.h"
#include "support/CookbookPeak.h"
#include "support/RenderSettings.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"
#include "support/TestEq.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhResponseVerdict.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <numbers>

namespace
{
struct CurveFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);

    void load (const juce::File& bundle)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, -1)) << error;
        slot.prepare (testsupport::sampleRate, 512);
    }

    // Settings reach a hosted plug-in with its next blocks, and the latency they bring reaches the
    // host through the message thread: play a few silent blocks, then deliver the messages.
    void settle()
    {
        applyParamArgs (slot, {});
        deliverPendingMessages();
    }

    VhCurveResult measure (bool repeat = true)
    {
        VhCurveAnalyzer::Params p;
        p.repeat = repeat;
        return VhCurveAnalyzer::run (slot, p, nullptr, {});
    }
};

// Largest |curve - truth(hz)| over 20 Hz .. 20 kHz.
double worstError (const VhCurveResult& r, const std::vector<float>& curve, const std::function<double (double)>& truth)
{
    double worst = 0.0;
    for (size_t i = 0; i < r.hz.size(); ++i)
        if (r.hz[i] >= 20.0f && r.hz[i] <= 20000.0f)
            worst = std::max (worst, std::abs (curve[i] - truth (r.hz[i])));
    return worst;
}

double flatDb (double) { return 0.0; }
} // namespace

TEST_F (CurveFixture, EqReadsItsAnalyticResponse)
{
    load (testplugins::ours ("KeldaraTestEQ"));
    ASSERT_TRUE (testeq::setPeak (*slot.firstPlugin(), 1000.0, 6.0, 1.0, false));
    settle();

    const auto r = measure();
    ASSERT_EQ (r.error, "");
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);
    const auto at = [&] (double hz) { return peak.at (2.0 * std::numbers::pi * hz / testsupport::sampleRate); };
    const auto truthDb = [&] (double hz) { return 20.0 * std::log10 (std::abs (at (hz))); };
    EXPECT_LE (worstError (r, r.db, truthDb), 0.05);
    EXPECT_LE (worstError (r, r.shown, truthDb), 0.05);
    EXPECT_NEAR (r.gainAt1kDb, 6.0, 0.05);

    ASSERT_TRUE (r.hasMeasurementFloor()) << r.floorDb;
    double worstDeg = 0.0;
    for (size_t i = 0; i < r.hz.size(); ++i)
        if (r.hz[i] >= 20.0f && r.hz[i] <= 20000.0f && r.db[i] > r.floorDb + 1.0)
            worstDeg = std::max (worstDeg, std::abs (r.deg[i] - std::arg (at (r.hz[i])) * 180.0 / std::numbers::pi));
    EXPECT_LE (worstDeg, 1.0);

    EXPECT_EQ (r.phaseCharacter, "minimum");
    EXPECT_NEAR (r.measuredLatency, 0.0, 0.05);
    EXPECT_EQ (r.reportedLatency, 0);
    EXPECT_FALSE (r.inverted);
}

TEST_F (CurveFixture, LinearPhaseEqReadsLinearWithHalfItsLengthOfLatency)
{
    load (testplugins::ours ("KeldaraTestEQ"));
    ASSERT_TRUE (testeq::setPeak (*slot.firstPlugin(), 1000.0, 6.0, 1.0, true));
    settle();

    const auto r = measure (false);
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.phaseCharacter, "linear");
    EXPECT_LT (r.phaseDevLinearDeg, 1.0);
    EXPECT_EQ (r.reportedLatency, 1024);
    EXPECT_NEAR (r.measuredLatency, 1024.0, 0.05);
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);
    EXPECT_LE (worstError (r, r.db, [&] (double hz) { return 20.0 * std::log10 (std::abs (peak.at (2.0 * std::numbers::pi * hz / testsupport::sampleRate))); }),
               0.05);
}

TEST_F (CurveFixture, WireDelayAndInverterReadTheirTruth)
{
    struct Case
    {
        const char* mode;
        int delay;                 // samples, delayed and reported alike
        bool inverted;
        double levelDb = -12.0;
        int channelMode = 0;
        double levelCheckDb = 0.0; // the second level: 0 dBFS below -6 dBFS, else 12 dB down
        bool comparesChannels = true;
    };
    const Case cases[] = {
        { "Wire", 0, false },
        { "Delay", 100, false },
        { "Invert", 0, true, -6.0, 0, -18.0 },
        { "Wire", 0, false, -12.0, 3, 0.0, false }, // side: x into the left, -x into the right
    };
    for (const auto& c : cases)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& effect = *slot.firstPlugin();
        ASSERT_TRUE (testplugins::setByText (effect, "Mode", c.mode));
        ASSERT_TRUE (testplugins::setByText (effect, "Delay", juce::String (c.delay)));
        ASSERT_TRUE (testplugins::setByText (effect, "Latency", juce::String (c.delay)));
        settle();
        slot.prepare (testsupport::sampleRate, 512); // the host reads the latency the settings bring

        VhCurveAnalyzer::Params p;
        p.repeat = true;
        p.levelDb = c.levelDb;
        p.channelMode = c.channelMode;
        const auto r = VhCurveAnalyzer::run (slot, p, nullptr, {});
        ASSERT_EQ (r.error, "") << c.mode;
        EXPECT_LE (worstError (r, r.db, flatDb), 0.01) << c.mode;
        EXPECT_LE (worstError (r, r.shown, flatDb), 0.01) << c.mode;
        EXPECT_EQ (r.reportedLatency, c.delay) << c.mode;
        EXPECT_NEAR (r.measuredLatency, c.delay, 0.01) << c.mode;
        EXPECT_NEAR (r.groupDelaySpread, 0.0, 0.01) << c.mode;
        EXPECT_EQ (r.inverted, c.inverted) << c.mode;
        EXPECT_FALSE (r.noDirectPath) << c.mode;
        EXPECT_TRUE (r.latencyReadable()) << c.mode;
        EXPECT_EQ (r.phaseCharacter, "") << c.mode << ": flat, so no phase character";
        EXPECT_FALSE (r.timeVariant) << c.mode;
        EXPECT_NEAR (r.levelDependenceDb, 0.0, 0.01) << c.mode;
        EXPECT_EQ (r.levelCheckDb, c.levelCheckDb) << c.mode;
        EXPECT_NEAR (r.offlineLevelDb, 0.0, 0.01) << c.mode;
        EXPECT_EQ (r.offlineLatency, c.delay) << c.mode;
        if (c.comparesChannels)
            EXPECT_NEAR (r.leftRightDb, 0.0, 0.01) << c.mode;
        else
            EXPECT_EQ (r.leftRightDb, -1.0) << c.mode << ": no left/right comparison";
        if (! c.inverted)
        {
            EXPECT_LE (worstError (r, r.deg, flatDb), 0.1) << c.mode << ": no phase once the delay is removed";
        }
        slot.clear();
    }
}

TEST_F (CurveFixture, LongHonestLatenciesAreMeasuredWhereTheyAre)
{
    // Beyond two seconds at 48 kHz, up to the longest latency the effect can set.
    for (const int latency : { 100000, 131072 })
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& effect = *slot.firstPlugin();
        ASSERT_TRUE (testplugins::setByText (effect, "Delay", juce::String (latency)));
        ASSERT_TRUE (testplugins::setByText (effect, "Latency", juce::String (latency)));
        settle();
        slot.prepare (testsupport::sampleRate, 512); // the host reads the latency the settings bring

        const auto r = measure (false);
        ASSERT_EQ (r.error, "") << latency;
        EXPECT_EQ (r.reportedLatency, latency);
        EXPECT_NEAR (r.measuredLatency, latency, 0.05);
        EXPECT_NEAR (r.groupDelaySpread, 0.0, 1.0) << latency; // a pure delay: lows do not trail
        EXPECT_LE (worstError (r, r.db, flatDb), 0.01) << latency;
    }
}

TEST_F (CurveFixture, BehavioursTripTheirReportLines)
{
    struct Case
    {
        const char* mode;
        std::vector<std::pair<const char*, double>> settings;
        const char* label;
        const char* flag;
        std::function<double (const VhCurveResult&)> reading = {}; // with its true value, when it has one
        double truth = 0.0;
    };
    // The LFO's period must not divide the sweep's length (5.5 s), or both sweeps would meet the
    // same gains at the same frequencies.
    const Case cases[] = {
        { "LFO Gain", { { "LFO Rate", 0.7 }, { "LFO Depth", 6.0 } }, "repeatability:", "TIME-VARIANT" },
        { "Offline Gain", { { "Gain", -2.0 } }, "offline check:", "A BOUNCE DIFFERS FROM REAL TIME",
          [] (const auto& r) { return r.offlineLevelDb; }, 2.0 },
        { "Polynomial", { { "A3", -0.5 } }, "level check:", "LEVEL-DEPENDENT" },
        { "Right Gain", { { "Right Gain", -3.0 } }, "L/R check:", "LEFT AND RIGHT DIFFER",
          [] (const auto& r) { return r.leftRightDb; }, 3.0 },
    };
    for (const auto& c : cases)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& effect = *slot.firstPlugin();
        ASSERT_TRUE (testplugins::setByText (effect, "Mode", c.mode));
        for (const auto& [name, value] : c.settings)
            ASSERT_TRUE (testplugins::setByText (effect, name, juce::String (value))) << name;
        settle();

        const auto r = measure();
        ASSERT_EQ (r.error, "") << c.mode;
        const auto line = reportlines::startingWith (reportlines::split (curveReportText (r, "VST3", testsupport::sampleRate)), c.label);
        EXPECT_TRUE (line.contains (c.flag)) << c.mode << ": " << line;
        if (c.reading)
        {
            EXPECT_NEAR (c.reading (r), c.truth, 0.02) << c.mode;
        }
        slot.clear();
    }
}

TEST_F (CurveFixture, LimiterAtDefaultsIsFlatWithItsLatency)
{
    load (testplugins::zam ("ZaMaximX2"));
    const auto r = measure();
    ASSERT_EQ (r.error, "");
    EXPECT_LE (worstError (r, r.db, flatDb), 0.02);
    EXPECT_NEAR (r.gainAt1kDb, 0.0, 0.02);
    EXPECT_EQ (r.reportedLatency, 480);
    EXPECT_NEAR (r.measuredLatency, 480.0, 0.5);
}

TEST_F (CurveFixture, AFullyWetReverbsDelayIsNotHeldAgainstItsReport)
{
    // ZamVerb fully wet reports no latency; its response starts 3.8 ms in, yet both delay
    // estimates agree on its strongest early reflection, some 620 samples in, which most of its
    // output does not follow: that is no delay of the plug-in.
    load (testplugins::zam ("ZamVerb"));
    ASSERT_TRUE (testplugins::setNormalised (*slot.firstPlugin(), "Wet / Dry", 1.0f));
    settle();
    const auto r = measure (false);
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.reportedLatency, 0);
    EXPECT_GT (r.measuredLatency, 500.0);
    EXPECT_FALSE (r.latencyReadable());
    EXPECT_FALSE (responseVerdict (r).headline.contains ("delay")) << responseVerdict (r).headline;
}

TEST_F (CurveFixture, EmptySlotAndCancel)
{
    const auto empty = measure();
    EXPECT_EQ (empty.error, "no plugin loaded");
    EXPECT_TRUE (empty.hz.empty());

    // Cancelled in either sweep, the run tells nothing it read: not even the delay of the first
    // sweep when the cancel comes in the repeat (block 600 of 2 x 516).
    load (testplugins::ours ("KeldaraTestEffect"));
    ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", "Delay"));
    ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Delay", "100"));
    settle();
    VhCurveAnalyzer::Params p;
    p.repeat = true;
    int calls = 0;
    for (const int cancelAfter : { 10, 600 })
    {
        calls = 0;
        const auto aborted = VhCurveAnalyzer::run (slot, p, nullptr, [&] { return ++calls > cancelAfter; });
        EXPECT_EQ (aborted.error, "aborted") << "cancelled after " << cancelAfter << " blocks";
        EXPECT_TRUE (aborted.hz.empty());
        EXPECT_EQ (aborted.repeatabilityDb, -1.0);
        EXPECT_EQ (aborted.measuredLatency, 0.0) << "cancelled after " << cancelAfter << " blocks";
    }

    // Cancelled in the periodic stage, the run keeps what the sweep measured and says nothing failed.
    // One sweep of the defaults takes (4 + 1.5) s x 48000 / 512 = 516 blocks.
    p.repeat = false;
    calls = 0;
    std::atomic<float> progress { 0.0f };
    const auto sweepOnly = VhCurveAnalyzer::run (slot, p, &progress, [&] { return ++calls > 600; });
    EXPECT_EQ (sweepOnly.error, "");
    EXPECT_EQ (progress.load(), 1.0f);
    EXPECT_EQ (sweepOnly.hz.size(), 2048u);
    EXPECT_TRUE (sweepOnly.res.empty()) << "no periodic curve";
    EXPECT_EQ (sweepOnly.floorDb, vhNotMeasured);
    EXPECT_EQ (sweepOnly.leftRightDb, -1.0);
    EXPECT_EQ (sweepOnly.musicDifferenceDb, vhNotMeasured);
    EXPECT_NEAR (sweepOnly.gainAt1kDb, 0.0, 0.01);
}

// Output that turns to NaN within a sweep that is read fails the run, in the first sweep or in
// the repeat; once the sweeps are done, the periodic stage starts from a reset and plays clean.
// One sweep of the defaults takes 516 blocks, and the repeat follows it without a reset.
TEST_F (CurveFixture, NonFiniteOutputInEitherSweepFailsTheRun)
{
    struct Case
    {
        int triggerBlock;
        bool repeat;
        bool fails;
    };
    const Case cases[] = { { 100, false, true }, { 515, false, true }, { 600, true, true }, { 1031, true, true },
                           { 600, false, false } };
    for (const auto& c : cases)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& effect = *slot.firstPlugin();
        ASSERT_TRUE (testplugins::setByText (effect, "Mode", "NaN"));
        ASSERT_TRUE (testplugins::setByText (effect, "Trigger Block", juce::String (c.triggerBlock)));
        settle();

        const auto r = measure (c.repeat);
        EXPECT_EQ (r.error, c.fails ? juce::String (VhRenderText::nonFinite) : juce::String())
            << "trigger block " << c.triggerBlock << (c.repeat ? " with" : " without") << " the repeat";
        EXPECT_EQ (r.hz.empty(), c.fails);
        slot.clear();
    }
}

TEST_F (CurveFixture, ChannelModesKeepTheirSample)
{
    // Right Gain scales the right output by g and passes the left. Mid keeps (l + r) / 2; side
    // feeds -x to the right input and keeps (l - r) / 2, so both read (1 + g) / 2. The sweep and
    // the periodic noise keep the same sample, so their curves agree.
    const double g = std::pow (10.0, -6.0 / 20.0);
    const double halfSumDb = 20.0 * std::log10 ((1.0 + g) / 2.0);
    const std::pair<int, double> cases[] = { { 0, 0.0 }, { 1, -6.0 }, { 2, halfSumDb }, { 3, halfSumDb } };
    for (const auto& [mode, truthDb] : cases)
    {
        load (testplugins::ours ("KeldaraTestEffect"));
        auto& effect = *slot.firstPlugin();
        ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Right Gain"));
        ASSERT_TRUE (testplugins::setByText (effect, "Right Gain", "-6"));
        settle();

        VhCurveAnalyzer::Params p;
        p.channelMode = mode;
        const auto r = VhCurveAnalyzer::run (slot, p, nullptr, {});
        ASSERT_EQ (r.error, "") << mode;
        EXPECT_LE (worstError (r, r.db, [t = truthDb] (double) { return t; }), 0.01) << "channel mode " << mode;
        EXPECT_NEAR (r.gainAt1kDb, truthDb, 0.01) << "channel mode " << mode;
        EXPECT_LE (r.adaptivityDb, 0.01) << "channel mode " << mode;
        slot.clear();
    }
}

TEST_F (CurveFixture, CpuFigureIsTheMedianSweepBlockInNanoseconds)
{
    // Fixed Cost busy-waits 200 us in every block, counted in whole microseconds, so no block takes
    // less than 199 us. At least half the sweep's blocks take the median or longer, so that many
    // medians fit in the wall time of the whole run.
    load (testplugins::ours ("KeldaraTestEffect"));
    auto& effect = *slot.firstPlugin();
    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Fixed Cost"));
    ASSERT_TRUE (testplugins::setByText (effect, "Block Cost", "200"));
    settle();

    const VhCurveAnalyzer::Params p;
    const auto began = std::chrono::steady_clock::now();
    const auto r = VhCurveAnalyzer::run (slot, p, nullptr, {});
    const auto runNs = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - began).count();
    ASSERT_EQ (r.error, "");

    const auto sweepBlocks = (std::int64_t) std::ceil ((p.sweepSeconds + p.tailSeconds) * p.sampleRate / p.blockSize);
    const double medianBlockNs = r.cpuNsPerSample * p.blockSize;
    EXPECT_GE (medianBlockNs, 199'000.0);
    EXPECT_LE (medianBlockNs * (double) ((sweepBlocks + 1) / 2), runNs);
}

TEST_F (CurveFixture, TheFullyWetTestReverbHasNoDelayToRead)
{
    // Its response is noise under a decaying envelope from the first sample on: no delayed copy of
    // the input lies anywhere in it, and it reports no latency. The delay estimate's peak lands
    // wherever the noise happens to line up best; that is no latency and is not shown as one.
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestReverb").getFullPathName(), error, -1)) << error;
    slot.prepare (testsupport::sampleRate, 512);
    const auto r = VhCurveAnalyzer::run (slot, {}, nullptr, {});
    ASSERT_EQ (r.error, "");
    EXPECT_TRUE (r.noDirectPath);
    EXPECT_EQ (r.reportedLatency, 0);
    const auto rows = frequencyMetrics (r, {}, { r });
    bool found = false;
    for (const auto& m : rows)
        if (m.label == "MEASURED")
        {
            found = true;
            EXPECT_EQ (m.value, "not measured") << r.measuredLatency;
            EXPECT_EQ (m.detail, "no direct path");
        }
    EXPECT_TRUE (found);
}

TEST_F (CurveFixture, TestReverbAt384kHzReadsItsWhiteUnitEnergyResponseUpToNyquist)
{
    // The reverb's response is white noise of unit energy, so its power |H|^2 averages 1 (0 dB)
    // over any band holding many of its lines, up to Nyquist. An octave from 1 kHz up holds at
    // least 60 of its lines 12 Hz apart and 150 of the curve's points; one point's power scatters
    // about as much as its mean, so an octave's mean strays by some 0.5 dB: 2 dB is four times that.
    constexpr double rate = 384000.0;
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestReverb").getFullPathName(), error, -1)) << error;
    slot.prepare (rate, 512);
    VhCurveAnalyzer::Params p;
    p.sampleRate = rate;
    const auto r = VhCurveAnalyzer::run (slot, p, nullptr, {});
    ASSERT_EQ (r.error, "");
    ASSERT_GT (r.hz.back(), 0.49 * rate);

    for (double centre = 1000.0; centre < 0.5 * rate / std::numbers::sqrt2; centre *= 2.0)
    {
        double power = 0.0;
        int points = 0;
        for (size_t i = 0; i < r.hz.size(); ++i)
            if (r.hz[i] >= centre / std::numbers::sqrt2 && r.hz[i] < centre * std::numbers::sqrt2)
            {
                power += std::pow (10.0, r.db[i] / 10.0);
                ++points;
            }
        ASSERT_GE (points, 150) << centre << " Hz";
        EXPECT_NEAR (10.0 * std::log10 (power / points), 0.0, 2.0) << "octave at " << centre << " Hz";
    }
}
