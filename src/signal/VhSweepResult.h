#pragma once

#include "signal/VhResultHead.h"

#include <vector>

// What one sine sweep looks like after a plug-in: a time-frequency grid of the output, from the
// sweep's first sample to its last, and the sweep that was played.
struct VhSweepResult : VhResultHead
{
    double levelDb = -6.0;        // peak level of the sweep, dBFS
    double startHz = 10.0;        // the start frequency used
    double endHz = 24000.0;       // the end frequency used
    bool logarithmic = true;      // exponential sweep; false: linear
    double seconds = 5.0;         // the sweep length used
    int frames = 0;               // time frames of the grid
    int rows = 0;                 // frequency rows of the grid
    double lowHz = 0.0;           // frequency of the first row
    double highHz = 24000.0;      // frequency of the last row: half the sample rate
    std::vector<float> db;        // frame j, row r at j + r * frames; empty when the render failed
    float minDb = -200.0f;
    float maxDb = 0.0f;
    juce::String channel { "left" };
};
