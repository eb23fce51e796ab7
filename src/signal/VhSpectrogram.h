#pragma once

#include <vector>

/** A time-frequency grid of levels in dB: frame j and row r at index j + r * frames. */
struct VhSpectrogram
{
    int frames = 0;
    int rows = 0;
    std::vector<float> db;  // rows * frames values, -200 where nothing was measured
    float minDb = 0.0f;     // minimum of the values written (starts at 0)
    float maxDb = -200.0f;  // maximum of the values written
};

/** Blackman-windowed 2048-point spectra of `frames` frames spread evenly over the samples, each
    read at `rows` linearly spaced frequencies from lowHz to highHz through a cubic spline over
    the bins. At least 1 frame and 2 rows; an empty input gives the grid at -200 dB. */
VhSpectrogram timeFrequencySpectra (const std::vector<double>& samples, double sampleRate,
                                    int frames, int rows, double lowHz, double highHz);
