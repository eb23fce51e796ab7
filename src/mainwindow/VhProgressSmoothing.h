#pragma once

/** The progress a running job shows: it follows the engine's overall fraction with a 220 ms time
    constant measured on the real elapsed time (a late tick catches up in one step), and never
    moves back within one job. */
struct VhProgressSmoothing
{
    static constexpr double timeConstantMs = 220.0;

    float smoothed = 0.0f;
    float highWater = 0.0f;
    double lastTime = 0.0;
    int jobSeen = -1;

    /** One step at time `now` (ms) towards from + (to - from) x stageProgress of job `job`; a new
        job starts again from 0. Returns the smoothed value. */
    float advance (int job, float from, float to, float stageProgress, double now);
};
