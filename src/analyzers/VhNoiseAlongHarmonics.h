#pragma once

#include <vector>

/** noiseAroundBin (magnitudes, k, h k) for every harmonic h k of the tone's bin k (h >= 2) below
    the spectrum's end, in order, into noise (one per harmonic, H2 first). The windows of
    neighbouring harmonics of a low tone share most of their bins, so those bins are kept in order
    as the window moves up, and each median is read from them at its rank: the same value as the
    median read afresh. */
void noiseAlongHarmonics (const std::vector<double>& magnitudes, int toneBin, std::vector<double>& noise);
