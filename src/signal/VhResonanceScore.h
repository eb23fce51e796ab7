#pragma once

#include "core/VhNotMeasured.h"

#include <array>

/** How a plug-in treated the resonance test: every reading is output minus input in power, dB
    (negative: taken down). An unmeasured scorecard holds vhNotMeasured in every reading. */
struct VhResonanceScore
{
    bool measured = false;
    std::array<double, 3> plantedDb { vhNotMeasured, vhNotMeasured, vhNotMeasured }; // 350, 2500, 6300 Hz, 5..13 s
    double plantedTogetherDb = vhNotMeasured;     // the three bands summed
    double lateDb = vhNotMeasured;                // the 1250 Hz resonance, 10..13 s
    double reactsInMs = vhNotMeasured;            // after 8 s until the 1250 Hz cut is within 3 dB of its depth; not measured when it never cuts 3 dB
    double restDb = vhNotMeasured;                // third-octave bands away from the resonances, 5..13 s
    double restWorstBandDb = vhNotMeasured;       // the band of the rest that changed most (sign kept)
    double precisionDb = vhNotMeasured;           // restDb - plantedTogetherDb
    double holdsDb = vhNotMeasured;               // mean standard deviation of the planted cuts over time
    double plainNoiseDb = vhNotMeasured;          // all third-octave bands, 1..3 s
    double plainNoiseWorstBandDb = vhNotMeasured; // the band that changed most there
    double loneNoteDb = vhNotMeasured;            // the 440 Hz note, 14..16 s
    double movingDb = vhNotMeasured;              // the gliding resonance followed in frequency, 16.5..20 s
};
