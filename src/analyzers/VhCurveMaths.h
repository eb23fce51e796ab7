#pragma once

#include "signal/VhCurveResult.h"
#include "signal/VhFft.h"

#include <vector>

// The spectral arithmetic of the response analyzer that is not shared with the live view.

/** The smallest power of two >= n (1 for n <= 1). */
int nextPowerOfTwo (int n);


struct VhPeriodicTransfer
{
    VhComplexSpectrum h; // P/2 + 1 bins, the reported latency put back in
    VhComplexSpectrum x; // stimulus spectrum (P/2 + 1 bins), advanced by the latency
    VhComplexSpectrum y; // capture spectrum (P/2 + 1 bins)
};

/** The transfer function of one steady period: capture against stimulus, with the latency
    (samples, taken modulo the period) put back into the response. */
VhPeriodicTransfer transferFunction (const std::vector<float>& stimulus, const std::vector<float>& capture,
                                     int period, int latency);

/** The stimulus's spectrum as transferFunction takes it (its x): a caller that reads several
    captures of one stimulus takes it once. */
VhComplexSpectrum stimulusSpectrum (const std::vector<float>& stimulus, int period, int latency);

/** transferFunction's h of a capture against a stimulus whose spectrum x is known, worked out in
    the capture spectrum's own storage. */
VhComplexSpectrum transferAgainst (const VhComplexSpectrum& x, const std::vector<float>& capture, int period);

/** The energy of a half spectrum in each third-octave band, 63 Hz up to 0.4 x the rate (0 for a
    band of no bins): a caller that compares one spectrum with several takes its energies once. */
std::vector<double> bandEnergies (const VhComplexSpectrum& spectrum, int period, double sampleRate);

/** Largest third-octave level difference (dB) between two half spectra, from their bandEnergies
    (of one period and rate); 0 when no band has energy in both. */
double bandDifferenceDb (const std::vector<double>& a, const std::vector<double>& b);

/** Largest |y - fitted line| of a least-squares line through (x, y); 0 for fewer than 3 points. */
double lineFitMaxDeviation (const std::vector<double>& x, const std::vector<double>& y);

/** Keeps the impulse response of a transfer function (bins 0..n/2) from peak - (latency + 1024)
    to peak + (latency + 8192), modulo n, with 512-sample raised-cosine edges, and returns the
    half spectrum (bins 0..n/2) of what is kept. A caller that needs the transfer no more moves it
    in: the transform then works in its storage instead of a copy. */
VhComplexSpectrum gateAroundPeak (VhComplexSpectrum transfer, int n, int peak, int latency);

/** Sets the phase character and its two deviations from the magnitudes (size/2 + 1 values of a
    size-point spectrum) and the result's curve; nothing is set for a flat response. */
void classifyPhase (VhCurveResult& result, const std::vector<double>& magnitudes, int size);
