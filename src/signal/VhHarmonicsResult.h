#pragma once

#include "signal/VhMeasurementFloors.h"
#include "signal/VhResultHead.h"

#include <algorithm>
#include <cmath>

#include <vector>

// Single-tone distortion: what one long FFT of a settled sine says about a plug-in.
// dB readings are relative to the output fundamental unless noted; vhNotMeasured marks a reading not taken.
struct VhHarmonicsResult : VhResultHead
{
    double frequency = 1000.0;       // the tone actually played: fundamentalBin x sampleRate / fftSize
    double levelDb = -6.0;           // the requested peak level, dBFS
    int fftSize = 65536;
    int fundamentalBin = 0;
    std::vector<float> spectrumDb;   // bins 0 .. fftSize/2
    double binHz = 0.0;
    double thdDb = vhNotMeasured;    // NaN when no harmonic lies below Nyquist
    double thdPercent = 0.0;         // NaN with thdDb
    double thdNoiseLimitDb = vhNotMeasured;    // set when no harmonic stands 12 dB above the noise around
                                               // it: the THD of harmonics just at that height
    double thdnDb = vhNotMeasured;
    double otherChannelThdDb = vhNotMeasured;  // left and right modes only
    double otherChannelLevelDiffDb = 0.0;      // absolute, dB
    double worstSpurDb = vhNotMeasured;        // loudest bin that is neither harmonic nor DC
    bool aliasMeasured = false;                // the high-note aliasing runs (6.3 and 10 kHz) ran
    double aliasSpurDb = vhNotMeasured;        // their loudest real spur, relative to their tone
    double aliasToneHz = 0.0;
    double aliasSpurHz = 0.0;
    int worstSpurBin = 0;
    double spurAboveLocalFloorDb = 0.0;        // worst spur's height over the bins around it
    double dcDb = vhNotMeasured;
    double floorDb = vhNotMeasured;            // median of the non-harmonic bins
    double truePeakDb = vhNotMeasured;         // dBTP (8x interpolation)
    double cpuNsPerSample = 0.0;               // 0 when not timed
    juce::String cpuNote;                      // empty, or why cpuNsPerSample rests on few blocks
    int latencySamples = 0;
    double instabilityDb = -1.0;               // change between two analysis windows; -1 when not compared
    bool unstable = false;                     // the output moves while the tone is steady
    double settleSeconds = 0.0;                // > 0 when an adaptive plug-in had to settle first
    juce::String channel { "left" };
    int precisionBits = 32;

    /** The lowest THD this reading resolves: the tone's floor at its precision, or the noise's
        limit when no harmonic stood above the noise, whichever is higher. */
    double thdFloorDb() const
    {
        const double toneFloor = vhfloor::toneFloorDb (precisionBits);
        return vhIsMeasured (thdNoiseLimitDb) ? std::max (toneFloor, thdNoiseLimitDb) : toneFloor;
    }

    /** THD was read, but its harmonic bins hold no more than the rounding of the tone or the noise
        around them: it lies below thdFloorDb, and no number of it is a reading. */
    bool thdBelowFloor() const
    {
        return std::isfinite (thdDb) && (vhIsMeasured (thdNoiseLimitDb) || isBelowFloor (thdDb, thdFloorDb()));
    }

    /** The worst spur stands clear of the noise: 12 dB above the floor and above its neighbours. */
    bool spurIsReal() const
    {
        return worstSpurDb > floorDb + 12.0 && spurAboveLocalFloorDb > 12.0;
    }
};
