#pragma once

#include <limits>
#include <vector>

// Reading reverb times from the energy of an impulse response (its squared samples).

/** What the decay analysis of one energy curve found. Times stay NaN where the curve does not
    reach the levels they need. */
struct VhDecayAnalysis
{
    bool ok = false;
    double noiseFloorDb = 0.0;      // the last 10 % re the loudest 20 ms block
    double truncationSeconds = 0.0; // where the fitted decay line meets the noise
    bool stillDecaying = false;     // the end was still falling: no noise was subtracted
    double edtSeconds = std::numeric_limits<double>::quiet_NaN();
    double t20Seconds = std::numeric_limits<double>::quiet_NaN();
    double t30Seconds = std::numeric_limits<double>::quiet_NaN();
    std::vector<float> curve;       // noise-compensated Schroeder curve, 1 ms steps, dB re its start
};

/** The decay analysis of energy that starts at the response's onset: a line fitted to the 20 ms
    block levels from the loudest block down to 10 dB above the noise (or, for echoes further
    apart than a block, to the echoes' peaks down to there), the backward integral of the energy
    less the noise up to where that line meets the noise (plus the line's own energy beyond it),
    and EDT, T20 and T30 from that curve. The noise is taken as at least 120 dB below the loudest
    block. Not ok when the energy is shorter than 400 ms, silent, or falls above the noise for
    fewer than 4 blocks or echoes. */
VhDecayAnalysis analyseDecay (const std::vector<double>& energy, double sampleRate);

/** Least-squares slope (dB per second) of a decay curve sampled every `step` seconds, between
    the first points at or below fromDb and toDb; NaN when it never reaches toDb or fewer than 3
    points lie between. */
double decaySlope (const std::vector<float>& curve, double step, double fromDb, double toDb);

/** The octave band centres 125 Hz .. 8 kHz whose upper edge (centre x sqrt 2) lies within
    0.45 x sampleRate. */
std::vector<double> octaveBandCentres (double sampleRate);

/** A band's weight at a frequency: 1 within 0.35 octave of the centre, 0 from 0.65 octave on,
    cosine-squared between; 0 at 0 Hz. */
double octaveBandWeight (double frequencyHz, double centreHz);
