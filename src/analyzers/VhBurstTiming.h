#pragma once

#include "signal/VhDynamicsResult.h"

#include <vector>

/** Where the burst sits in the envelopes: bins of binLength samples, the burst from bin b0 to
    bin e (both from the start of the measured stretch). */
struct VhBurstBins
{
    int binLength = 1;
    int baselineSamples = 0;   // measured low-level stretch before the burst
    int burstSamples = 0;
    double sampleRate = 48000.0;
    bool viaSidechain = false; // the gain is the output alone (the main tone is constant)
};

/** Fills the burst curves of the result from the input and output envelopes (linear, one value
    per bin) and, when the burst reduces the gain by more than 1 dB and the reduction settles
    before the burst ends, the attack and release times (the 63 % and 37 % crossings of the
    steady reduction, counted from the burst's edges at the output). A time not taken stays -1
    and its ...Unmeasured text says why: too little reduction, still moving at the burst's end,
    moved before the edge (a look-ahead), or no crossing within the stretch measured. */
void readBurstTiming (const std::vector<double>& inputEnvelope, const std::vector<double>& outputEnvelope,
                      const VhBurstBins& bins, VhDynamicsResult& result);
