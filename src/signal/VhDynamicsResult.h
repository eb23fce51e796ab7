#pragma once

#include "signal/VhResultHead.h"

#include <vector>

/** The compressor curve of one slot from a level staircase, and its attack and release from a
    level burst. A curve with a ratio of 1.05 or below found no compression in the measured range:
    it has no threshold (NaN) and no knee. -1 marks a time that was not measured, and its
    ...Unmeasured text says why. */
struct VhDynamicsResult : VhResultHead
{
    double frequencyHz = 1000.0;
    std::vector<float> inDb;       // staircase input levels, dBFS, lowest first
    std::vector<float> outDb;      // output level per step on the way up, dB
    std::vector<float> outDownDb;  // output level per step on the way down (top step = way-up reading)
    double thresholdDb = 0.0;      // NaN when no compression was found
    double ratio = 1.0;            // 0 or below while the staircase is still being measured
    double kneeDb = 0.0;
    double makeupDb = 0.0;         // gain below the threshold
    double lowestInDb = 0.0;       // quietest input level measured, after extending downwards
    bool stillCompressing = false; // the gain still changes at the quietest level
    std::vector<float> burstTimeS; // seconds from the burst start, one per envelope bin
    std::vector<float> burstInDb;
    std::vector<float> burstOutDb; // latency removed
    std::vector<float> burstGainDb; // gain change against the pre-burst baseline
    double attackMs = -1.0;
    double releaseMs = -1.0;
    juce::String attackUnmeasured;  // why attackMs is -1 after a burst, e.g. "no gain reduction in the burst"
    juce::String releaseUnmeasured;
    bool viaSidechain = false;
    double burstLowDb = -30.0;
    double burstHighDb = -6.0;
    int reportedLatency = 0;
    juce::String channel { "left" };

    /** The staircase was measured and its gain falls with level somewhere in the range. */
    bool compressionFound() const { return ratio > 1.05; }
};
