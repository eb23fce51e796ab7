#include "analyzers/VhCurveAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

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
        slot.prepare (48000.0, 512);
    }

    static VhCurveAnalyzer::Params params (bool repeat = true)
    {
        VhCurveAnalyzer::Params p;
        p.repeat = repeat;
        return p;
    }
};

// Largest |db| over 20 Hz .. 20 kHz.
double largestDeviationDb (const VhCurveResult& r, const std::vector<float>& curve)
{
    double worst = 0.0;
    for (size_t i = 0; i < r.hz.size(); ++i)
        if (r.hz[i] >= 20.0f && r.hz[i] <= 20000.0f)
            worst = std::max (worst, (double) std::abs (curve[i]));
    return worst;
}
} // namespace

TEST_F (CurveFixture, LimiterAtDefaultsIsFlatWithItsLatency)
{
    load (testplugins::zam ("ZaMaximX2"));
    const auto r = VhCurveAnalyzer::run (slot, params(), nullptr, {});
    ASSERT_EQ (r.error, "");
    EXPECT_LE (largestDeviationDb (r, r.db), 0.02);
    EXPECT_NEAR (r.gainAt1kDb, 0.0, 0.02);
    EXPECT_EQ (r.reportedLatency, 480);
    EXPECT_NEAR (r.measuredLatency, 480.0, 0.5);
}

TEST_F (CurveFixture, EmptySlotAndCancel)
{
    const auto empty = VhCurveAnalyzer::run (slot, params(), nullptr, {});
    EXPECT_EQ (empty.error, "no plugin loaded");
    EXPECT_TRUE (empty.hz.empty());

    load (testplugins::zam ("ZaMaximX2"));
    int calls = 0;
    const auto aborted = VhCurveAnalyzer::run (slot, params(), nullptr, [&] { return ++calls > 10; });
    EXPECT_EQ (aborted.error, "aborted");
    EXPECT_TRUE (aborted.hz.empty());
    EXPECT_EQ (aborted.repeatabilityDb, -1.0);

    // Cancelled in the periodic stage, the run keeps what the sweep measured and says nothing failed.
    calls = 0;
    std::atomic<float> progress { 0.0f };
    const auto sweepOnly = VhCurveAnalyzer::run (slot, params (false), &progress, [&] { return ++calls > 600; });
    EXPECT_EQ (sweepOnly.error, "");
    EXPECT_EQ (progress.load(), 1.0f);
    EXPECT_EQ (sweepOnly.hz.size(), 2048u);
    EXPECT_TRUE (sweepOnly.res.empty()) << "no periodic curve";
    EXPECT_EQ (sweepOnly.floorDb, -999.0);
    EXPECT_EQ (sweepOnly.leftRightDb, -1.0);
    EXPECT_EQ (sweepOnly.musicDifferenceDb, -999.0);
    EXPECT_NEAR (sweepOnly.measuredLatency, 480.0, 0.5);
    EXPECT_NEAR (sweepOnly.gainAt1kDb, 0.0, 0.05);
}
