#pragma once

#include "signal/VhDynamicsResult.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

class VhPluginSlot;

/** Measures how a slot's gain depends on level: the static compressor curve (threshold, ratio,
    knee, makeup) from a staircase of steady sine levels, extended downwards while the gain still
    changes at its bottom, and the attack and release from a level burst lined up by a measured
    latency. A compressor with a sidechain bus can be driven through it while its main input
    carries a constant tone. */
class VhDynamicsAnalyzer
{
public:
    struct Params
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double frequencyHz = 1000.0;
        double startDb = -60.0;        // lowest staircase level, dBFS peak
        double endDb = 6.0;            // highest staircase level
        double stepDb = 1.5;
        double settleSeconds = 0.4;    // time each level is held
        double burstLowDb = -30.0;     // level before and after the burst
        double burstDb = -6.0;         // burst level
        double preBurstSeconds = 1.0;
        double baselineSeconds = 0.4;  // measured low-level stretch before the burst
        double burstSeconds = 2.0;
        double recoverySeconds = 2.5;  // measured stretch after the burst
        bool autoBurst = true;         // derive the burst levels from the fitted threshold
        bool sidechain = false;        // feed staircase and burst to the sidechain bus
        double sidechainMainDb = -12.0; // constant main-input tone in sidechain mode
        int channelMode = 0;
        int detector = 0;              // 0 positive peak, 1 negative peak, 2 larger peak, 3 RMS
        bool upAndDown = false;        // play the staircase back down as well
        double afterDb = std::numeric_limits<double>::quiet_NaN(); // level after the burst; NaN: the low level
    };

    /** In sidechain mode the output stayed where it was over the whole staircase: the plug-in never
        heard the sidechain, so nothing can be said about its compression. */
    static constexpr const char* sidechainIgnoredText =
        "plugin did not react to its sidechain input (it may not be connected in this host)";

    /** Runs on the caller's thread with the slot lock held throughout. Progress moves from 0 to 1;
        an empty cancel test never cancels. */
    static VhDynamicsResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                 const std::function<bool()>& cancel);
};
