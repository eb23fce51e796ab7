#pragma once

#include "signal/VhFft.h"

#include <cstdint>
#include <functional>
#include <memory>

/** The minimum phase (radians, bins 0 .. N/2) of a magnitude response given at bins 0 .. N/2,
    by the folded real cepstrum. Magnitudes are floored at max(1e-12, largest) * relativeFloor
    before the logarithm. */
std::vector<double> minimumPhaseFromMagnitude (const std::vector<double>& magnitudes, int n, double relativeFloor);

/** Unit phasors of the excess (all-pass) phase of a spectrum at its usable bins, 0 elsewhere:
    bins 0 .. N/2 of a spectrum given at (at least) bins 0 .. N/2.
    A bin 0 < k < N/2 is usable when it lies within 60 dB of the spectrum's peak; DC and N/2 never
    are. Usable bins have magnitude 1, so |E[k]| >= 0.5 tells them apart. When angles is given it
    receives, at bins 0 .. N/2, the spectrum's own phase (anglesOf, within two units in the last place
    of atan2) at the usable bins and NaN elsewhere, for a caller that reads the phase of the same
    spectrum again; magnitudes, when given, receives
    |spectrum| at bins 0 .. N/2 for one that reads its magnitudes again. */
VhComplexSpectrum excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, std::vector<double>* angles = nullptr,
                                       std::vector<double>* magnitudes = nullptr);

/** The same into the caller's excess, resized to N/2 + 1 bins: a caller that reads the excess phase
    of one long spectrum after another keeps one spectrum's storage. */
void excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, VhComplexSpectrum& excess, std::vector<double>* angles,
                          std::vector<double>* magnitudes);

/** The points an excess phase's delay line is fitted through: its usable bins among bins
    1 .. candidates, with their angles (anglesOf its bins), as excessPhaseDelayInPlace reads them. */
struct VhExcessPhasePoints
{
    std::size_t candidates = 0;
    std::vector<std::uint64_t> binWords;   // a bit for each usable bin, bin b at bit b % 64 of word b / 64
    std::unique_ptr<double[]> angles;      // the usable bins' angles in order of the bins: count of them
    std::size_t count = 0;
    double sumCC = 0.0;                    // the usable bins' squares, summed in order of the bins
};

/** The same for a caller that holds the spectrum's magnitudes at bins 0 .. N/2 already (as
    binMagnitudes takes them) and the largest of those at bins 1 .. N/2 - 1 (largestOf them, least
    0): a caller that works the spectrum out a stretch at a time takes them while each stretch is in
    the cache. When points is given it receives the excess phase's points for its delay line, read
    while each stretch of the excess phase is in the cache, up to 0.6 times the highest bin that may
    be usable, and none where the delay line is not read (see excessPhaseDelayInPlace). */
void excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, const std::vector<double>& magnitudes, double largestInside,
                          VhComplexSpectrum& excess, std::vector<double>* angles, VhExcessPhasePoints* points = nullptr);

/** Fractional index of the largest magnitude of the inverse transform of the conjugate-symmetric
    spectrum given by its bins 0 .. N/2 among
    indices 0 .. searchLength - 1, refined by a parabola through its neighbours. When inverted
    is given it tells whether that peak is strongly negative. */
double impulsePeak (const VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted = nullptr);

/** Bin k of a half spectrum, for a reader that does not keep the spectrum. */
using VhSpectrumBins = std::function<std::complex<double> (int k)>;

/** The same for a spectrum the caller no longer needs: the transform works in spectrum's storage
    instead of a copy, and leaves no spectrum there. The polarity is told when inverted and
    binsAsGiven (the spectrum's bins as they were, asked for only when the peak is negative) are
    both given. */
double impulsePeakInPlace (VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted = nullptr,
                           const VhSpectrumBins& binsAsGiven = {});

/** The same, the polarity told from magnitudeSum, which gives what the spectrum held before the
    transform (asked for only when the peak is negative): |X| of its bins 0 and n/2, then 2 |X| of
    each bin 1 .. n/2 - 1 in turn, added in that order. */
double impulsePeakInPlace (VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted,
                           const std::function<double()>& magnitudeSum);

/** Delay in samples read from an excess-phase spectrum: the impulse peak, refined by the slope
    of the phase when the usable band is wide and the phase lies on a straight line. The impulse
    is worked out in a copy of the spectrum. */
double excessPhaseDelay (const VhComplexSpectrum& excessPhase, int n, int searchLength);

/** The same for an excess phase (bins 0 .. N/2) the caller no longer needs: its bins are read
    first, then the impulse is worked out in its storage, which holds no spectrum afterwards.
    gathered, when given, holds the excess phase's points as excessPhaseSpectrum gathered them:
    they are read instead of its bins where they are the points the line is fitted through, and
    their angles are used up. */
double excessPhaseDelayInPlace (VhComplexSpectrum& excessPhase, int n, int searchLength, VhExcessPhasePoints* gathered = nullptr);

/** Whether bin k of an excess-phase spectrum carries a phase. Its bins are 0 or unit phasors, so
    the squared magnitude tells them apart as well as the magnitude, without a hypot per bin. */
inline bool isUsableBin (const VhComplexSpectrum& excessPhase, int k)
{
    return std::norm (excessPhase[(size_t) k]) >= 0.25;
}
