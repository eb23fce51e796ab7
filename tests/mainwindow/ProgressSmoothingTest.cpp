// The shown progress of a job, stepped with a clock of the test's own.
#include <gtest/gtest.h>

#include "mainwindow/VhProgressSmoothing.h"

#include <cmath>

TEST (ProgressSmoothing, FollowsTheTargetWithItsTimeConstantAndNeverMovesBack)
{
    VhProgressSmoothing p;
    p.advance (7, 0.0f, 0.5f, 0.0f, 0.0);

    // One 33 ms tick covers 1 - e^(-33/220) of the way (about 14 %).
    const float first = p.advance (7, 0.0f, 0.5f, 1.0f, 33.0);
    EXPECT_NEAR (first, 0.5 * (1.0 - std::exp (-33.0 / 220.0)), 1e-6);

    // A stage that falls back from 0.9 to 0.5 of its span keeps the highest target.
    float last = first;
    for (int tick = 2; tick < 40; ++tick)
    {
        const float stage = tick < 20 ? 0.9f : 0.5f;
        const float shown = p.advance (7, 0.0f, 1.0f, stage, tick * 33.0);
        EXPECT_GE (shown, last) << "tick " << tick;
        last = shown;
    }
    EXPECT_NEAR (p.highWater, 0.9f, 1e-6);

    // After a pause of a second the shown value is within 1 % of the target.
    const float late = p.advance (7, 0.0f, 1.0f, 0.95f, 39 * 33.0 + 1000.0);
    EXPECT_NEAR (late, 0.95f, 0.01f);
}

TEST (ProgressSmoothing, ANewJobStartsAgainFromZero)
{
    VhProgressSmoothing p;
    p.advance (1, 0.0f, 1.0f, 1.0f, 0.0);
    p.advance (1, 0.0f, 1.0f, 1.0f, 2000.0);
    ASSERT_GT (p.smoothed, 0.99f);

    EXPECT_EQ (p.advance (2, 0.0f, 0.25f, 0.0f, 2033.0), 0.0f);
    EXPECT_EQ (p.highWater, 0.0f);
}
