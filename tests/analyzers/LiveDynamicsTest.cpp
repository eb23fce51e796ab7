/*
 * Checks the live dynamics measurement at three depths: the arithmetic of the level staircase, the
 * detection of its steps in a buffer, and whole runs through a plug-in on the live engine. The
 * pure tests pin down lengths and levels in samples. The engine tests load a slot, start the
 * staircase and then poll from outside, since results appear only as audio is played.
 */
#include <gtest/gtest.h>

#include "analyzers/VhLiveDynamics.h"
#include "support/LiveFixture.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <limits>

using testsupport::waitUntil;

namespace
{
/** Generous: the staircases below hold 20 to 40 s of audio, played as fast as the plug-in goes. */
constexpr int staircaseLimitMs = 120000;
} // namespace

TEST (LiveStaircase, GeometryFollowsTheLevelsAndTheStepTime)
{
    struct Case { double startDb, endDb, settleSeconds; bool upAndDown; int levels, steps; std::int64_t length, window; };
    // Levels lie 1.5 dB apart, both ends included: 66 dB / 1.5 + 1 = 45. Going up and down plays
    // the top once, so 2 * 45 - 1 = 89 steps. At 48 kHz, 0.4 s gives 19200 samples a step, while
    // 1.5 samples come out as 1, whose half is a window of 0.
    const Case cases[] = {
        { -60.0, 6.0, 0.4, false, 45, 45, 19200, 4800 },
        { -60.0, 6.0, 0.4, true, 45, 89, 19200, 4800 },
        { -10.0, -20.0, 0.4, true, 1, 1, 19200, 4800 },       // the end below the start: one level
        { -60.0, 6.0, 0.05, false, 45, 45, 2400, 1200 },      // a short step reads its second half
        { -60.0, 6.0, 1.5 / testsupport::sampleRate, false, 45, 45, 1, 0 },      // too short to read at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settleSeconds);
        const auto s = VhLiveStaircase::of ({ c.startDb, c.endDb, c.settleSeconds, c.upAndDown, testsupport::sampleRate });
        EXPECT_EQ (s.levels, c.levels);
        EXPECT_EQ (s.steps, c.steps);
        EXPECT_EQ (s.stepLength, c.length);
        EXPECT_EQ (s.window, c.window);
        EXPECT_EQ (s.leadIn, 48000);
        EXPECT_EQ (s.cycle, 48000 + c.length * c.steps);
    }

    const auto s = VhLiveStaircase::of ({ -60.0, 6.0, 0.4, true, testsupport::sampleRate });
    // Step 44 is the top, and the descent starts one level below it instead of repeating it; step
    // 88 is back at the start.
    EXPECT_EQ (s.levelDbOfStep (0), -60.0);
    EXPECT_EQ (s.levelDbOfStep (44), 6.0);
    EXPECT_EQ (s.levelDbOfStep (45), 4.5);
    EXPECT_EQ (s.levelDbOfStep (88), -60.0);
    // Sample 12 of a 1 kHz period at 48 kHz is its crest: the lead-in plays the lowest level,
    // the last step of the climb the top one.
    EXPECT_NEAR (s.sample (12), std::pow (10.0, -60.0 / 20.0), 1e-9);
    // The lead-in and each step hold whole 48-sample periods (19200 / 48 = 400), so offset 12 is
    // still a crest here.
    EXPECT_NEAR (s.sample (48000 + 44 * 19200 + 12), std::pow (10.0, 6.0 / 20.0), 1e-6);
}

TEST (LiveStaircase, TheRmsOfAWindowWithoutAFiniteSampleReadsMinus180)
{
    const auto s = VhLiveStaircase::of ({ -20.0, -10.0, 0.01, false, testsupport::sampleRate });
    VhLiveSlotState state;
    // Long enough for the lead-in and exactly one step, so the second step stays unmeasured.
    std::vector<float> nan ((size_t) (s.leadIn + s.stepLength), std::numeric_limits<float>::quiet_NaN());
    detectStaircaseSteps (state, s, VhLiveStaircase::rms, nan.data(), (int) nan.size(), 0);
    ASSERT_EQ ((int) state.stepLevelsDb.size(), s.steps);
    // Being measured depends on the step having been played, not on its content: the flag is set
    // even though the level is only the -180 dB floor.
    EXPECT_EQ (state.stepMeasured[0], 1.0f);
    EXPECT_FLOAT_EQ (state.stepLevelsDb[0], -180.0f);
    EXPECT_EQ (state.stepMeasured[1], 0.0f);
}

TEST_F (LiveFixture, TheCompressorCurveReadsItsRatioAndThresholdOnTheWayUpAndDown)
{
    // With no knee and no makeup the curve has a closed form: 6 dBFS in gives -20 + 26 / 4 = -13.5
    // dBFS out.
    load (a, "KeldaraTestComp", { { "Threshold", "-20" }, { "Ratio", "4" }, { "Knee", "0" }, { "Makeup", "0" } });
    // The hard-knee curve: unchanged below -20 dBFS, a quarter of the excess above.
    auto truth = [] (double in) { return in <= -20.0 ? in : -20.0 + (in + 20.0) / 4.0; };

    for (const bool upAndDown : { false, true })
    {
        SCOPED_TRACE (upAndDown ? "up + down" : "up");
        engine.reset();
        start().startDynamics ({ -60.0, 6.0, 0.4, 0, upAndDown, testsupport::sampleRate });

        VhDynamicsResult r;
        ASSERT_TRUE (waitUntil ("a fitted live curve of slot A", [&]
                                {
                                    const auto list = engine->dynamicsResults();
                                    // An entry may be listed before its fit exists, so a ratio of
                                    // 0 or less means keep waiting.
                                    if (list.empty() || list.front().ratio <= 0.0)
                                        return false;
                                    r = list.front();
                                    // The way down is played last, so an up + down run is complete
                                    // only once this half is filled.
                                    return ! upAndDown || ! r.outDownDb.empty();
                                }, staircaseLimitMs));
        EXPECT_EQ (r.slot, 0);
        EXPECT_EQ (r.channel, "left");
        ASSERT_EQ (r.inDb.size(), 45u);
        ASSERT_EQ (r.outDb.size(), 45u);
        EXPECT_NEAR (r.ratio, 4.0, 0.1);
        EXPECT_NEAR (r.thresholdDb, -20.0, 0.5);
        for (size_t i = 0; i < r.inDb.size(); ++i)
        {
            EXPECT_FLOAT_EQ (r.inDb[i], (float) (-60.0 + 1.5 * (double) i));
            EXPECT_NEAR (r.outDb[i], truth (r.inDb[i]), 0.1) << r.inDb[i] << " dBFS";
        }

        if (! upAndDown)
        {
            EXPECT_TRUE (r.outDownDb.empty());
            continue;
        }
        // The way down is indexed by input level, not by playing order: entry 0 belongs to -60
        // dBFS, the last step played.
        ASSERT_EQ (r.outDownDb.size(), r.inDb.size());
        EXPECT_EQ (r.outDownDb.back(), r.outDb.back()) << "the top step is played once";
        for (size_t i = 0; i < r.inDb.size(); ++i)
            EXPECT_NEAR (r.outDownDb[i], truth (r.inDb[i]), 0.1) << r.inDb[i] << " dBFS on the way down";
    }
}

TEST_F (LiveFixture, AStepShorterThanTwoSamplesPublishesNothing)
{
    load (a, "KeldaraTestComp");
    auto& live = start();
    live.startDynamics ({ -60.0, 6.0, 1.5 / testsupport::sampleRate, 0, false, testsupport::sampleRate });
    const auto cycle = VhLiveStaircase::of ({ -60.0, 6.0, 1.5 / testsupport::sampleRate, false, testsupport::sampleRate }).cycle;
    // An empty list proves something only after enough audio: one cycle is 48000 + 45 * 1 = 48045
    // samples, so this waits for more than 144135.
    ASSERT_TRUE (waitUntil ("three staircases through A", [&] { return position (a) > 3 * cycle; }));
    EXPECT_TRUE (live.dynamicsResults().empty());
}
