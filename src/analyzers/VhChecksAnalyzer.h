#pragma once

#include "signal/VhChecksResult.h"

#include <atomic>
#include <functional>
#include <vector>

class VhPluginSlot;

/** The trust checks: is the reported latency real, does the plug-in invert, is its bypass clean
    and in time, does it add DC or hiss, are its channels treated alike and kept apart, does it
    make music louder, do its own ceiling and auto-gain controls keep their promise. One
    synchronous call on the caller's thread; controls it moves are put back before it returns,
    also when cancelled. */
class VhChecksAnalyzer
{
public:
    struct Params
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double toneHz = 997.0;          // tone of the DC-with-signal step
        double levelDb = -12.0;         // its peak level, dBFS
        int channelMode = 0;            // governs every render of the block renderer
        std::vector<double> driveDb;    // gains of the driven music passes; empty: one pass at 0 dB
        double reducedLevelDb = -20.0;  // gain of the extra, quieter music pass
    };

    /** progress may be null; an empty cancel test never cancels. */
    static VhChecksResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                               const std::function<bool()>& cancel);
};
