#pragma once

#include "signal/VhMeasurementFloors.h"
#include "signal/VhResultHead.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    std::vector<float> thdNoiseLimitDb; // per point: when no harmonic stood 12 dB above the noise around it,
                                        // the THD of harmonics just at that height; NaN otherwise
    std::vector<float> thdnDb;          // per point: everything but the fundamental
    double otherChannelThdDb = vhNotMeasured; // largest THD of the channel not measured: of the points that
                                              // resolved it, or, where none did, of all
    double otherChannelThdNoiseLimitDb = vhNotMeasured; // where no point resolved it: the highest noise limit
    double otherChannelLevelDiffDb = 0.0;     // largest level difference between the channels
    std::vector<float> worstSpurDb;     // per point: largest non-harmonic bin re fundamental
    std::vector<float> spurLineDb;      // per point: the level that bin must pass to stand clear of the noise
                                        // around it (vhfloor::spurAboveNoiseDb); NaN where none was read
    std::array<std::vector<float>, 4> harmonicDb; // per point: H2, H3, H4, H5 re fundamental
    std::array<std::vector<float>, 4> harmonicLineDb; // per point: the level each must pass to stand 12 dB
                                                      // above the noise around it
    juce::String channel { "left" };
    int precisionBits = 32;

    /** The lowest THD point i resolves, and whether its THD lies below it (thdFloorDb, thdBelowFloor). */
    double thdFloorDbAt (size_t i) const { return thdFloorDb (noiseLimitAt (i), precisionBits); }
    bool thdBelowFloorAt (size_t i) const
    {
        return i < thdDb.size() && thdBelowFloor (thdDb[i], noiseLimitAt (i), precisionBits);
    }

    /** The lowest level harmonic H(2 + j) resolves at point i: the height it must pass to stand
        clear of the noise around it, never under the tone's floor; and whether it lies below. */
    double harmonicFloorDbAt (size_t j, size_t i) const
    {
        const double toneFloor = vhfloor::toneFloorDb (precisionBits);
        const auto& lines = harmonicLineDb[j];
        return i < lines.size() && std::isfinite (lines[i]) ? std::max (toneFloor, (double) lines[i]) : toneFloor;
    }
    bool harmonicBelowFloorAt (size_t j, size_t i) const
    {
        return i < harmonicDb[j].size() && std::isfinite (harmonicDb[j][i]) && ! (harmonicDb[j][i] > harmonicFloorDbAt (j, i));
    }

    /** The lowest spur point i resolves: the height its largest non-harmonic bin must pass to stand
        clear of the noise around it, never under the tone's floor; and whether that bin lies below
        it, which makes it noise, no spur. */
    double spurFloorDbAt (size_t i) const
    {
        const double toneFloor = vhfloor::toneFloorDb (precisionBits);
        return i < spurLineDb.size() && std::isfinite (spurLineDb[i]) ? std::max (toneFloor, (double) spurLineDb[i]) : toneFloor;
    }
    bool spurBelowFloorAt (size_t i) const
    {
        return i < worstSpurDb.size() && std::isfinite (worstSpurDb[i]) && ! (worstSpurDb[i] > spurFloorDbAt (i));
    }

    /** Point i's THD+N lies below the tone's own floor, the lowest this sweep resolves. */
    bool thdnBelowFloorAt (size_t i) const
    {
        return i < thdnDb.size() && isBelowFloor (thdnDb[i], vhfloor::toneFloorDb (precisionBits));
    }

    /** The other channel's THD lies below what its points resolved. */
    bool otherChannelThdBelowFloor() const
    {
        return thdBelowFloor (otherChannelThdDb, otherChannelThdNoiseLimitDb, precisionBits);
    }

private:
    double noiseLimitAt (size_t i) const
    {
        return i < thdNoiseLimitDb.size() && std::isfinite (thdNoiseLimitDb[i]) ? (double) thdNoiseLimitDb[i] : vhNotMeasured;
    }
};
