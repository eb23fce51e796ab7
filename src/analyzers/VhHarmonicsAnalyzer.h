#pragma once

#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhThdSweepResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Distortion measurements with tones placed exactly on FFT bins, so that no window is needed.
    Every entry point runs on the caller's thread, holds the slot lock throughout and returns its
    result record; an empty abort test never aborts, progress may be null.

    run: single-tone distortion: a pure sine through the slot, one long FFT of the settled output,
    and from it THD, THD+N, the harmonics, the worst non-harmonic spur, DC, true peak, CPU cost and
    steadiness; at 32 kHz and above a search for aliasing at 6.3 and 10 kHz.
    runThdSweep: distortion at a series of levels at one frequency, or of frequencies at one level.
    runImd: two tones at once, SMPTE (60 Hz + 7 kHz, 4 : 1) or CCIF (19 kHz + 20 kHz, 1 : 1). */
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

    struct SweepParams
    {
        bool againstLevel = false;
        double levelFromDb = -60.0;   // first level of a level sweep, dBFS
        double levelToDb = 0.0;       // last level of a level sweep, dBFS
        double levelDb = -6.0;        // the fixed level of a frequency sweep, dBFS
        double frequency = 1000.0;    // the fixed tone of a level sweep, Hz
        double sampleRate = 48000.0;
        int blockSize = 512;
        int fftSize = 16384;          // N per point, a power of two
        int points = 31;              // below 2 counts as 2
        int channelMode = 0;
        bool doublePrecision = false;
    };

    struct ImdParams
    {
        bool ccif = false;
        double levelDb = -6.0;        // peak level of the two-tone sum, dBFS
        double sampleRate = 48000.0;
        int blockSize = 512;
        int fftSize = 65536;
        int channelMode = 0;
        bool doublePrecision = false;
    };

    static VhHarmonicsResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                  const std::function<bool()>& abort);

    static VhThdSweepResult runThdSweep (VhPluginSlot& slot, const SweepParams& params,
                                         std::atomic<float>* progress, const std::function<bool()>& abort);

    static VhImdResult runImd (VhPluginSlot& slot, const ImdParams& params,
                               std::atomic<float>* progress, const std::function<bool()>& abort);
};
