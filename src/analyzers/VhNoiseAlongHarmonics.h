#pragma once

#include <vector>

/** noiseAroundBin (magnitudes, k, h k) for every harmonic h k of the tone's bin k (h >= 2) below
    the spectrum's end, in order, into noise (one per harmonic, H2 first). Each median is read
    from the bins afresh, bracketed by a median before it (upperMedianOfBins): that costs less
    than keeping the bins that neighbouring harmonics' windows share in order as the window moves
    up. */
void noiseAlongHarmonics (const std::vector<double>& magnitudes, int toneBin, std::vector<double>& noise);
