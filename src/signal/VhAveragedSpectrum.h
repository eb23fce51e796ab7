#pragma once

#include <vector>

// Power spectra of real signals read through a Hann window, and the band readings taken from
// them. A spectrum of an n-point transform holds n / 2 + 1 bins of re^2 + im^2 (the end bins are
// not halved), so bin k lies at k x rate / n.

/** n doubles w[i] = 0.5 (1 - cos (2 pi i / (n - 1))); empty for n of 0 or less. */
std::vector<double> hannWindow (int n);

/** The n samples of signal from start (zero outside the signal) times the window, as the
    n / 2 + 1 powers of their transform. n is a power of two and the window holds n values. */
std::vector<double> framePowerSpectrum (const std::vector<float>& signal, long long start, int n,
                                        const std::vector<double>& window);

/** The mean of the 8192-point Hann-windowed frame spectra (hop 2048) that lie wholly between
    fromSeconds and toSeconds: 4097 values, all zero when no frame fits. */
std::vector<double> averagedPowerSpectrum (const std::vector<float>& signal, double sampleRate,
                                           double fromSeconds, double toSeconds);

/** The sum of a spectrum over the bins floor (fromHz / W) .. ceil (toHz / W), W the bin width,
    kept between bin 1 and the last bin. */
double bandPowerSum (const std::vector<double>& spectrum, double sampleRate, double fromHz, double toHz);

/** A triangular-weighted mean of the spectrum around the fractional bin centreBin, over at least
    1.5 bins either side, times twice halfWidth (bins): the band power of a smooth spectrum over
    centreBin +- halfWidth. 0 when no bin gets a positive weight. */
double triangularBandPower (const std::vector<double>& spectrum, double centreBin, double halfWidth);
