#pragma once

#include "signal/VhHalfSpectrum.h"

#include <numeric>
#include <vector>

namespace testsupport
{
/** The unwrapped phase at every bin 0 .. fftSize/2, read as a caller reads a few of them. */
inline std::vector<double> everyBinPhase (const VhComplexSpectrum& half, int fftSize, double delaySamples,
                                          const std::vector<double>* knownAngles = nullptr,
                                          const std::vector<double>* knownMagnitudes = nullptr)
{
    std::vector<size_t> bins ((size_t) fftSize / 2 + 1);
    std::iota (bins.begin(), bins.end(), size_t { 0 });
    return unwrappedPhaseAt (half, fftSize, delaySamples, bins, knownAngles, knownMagnitudes);
}
} // namespace testsupport
