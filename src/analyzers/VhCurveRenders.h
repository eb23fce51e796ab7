#pragma once

#include "signal/VhBlockRunner.h"
#include "signal/VhBlockTimes.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The two renders of the response analyzer, played in single precision through a block runner
// on a processor the caller holds (VhPluginSlot::Access) and has reset. The runner feeds the
// stimulus by the channel mode and keeps the output sample the channel mode keeps.

/** A sweep render: W samples of pre-roll, then the sweep, then silence, keeping captureLength
    samples from the sweep's start on. Progress runs from..to as the blocks play. */
struct VhSweepRender
{
    const std::vector<float>& preRoll;
    const std::vector<float>& sweep;
    int captureLength = 0;
    VhAbortTest cancel;
    std::atomic<float>* progress = nullptr;
    float progressFrom = 0.0f;
    float progressTo = 1.0f;
};

/** What a sweep render keeps: the captured output, whether all of it is finite (checked block by
    block as it is captured), and the performance-counter ticks of every block that starts at or
    after the sweep (those the scheduler interrupted set aside). */
struct VhSweepCapture
{
    std::vector<float> samples;
    bool finite = true; // no sample is a NaN or an infinity
    VhBlockTimes blockTimes;
};

/** Plays the sweep render. Returns false when cancelled (error then says so). */
bool renderSweep (VhBlockRunner<float>& runner, const VhSweepRender& render, VhSweepCapture& capture,
                  juce::String& error);

/** A periodic render: one period played over and over. From sample max(0, latency) + 3 periods
    on, the next period of output is captured, and with it output channel otherChannel when that
    is 0 or more; the period after that is captured again. */
struct VhPeriodicRender
{
    const std::vector<float>& period;
    int latency = 0;
    int otherChannel = -1;
    VhAbortTest cancel;
};

/** The two captured periods of a periodic render and the other channel's first one. */
struct VhPeriodicCapture
{
    std::vector<float> first, second, other;
};

/** Plays the periodic render. A cancel empties every capture and returns false. */
bool renderPeriodic (VhBlockRunner<float>& runner, const VhPeriodicRender& render, VhPeriodicCapture& capture);
