#pragma once

#include "core/VhNotMeasured.h"

#include <cstdint>
#include <vector>

// Measurement maths of the trust checks: alignment, level ratios, programme loudness, peaks and
// the self-noise spectrum.

/** The lag (0 .. 65535, with a parabolic fractional part) at which b matches a best; b delayed
    against a gives a positive lag. Both are cut or zero-padded to 131072 samples. */
double crossCorrelationPeak (const std::vector<double>& a, const std::vector<double>& b);

/** Centred mean over 2r + 1 samples, shortened at the edges. */
std::vector<double> movingAverage (const std::vector<double>& signal, int r);

/** 20 log10 of an amplitude, floored at -240 dB. */
double levelDbFromAmplitude (double amplitude);

/** 10 log10 (num / den); vhNotMeasured when den <= 1e-30 (nothing to compare with), -300 when num is
    below den x 1e-30. */
double ratioDb (double num, double den);

/** The height of a magnitude-spectrum peak at bin k, refined by a parabola through the dB values
    of its neighbours; the bin's own magnitude when k is no local maximum or lies at an edge. */
double interpolatedPeakMagnitude (const std::vector<double>& magnitudes, int k);

/** Ungated K-weighted loudness, in LUFS, of samples start .. end - 1 of a mono signal counted as
    both channels of a stereo one (the whole signal is filtered from a zero state); vhNotMeasured when
    the window is empty or silent. */
double kWeightedLoudness (const std::vector<double>& signal, double sampleRate, int64_t start, int64_t end);

/** Largest |x| over from .. to - 1 (clipped to the signal), in dBFS, floored at -240. */
double samplePeakDb (const std::vector<double>& signal, int64_t from, int64_t to);

/** The sample peak raised by the signal read a quarter, a half and three quarters of a sample
    later (four-times oversampling by interpolation), in dBTP, floored at -240. */
double truePeakDb (const std::vector<double>& signal, int64_t from, int64_t to);

/** The self-noise spectrum of a 65536-sample window: Hann window, one point per non-empty
    logarithmic band (513 bands from 20 Hz to half the sample rate), the loudest bin of each band,
    scaled so that a full-scale sine at a bin centre reads about 0 dBFS. */
void noiseSpectrum (const std::vector<double>& window, double sampleRate, std::vector<float>& hz,
                    std::vector<float>& db);
