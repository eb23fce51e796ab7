#pragma once

#include "signal/VhCurveResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Measures the frequency and phase response of one slot on one channel and says how far that
    response can be trusted: an exponential sweep gives latency, polarity, CPU cost and a repeat
    check; periodic noise gives the displayed curve, its floor and resolution; a plug-in with a
    clear impulse is then played at a second level, with music-like audio and offline. */
class VhCurveAnalyzer
{
public:
    struct Params
    {
        double levelDb = -12.0;      // peak level of sweep and noise, dBFS
        double sampleRate = 48000.0;
        int blockSize = 512;
        double sweepSeconds = 4.0;
        double tailSeconds = 1.5;    // silence after the sweep
        int points = 2048;           // points of the sweep curve's grid
        bool repeat = false;         // play the sweep twice and compare
        int channelMode = 0;
    };

    /** Runs on the caller's thread. Progress moves from 0 to 1 over the sweeps; an empty cancel
        test never cancels. */
    static VhCurveResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                              const std::function<bool()>& cancel);
};
