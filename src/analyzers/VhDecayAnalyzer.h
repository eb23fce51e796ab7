#pragma once

#include "signal/VhDecayResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Times how a reverb's or delay's tail dies away: an exponential sweep followed by silence
    plays through the slot, the recording is turned back into an impulse response, and from it
    come the pre-delay, the noise floor, the energy-time curve, the noise-compensated decay curve,
    EDT, T20, T30, T30 per octave band and a time-frequency picture of the tail.

    Runs on the caller's thread and holds the slot lock only for the render; an empty abort test
    never aborts, progress may be null (0 .. 0.85 during the render, 1 at the end). */
struct VhDecayAnalyzer
{
    struct Params
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double levelDbfs = -12.0;   // sweep peak
        double sweepSeconds = 4.0;
        double tailSeconds = 6.0;   // silence recorded after the sweep
        int channelMode = 0;
    };

    static constexpr const char* noResponseText = "no impulse response found (silent or gated output?)";
    static constexpr const char* noDecayText = "no measurable decay above the noise floor";

    static VhDecayResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                              const std::function<bool()>& abort);
};
