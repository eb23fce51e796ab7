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
    double otherChannelThdNoiseLimitDb = vhNotMeasured; // as thdNoiseLimitDb, for the other channel
    double otherChannelLevelDiffDb = 0.0;      // absolute, dB
    double worstSpurDb = vhNotMeasured;        // loudest bin that is neither harmonic nor DC
    bool aliasMeasured = false;                // the high-note aliasing runs (6.3 and 10 kHz) ran
    double aliasSpurDb = vhNotMeasured;        // their loudest real spur, relative to their tone
    double aliasFloorDb = vhNotMeasured;       // where neither found one: the highest floor their spurs lie
                                               // under (spurFloorDb)
    double aliasToneHz = 0.0;
    double aliasSpurHz = 0.0;
    int worstSpurBin = 0;
    double spurAboveLocalFloorDb = 0.0;        // worst spur's height over the bins around it
    double dcDb = vhNotMeasured;
    std::vector<double> harmonicLineDb;        // H2 up to H10 below Nyquist: the level a harmonic's bin must pass
                                               // to stand 12 dB above the noise around it
    double floorDb = vhNotMeasured;            // median of the non-harmonic bins, one bin's level
    double floorLimitDb = vhNotMeasured;       // the lowest median those bins resolve (medianBinFloorDb)
    double truePeakDb = vhNotMeasured;         // dBTP (8x interpolation)
    double cpuNsPerSample = 0.0;               // 0 when not timed
    juce::String cpuNote;                      // empty, or why cpuNsPerSample rests on few blocks
    int latencySamples = 0;
    double instabilityDb = -1.0;               // change between two analysis windows; -1 when not compared
    bool unstable = false;                     // the output moves while the tone is steady
    double settleSeconds = 0.0;                // > 0 when an adaptive plug-in had to settle first
    juce::String channel { "left" };
    int precisionBits = 32;

    /** The harmonics that harmonicLineDb and the harmonic lists reach. */
    static constexpr int highestListedHarmonic = 10;

    /** The lowest THD this reading resolves: the tone's floor at its precision, or the noise's
        limit when no harmonic stood above the noise, whichever is higher. */
    double thdFloorDb() const { return ::thdFloorDb (thdNoiseLimitDb, precisionBits); }

    /** THD was read, but its harmonic bins hold no more than the rounding of the tone or the noise
        around them: it lies below thdFloorDb, and no number of it is a reading. */
    bool thdBelowFloor() const { return ::thdBelowFloor (thdDb, thdNoiseLimitDb, precisionBits); }

    /** The same for the other channel's THD. */
    double otherChannelThdFloorDb() const { return ::thdFloorDb (otherChannelThdNoiseLimitDb, precisionBits); }
    bool otherChannelThdBelowFloor() const
    {
        return ::thdBelowFloor (otherChannelThdDb, otherChannelThdNoiseLimitDb, precisionBits);
    }

    /** The lowest level harmonic h (2 up) resolves: the height its bin must pass to stand clear of
        the noise around it, never under the tone's floor. */
    double harmonicFloorDb (int h) const
    {
        const double toneFloor = vhfloor::toneFloorDb (precisionBits);
        const auto line = (size_t) (h - 2);
        return h >= 2 && line < harmonicLineDb.size() ? std::max (toneFloor, harmonicLineDb[line]) : toneFloor;
    }

    /** Harmonic h's bin holds no more than the noise around it or the tone's rounding: no number of
        it is a reading. */
    bool harmonicBelowFloor (int h) const
    {
        const auto bin = (size_t) h * (size_t) std::max (0, fundamentalBin);
        return h >= 2 && fundamentalBin > 0 && bin < spectrumDb.size() && ! (spectrumDb[bin] > harmonicFloorDb (h));
    }

    /** The worst spur stands clear of the noise: spurAboveNoiseDb above the floor and above its
        neighbours. */
    bool spurIsReal() const
    {
        return worstSpurDb > floorDb + vhfloor::spurAboveNoiseDb && spurAboveLocalFloorDb > vhfloor::spurAboveNoiseDb;
    }

    /** A frequency lies within 5 % of the tone: a peak there is the level or pitch moving (a
        compressor riding the gain, a modulation), not aliasing, which folds in from the top. */
    bool nearTone (double hz) const { return std::abs (hz - frequency) < 0.05 * frequency; }

    /** The worst spur lies within 5 % of the tone (nearTone). */
    bool spurNearTone() const { return worstSpurBin > 0 && nearTone (worstSpurBin * binHz); }

    /** The worst spur is aliasing: it stands clear of the noise and lies away from the tone. */
    bool spurIsAliasing() const { return spurIsReal() && ! spurNearTone(); }

    /** The lowest spur this reading resolves: the height the worst spur must pass to stand clear of
        the noise (spurIsReal), never under the tone's floor. */
    double spurFloorDb() const
    {
        const double noiseDb = std::max (floorDb, worstSpurDb - spurAboveLocalFloorDb);
        return std::max (vhfloor::toneFloorDb (precisionBits), noiseDb + vhfloor::spurAboveNoiseDb);
    }

    /** The worst spur is noise or the tone's rounding: no number of it is a reading. */
    bool spurBelowFloor() const
    {
        return vhIsMeasured (worstSpurDb) && ! (spurIsReal() && worstSpurDb > vhfloor::toneFloorDb (precisionBits));
    }

    /** The high notes ran, and neither found a spur that stands clear of the noise: aliasFloorDb
        holds what their aliasing lies below. */
    bool aliasBelowFloor() const { return aliasMeasured && ! vhIsMeasured (aliasSpurDb) && vhIsMeasured (aliasFloorDb); }
};
