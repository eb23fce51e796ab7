#pragma once

#include "signal/VhResultHead.h"

#include <array>
#include <vector>

// Distortion against frequency from one synchronized exponential sweep: the harmonic responses
// separated in its impulse response, and the polynomial Hammerstein model (one linear filter per
// power of the input) that explains them. dB readings are relative to the fundamental unless noted.
struct VhImpulseResult : VhResultHead
{
    double levelDbfs = -12.0;       // peak level of the sweep
    double sweepSeconds = 0.0;      // the sweep's actual length
    int orders = 7;                 // harmonic orders N separated (2..10)
    int windowLength = 4096;        // samples in each harmonic response's window
    int peakIndex = 0;              // where the linear response peaks, samples
    int precisionBits = 32;         // 64 when the run processed in double precision
    std::vector<float> frequencies; // the harmonic grid, Hz
    std::vector<float> thdDb;       // H2..HN at each grid frequency; NaN where no harmonic fits
    std::array<std::vector<float>, 4> harmonicDb; // H2, H3, H4, H5; NaN above the limit, empty above N
    std::vector<float> modelFrequencies;          // the model grid, Hz
    std::array<std::vector<float>, 5> modelResponseDb; // branches 1..5 in dB; NaN above N
    juce::String channel { "left" };
};
