#pragma once

#include "signal/VhResultHead.h"

#include <vector>

/** What a plug-in costs on the processor, per block size, with the split into a fixed cost per
    block and a cost per sample, and the cost on silence against the cost on a tone. */
struct VhPerfResult : VhResultHead
{
    std::vector<float> blockSizes;
    std::vector<float> nsPerSample;       // trimmed mean block time / block size
    std::vector<float> p95NsPerSample;    // 95th-percentile block time / block size
    std::vector<float> percentOfRealtime; // share of the real-time budget per sample
    double nsPerSampleAt512 = 0.0;        // at block size 512, else the last size measured
    double percentOfRealtimeAt512 = 0.0;
    double slowestBlockMsAt512 = 0.0;     // only from a 512 measurement
    double perSampleNs = 0.0;             // slope of the fit over block sizes
    double perBlockUs = 0.0;              // intercept of the same fit
    double silenceRatio = 1.0;            // cost on silence / cost on the tone, at 512
    int latencySamples = 0;
    juce::String channel { "left" };
    juce::String cpuNote;                 // empty, or why the figures rest on fewer blocks than planned
};
