#pragma once

#include <algorithm>
#include <complex>
#include <vector>

/** A complex spectrum (or complex signal) of N points; N is a power of two. */
using VhComplexSpectrum = std::vector<std::complex<double>>;

/** Forward FFT in place: iterative radix-2 decimation in time, no scaling. The size must be a
    power of two; a vector of fewer than 2 elements (or of any other size) is left alone. The inverse transform is the
    forward transform of the complex conjugate (up to conjugation and a factor N). */
void fftInPlace (VhComplexSpectrum& spectrum);

/** |X[k]| for k = 0 .. N/2 of the real samples (N = samples.size(), a power of two), unwindowed
    and unscaled: a sine of amplitude A at an exact bin reads A * N / 2. */
std::vector<double> magnitudeSpectrum (const std::vector<double>& samples);

/** The FFT of real samples cut or zero-padded to size points (a power of two). */
template <typename Sample>
VhComplexSpectrum zeroPaddedSpectrum (const std::vector<Sample>& samples, int size)
{
    VhComplexSpectrum spectrum ((size_t) size);
    std::copy_n (samples.begin(), std::min (samples.size(), (size_t) size), spectrum.begin());
    fftInPlace (spectrum);
    return spectrum;
}
