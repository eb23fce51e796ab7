// The response analyzer's periodic render through a pass-through processor: what comes out is the
// period repeated, so each captured period is the stimulus moved by where the capture starts.
#include "analyzers/VhCurveRenders.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using testfakes::FakePluginInstance;

TEST (CurveRenders, PeriodicCaptureIsTheStimulusFromWhereTheCaptureStarts)
{
    // Periods shorter and longer than a block, and ones that blocks do not divide, so the period
    // wraps inside blocks at every offset.
    struct Case
    {
        int period, blockSize, latency;
    };
    for (const auto& c : { Case { 100, 64, 0 }, Case { 100, 64, 37 }, Case { 37, 64, 5 }, Case { 64, 64, 3 },
                           Case { 1000, 48, 130 } })
    {
        std::vector<float> period ((size_t) c.period);
        for (int i = 0; i < c.period; ++i)
            period[(size_t) i] = (float) (i + 1) / (float) c.period;

        FakePluginInstance wire ("Wire");
        wire.prepareToPlay (48000.0, c.blockSize);
        VhBlockRunner<float> runner (wire, { c.blockSize, VhChannelMode::left, {} });
        VhPeriodicCapture capture;
        ASSERT_TRUE (renderPeriodic (runner, { period, c.latency, -1, {} }, capture));

        // The capture starts at latency + 3 periods; a pass-through has no delay of its own.
        ASSERT_EQ (capture.first.size(), period.size());
        ASSERT_EQ (capture.second.size(), period.size());
        EXPECT_TRUE (capture.other.empty());
        for (int i = 0; i < c.period; ++i)
        {
            const float expected = period[(size_t) ((c.latency + i) % c.period)];
            ASSERT_EQ (capture.first[(size_t) i], expected) << c.period << " / " << c.blockSize << " at " << i;
            ASSERT_EQ (capture.second[(size_t) i], expected) << c.period << " / " << c.blockSize << " at " << i;
        }
    }
}
