/*
 * Compares the averaged spectra of a signal before and after processing over the same stretch of
 * time. Both are read at the same log-spaced points with the same band and scaling, so the two
 * curves can be compared point by point.
 */
#include "signal/VhSpectrumBeforeAfter.h"

#include "signal/VhAveragedSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numeric>

VhSpectrumBeforeAfter spectrumBeforeAfter (const std::vector<float>& input, const std::vector<float>& output,
                                           double sampleRate, double fromSeconds, double toSeconds)
{
    constexpr int points = 400;
    constexpr int transformSize = 8192;
    const auto before = averagedPowerSpectrum (input, sampleRate, fromSeconds, toSeconds);
    const auto after = averagedPowerSpectrum (output, sampleRate, fromSeconds, toSeconds);

    // A sine of amplitude a peaks at (a x window sum / 2)^2 in a Hann-windowed frame.
    const auto window = hannWindow (transformSize);
    const double windowSum = std::accumulate (window.begin(), window.end(), 0.0);
    // The inverse of (window sum / 2)^2: a peak from amplitude 1 becomes 0 dB, one from 0.5 about
    // -6 dB.
    const double toSinePower = 4.0 / (windowSum * windowSum);
    const auto levelDb = [toSinePower] (double power)
    { return (float) (10.0 * std::log10 (std::max (power * toSinePower, 1e-30))); };

    // 20 kHz at a 48 kHz rate, but 14.4 kHz at 32 kHz, which stays below half the rate.
    const double topHz = std::min (0.45 * sampleRate, 20000.0);
    const double binWidth = sampleRate / transformSize;
    VhSpectrumBeforeAfter spectra;
    for (int i = 0; i < points; ++i)
    {
        const double hz = 20.0 * std::pow (topHz / 20.0, i / (double) (points - 1));
        const double centreBin = hz / binWidth;
        // A 48th of an octave expressed in bins, so it widens with frequency: at 48 kHz about 0.05
        // bins at 20 Hz and 2.5 at 1 kHz.
        const double halfWidth = (std::pow (2.0, 1.0 / 48.0) - 1.0) * centreBin;
        spectra.hz.push_back ((float) hz);
        spectra.beforeDb.push_back (levelDb (triangularBandPower (before, centreBin, halfWidth)));
        spectra.afterDb.push_back (levelDb (triangularBandPower (after, centreBin, halfWidth)));
    }
    return spectra;
}
