#pragma once

#include "signal/VhResultHead.h"

#include <vector>

// A few periods of a slot's output against the periodic waveform that was fed, aligned so that
// the first sample is the output of the first sample of a stimulus period.
struct VhScopeResult : VhResultHead
{
    double toneHz = 1000.0;       // sample rate / period
    std::vector<float> timeMs;    // i x 1000 / sampleRate
    std::vector<float> input;     // the fed waveform at the same instants
    std::vector<float> output;    // the captured output
    double inputPeakDb = 0.0;     // 20 log10 (max (1e-9, stimulus amplitude))
    double outputPeakDb = 0.0;    // 20 log10 (max (1e-9, largest absolute output sample))
    double outputRmsDb = 0.0;     // 10 log10 (max (1e-18, mean square of the output))
    int latency = 0;              // the slot's reported latency
    juce::String channel { "left" };
};
