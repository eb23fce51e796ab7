/*
 * Eases the shown progress towards the highest target the job has reached.
 */
#include "mainwindow/VhProgressSmoothing.h"

#include <algorithm>
#include <cmath>

float VhProgressSmoothing::advance (int job, float from, float to, float stageProgress, double now)
{
    if (job != jobSeen)
    {
        jobSeen = job;
        smoothed = highWater = 0.0f;
        lastTime = now;
    }

    const float target = std::max (from + (to - from) * std::clamp (stageProgress, 0.0f, 1.0f), highWater);
    highWater = target;

    const double dt = std::max (0.0, now - lastTime);
    lastTime = now;
    // A step of 220 ms covers about 63 % of the remaining distance; a job's first step has dt 0
    // and returns 0.
    smoothed += (float) (1.0 - std::exp (-dt / timeConstantMs)) * (target - smoothed);
    return smoothed;
}
