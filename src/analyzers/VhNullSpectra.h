#pragma once

#include "signal/VhNullResult.h"

#include <array>
#include <complex>
#include <vector>

/** Averaged spectra of two signals over 8192-point Hann-windowed segments with 50 % overlap:
    the two power spectra and the cross spectrum conj(X) x Y, bins 0 .. 4096. */
struct VhCrossSpectra
{
    std::vector<double> powerX;
    std::vector<double> powerY;
    std::vector<std::complex<double>> cross;
    int segments = 0;
    int fftSize = 8192;
};

/** Sums the power and cross spectra of x and y over every whole segment of the shorter one. */
VhCrossSpectra crossSpectra (const std::vector<float>& x, const std::vector<float>& y);

/** The cross spectra of x with each of two signals, x's segments transformed once for both. */
std::array<VhCrossSpectra, 2> crossSpectra (const std::vector<float>& x, const std::vector<float>& y1,
                                            const std::vector<float>& y2);

/** What a null comparison reads from the two aligned outputs a and b: their cross spectra and
    each one's display power (the sums averagedSpectrumDb averages). */
struct VhOutputSpectra
{
    VhCrossSpectra ab;
    std::vector<double> powerA, powerB;
    int segmentsA = 0, segmentsB = 0;
};

/** The output spectra of a and b, each segment of each transformed once for all of them. */
VhOutputSpectra outputSpectra (const std::vector<float>& a, const std::vector<float>& b);

/** The same, together with the cross spectra of the input signal with a and with b (as the
    three-signal crossSpectra gives them), for outputs that need no further alignment. */
VhOutputSpectra outputSpectra (const std::vector<float>& signal, const std::vector<float>& a,
                               const std::vector<float>& b, std::array<VhCrossSpectra, 2>& againstSignal);

/** With x the input signal and y a plug-in's aligned output: how much of the output's power
    (20 Hz .. 0.49 x rate) is not coherent with the input, in dB; vhNotMeasured when nothing qualifies. */
double incoherentFractionDb (const VhCrossSpectra& spectra, double sampleRate);

/** The averaged magnitude spectrum of a signal, 4097 bins in dBFS (a full-scale sine on a bin
    reads about 0 dBFS); -200 everywhere when the signal holds no whole segment. */
std::vector<double> averagedSpectrumDb (const std::vector<float>& signal);

/** From the spectra of A's output a and B's output b and the gain g applied to B: the residual's
    split over 20 Hz .. 20 kHz into tone, phase and incoherent shares, the band null, and the
    third-octave band readings. Fills bandMeasured, bandNullDb, toneDiffDb, phaseDiffDb,
    distortionDiffDb, bestLinearNullDb, segments, windowSeconds and the five band lists. */
void compareSpectra (const VhCrossSpectra& ab, double g, double sampleRate, VhNullResult& result);

/** The display spectra of a, b (plus the result's gainMatchDb) and the residual on a 1024-point
    log grid from 20 Hz to 0.495 x the rate. */
void fillDisplaySpectra (const VhOutputSpectra& outputs, const std::vector<float>& residual, double sampleRate,
                         VhNullResult& result);
