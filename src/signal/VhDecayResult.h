#pragma once

#include "signal/VhResultHead.h"

#include <limits>
#include <vector>

/** How a reverb's or delay's tail dies away, read from its impulse response. A time the decay
    curve does not reach stays NaN (shown as a dash); nothing is guessed. */
struct VhDecayResult : VhResultHead
{
    double levelDbfs = -12.0;
    double tailSeconds = 6.0;
    int latencySamples = 0;         // reported after the render, at least 0
    double preDelayMs = 0.0;        // from the reported latency to the response's onset
    double noiseFloorDb = 0.0;      // the last 10 % of the response re its loudest 20 ms block
    double truncationSeconds = 0.0; // where the fitted decay meets the noise, from the onset
    bool stillDecaying = false;     // the tail was still falling when the recording ended
    double edtSeconds = std::numeric_limits<double>::quiet_NaN();
    double t20Seconds = std::numeric_limits<double>::quiet_NaN();
    double t30Seconds = std::numeric_limits<double>::quiet_NaN();
    std::vector<float> bandCentresHz;     // octave bands
    std::vector<float> bandT30Seconds;    // per band, NaN where not measurable
    std::vector<float> energyTimeSeconds; // 1 ms blocks from the onset
    std::vector<float> energyTimeDb;      // per block, re the loudest block
    std::vector<float> schroederDb;       // the decay curve in 1 ms steps, re its start
    int gridFrames = 0;                   // time-frequency grid of the tail (see VhSpectrogram)
    int gridRows = 0;
    double gridSeconds = 0.0;             // length of the analysed response
    double gridTopHz = 24000.0;
    std::vector<float> gridDb;
    float gridMinDb = -200.0f;
    float gridMaxDb = 0.0f;
    juce::String channel { "left" };
};
