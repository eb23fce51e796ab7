#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** RMS of the first n samples (all of them when there are fewer); 0 when there are none. */
double rmsOfFirst (const std::vector<float>& samples, size_t n);

/** RMS of the values; 0 when there are none. */
double rmsOf (const std::vector<double>& values);

/** RMS of a - b over a's length (b's missing values count as 0); 0 when a is empty. */
double rmsOfDifference (const std::vector<double>& a, const std::vector<double>& b);

/** The mean of length / 512 periods of 512 samples that end before `end`, binned by absolute
    index (sample i goes to bin i mod 512), so averages taken at different ends line up with a
    signal whose period divides 512. Before sample 0 nothing is added. */
std::vector<double> averagePeriod (const std::vector<float>& samples, int end, int length);

/** A fourth-order high-pass: two second-order Butterworth sections in series (each 3.01 dB down
    at cutoff), computed in double precision from a zero state. */
std::vector<float> highPass4 (const std::vector<float>& samples, double rate, double cutoff);

/** A sample rate in kilohertz with at most one decimal: "44.1 kHz", "48 kHz". */
juce::String formatKhz (double rate);

/** " (i of n)", the count in a stage text. */
juce::String countText (int i, int n);
