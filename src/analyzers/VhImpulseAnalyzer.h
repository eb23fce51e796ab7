#pragma once

#include "signal/VhImpulseResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Harmonic distortion against frequency from one synchronized exponential sweep: the sweep is
    played through the slot, the recording deconvolved into a circular impulse response, and the
    harmonic responses that the sweep's phase separates in time are cut out, read as H2..H5 and
    THD on a log grid, and solved for the branches of a polynomial Hammerstein model. */
struct VhImpulseAnalyzer
{
    struct Params
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double levelDbfs = -12.0;     // peak level of the sweep
        double sweepSeconds = 24.0;   // wanted; the run takes the nearest synchronized length
        int orders = 7;               // harmonic orders to separate, used clamped to 2..10
        int channelMode = 0;
        bool doublePrecision = false; // when the plug-in supports it
    };

    /** Runs on the caller's thread and holds the slot lock for the render only. Progress moves
        from 0 to 0.9 over the render and ends at 1; an empty cancel test never cancels. */
    static VhImpulseResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                const std::function<bool()>& cancel);
};
