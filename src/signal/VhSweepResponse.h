#pragma once

#include "signal/VhBlockRunner.h"
#include "signal/VhSweepResult.h"

#include <atomic>

class VhPluginSlot;

/** One sine sweep through a slot, in single precision, seen as a time-frequency grid. */
struct VhSweepParams
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double levelDb = -6.0;        // peak level; amplitude 10^(levelDb / 20)
    double startHz = 10.0;        // below 1 Hz starts at 1 Hz; at most 0.99 x Nyquist
    double endHz = 0.0;           // 0 or less: Nyquist; at least 1.01 x the start, at most Nyquist
    bool logarithmic = true;      // exponential sweep; false: linear
    double seconds = 5.0;         // at least 0.5
    int frames = 600;             // time frames of the grid
    int rows = 480;               // frequency rows of the grid, 0 Hz to Nyquist
    int channelMode = 0;
};

/** Plays the sweep through the slot's processor on the caller's thread, holding the slot lock,
    and returns the grid of what came out, lined up with the sweep (the reported latency is
    rendered and dropped). Progress goes from 0 to 0.85 over the render and ends at 1. A failed
    render leaves its error text and an empty grid. */
VhSweepResult measureSweepResponse (VhPluginSlot& slot, const VhSweepParams& params, std::atomic<float>* progress,
                                    const VhAbortTest& abort);
