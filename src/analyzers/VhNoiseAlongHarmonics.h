#pragma once

#include <functional>
#include <vector>

/** Whether a reading along the harmonics ends at a harmonic, given its bin and the noise around it. */
using VhHarmonicNoiseStop = std::function<bool (int bin, double noise)>;

/** noiseAroundBin (magnitudes, k, h k) for every harmonic h k of the tone's bin k (h >= 2) below
    the spectrum's end, in order, into noise (one per harmonic, H2 first); with a stop test, up to
    the first harmonic for which it holds. Each median is read from the bins afresh, bracketed by a
    median before it (upperMedianOfBins): that costs less than keeping the bins that neighbouring
    harmonics' windows share in order as the window moves up. */
void noiseAlongHarmonics (const std::vector<double>& magnitudes, int toneBin, std::vector<double>& noise,
                          const VhHarmonicNoiseStop& stop = {});
