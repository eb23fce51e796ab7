#pragma once

#include "signal/VhResultHead.h"

#include <array>
#include <vector>

/** Distortion at a series of tone frequencies, or of levels at one frequency. Every per-point
    list grows by one element per finished point; a point whose reading could not be taken holds
    NaN there. */
struct VhThdSweepResult : VhResultHead
{
    int fftSize = 16384;
    bool againstLevel = false;          // points are levels (dBFS) rather than frequencies (Hz)
    double levelDb = -6.0;              // the fixed level of a frequency sweep
    double frequency = 1000.0;          // a level sweep's actual tone (on its analysis bin)
    std::vector<float> axis;            // per point: level in dBFS or tone in Hz
    std::vector<float> thdDb;           // per point: harmonics re fundamental
    std::vector<float> thdnDb;          // per point: everything but the fundamental
    double otherChannelThdDb = vhNotMeasured; // largest THD of the channel not measured
    double otherChannelLevelDiffDb = 0.0;     // largest level difference between the channels
    std::vector<float> worstSpurDb;     // per point: largest non-harmonic bin re fundamental
    std::array<std::vector<float>, 4> harmonicDb; // per point: H2, H3, H4, H5 re fundamental
    juce::String channel { "left" };
    int precisionBits = 32;
};
