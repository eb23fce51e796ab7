#pragma once

#include <vector>

/** One frame's pitch: frequency in Hz and confidence up to 1; (0, 0) when no pitch was found. */
struct VhPitchEstimate
{
    double frequency = 0.0;
    double confidence = 0.0;
};

/** The band a frame's pitch is searched in. */
struct VhPitchRange
{
    double lowestHz = 60.0;
    double highestHz = 1300.0;
};

/** The YIN estimate of the 40 ms window centred at sample `centre`: the first clear dip of the
    normalised difference, moved up to a sub-multiple of its lag when that period correlates
    almost as well (YIN's octave-low error), then refined to a fraction of a sample by the best
    correlation near it. (0, 0) when the window and the longest lag do not fit inside the signal
    (its start must be at least sample 1) or the difference has no dip. */
VhPitchEstimate yinPitch (const std::vector<float>& signal, double sampleRate, long centre, VhPitchRange range = {});

/** The normalised correlation, -1 .. 1, of the `length` samples from `start` with the signal
    `lag` samples later (a fractional lag reads between samples by a Catmull-Rom cubic); 0 when
    either part has no energy. Samples outside the signal read 0. */
double periodicityAt (const std::vector<float>& signal, long start, int length, double lag);
