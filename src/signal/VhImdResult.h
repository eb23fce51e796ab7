#pragma once

#include "signal/VhMeasurementFloors.h"
#include "signal/VhResultHead.h"

#include <vector>

/** Two-tone intermodulation after SMPTE or CCIF. Its head carries the standard's name between
    the error text and the sample rate. */
struct VhImdResult
{
    int slot = 0;
    juce::String pluginName;
    juce::String error;
    juce::String standard;              // "SMPTE" or "CCIF"
    double sampleRate = 48000.0;
    int fftSize = 65536;
    double firstToneHz = 60.0;          // SMPTE's low tone, CCIF's 19 kHz tone (on its bin)
    double secondToneHz = 7000.0;
    double levelDb = -6.0;              // requested peak level of the two-tone sum
    std::vector<float> spectrumDb;      // bins 0 .. N/2 re the stronger output tone
    double binHz = 0.0;
    double imdDb = vhNotMeasured;
    double imdPercent = 0.0;
    double secondOrderDb = vhNotMeasured; // CCIF: the difference tone
    double thirdOrderDb = vhNotMeasured;  // CCIF: both third-order tones together
    double floorDb = vhNotMeasured;       // median of the bins that are neither tone nor product
    int latencySamples = 0;
    juce::String channel { "left" };
    int precisionBits = 32;

    /** The lowest median floorDb resolves: that of some N/2 bins whose total lies at the tones'
        floor (medianBinFloorDb). */
    double floorLimitDb() const { return medianBinFloorDb (vhfloor::toneFloorDb (precisionBits), fftSize / 2); }
};
