#pragma once

#include <vector>

// Test signals that repeat exactly every `length` samples, so that one period of a plug-in's
// steady output divided by one period of the input gives its transfer function without windowing.

/** Flat-magnitude, random-phase noise (fixed seed): every bin but DC and length/2 at equal
    magnitude, scaled so that the largest sample equals `peak`. */
std::vector<float> makePeriodicNoise (int length, double peak);

/** A music-like periodic signal: pink-tilted noise plus four decaying tone partials, restarting
    about every two seconds; the largest sample equals `peak`. */
std::vector<float> makeCurveStimulus (int length, double peak, double sampleRate);
