#pragma once

#include "signal/VhHarmonicsResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Single-tone distortion: a pure sine on an exact FFT bin through the slot, one long FFT of the
    settled output, and from it THD, THD+N, the harmonics, the worst non-harmonic spur, DC, true
    peak, CPU cost and steadiness; at 32 kHz and above a search for aliasing at 6.3 and 10 kHz.
    Runs on the caller's thread and holds the slot lock throughout. */
struct VhHarmonicsAnalyzer
{
    struct Params
    {
        double frequency = 1000.0;  // moved to the nearest usable bin
        double levelDb = -6.0;      // peak level of the sine, dBFS
        double sampleRate = 48000.0;
        int blockSize = 512;
        int fftSize = 65536;        // analysis length, a power of two
        int channelMode = 0;
        bool doublePrecision = false;
        bool checkAliasing = true;
    };

    /** An empty abort test never aborts; progress may be null. */
    static VhHarmonicsResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                  const std::function<bool()>& abort);
};
