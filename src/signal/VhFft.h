#pragma once

#include "signal/VhAlignedAllocator.h"

#include <algorithm>
#include <complex>
#include <span>
#include <vector>

/** A complex spectrum (or complex signal) of N points; N is a power of two. Its storage starts on
    a cache line: a transform in it, in place or into it, runs up to a quarter slower where it only
    starts on the 16 bytes that the plain allocation promises. */
using VhComplexSpectrum = std::vector<std::complex<double>, VhAlignedAllocator<std::complex<double>, 64>>;

// Discrete Fourier transforms, unscaled in the forward direction. Sizes are powers of two; the
// transforms of one size share a plan made once, and may run on several threads at once.

/** Forward transform in place, no scaling. A vector of fewer than 2 elements, or of a size that
    is not a power of two, is left alone. The inverse transform is the forward transform of the
    complex conjugate (up to conjugation and a factor N). */
void fftInPlace (VhComplexSpectrum& spectrum);

/** Bins 0..size/2 of the transform of real samples: the first count samples, zero-padded to size
    points (size a power of two, at least 2; samples beyond size are ignored). No scaling. */
VhComplexSpectrum realHalfSpectrum (const double* samples, std::size_t count, int size);

/** The same into the caller's half, resized to size/2 + 1 bins: a caller that transforms again
    and again keeps one spectrum's storage instead of a fresh one per transform. */
void realHalfSpectrum (const double* samples, std::size_t count, int size, VhComplexSpectrum& half);

/** The same for single-precision samples, each widened to double. */
void realHalfSpectrum (const float* samples, std::size_t count, int size, VhComplexSpectrum& half);

/** Bins 0..size/2 of the transform of size real samples (size a power of two, at least 2), taken
    from the samples into half (resized to size/2 + 1 bins), which leaves the samples as they are,
    at any size: zeros for a size that is not a transform size. No scaling. The library makes a
    plan's tables of factors (sines and cosines) when the process first takes the transform; with
    a long transform in place, the inverse into samples of their own (unscaledInverseHalfSpectrum)
    of the same size takes tables of its own, while with this one the library can share them
    between the two (at 131072 points it works out half as many). For a process that takes only a
    few long transforms, making those tables costs more than the transforms in place save. */
void realHalfSpectrumApart (const double* samples, int size, VhComplexSpectrum& half);

/** The n real samples whose transform is the conjugate-symmetric spectrum with bins 0..n/2 given
    by half (the imaginary parts of bins 0 and n/2 are ignored), divided by n: the inverse of
    realHalfSpectrum. n is a power of two, at least 2. */
std::vector<double> inverseHalfSpectrum (int n, VhComplexSpectrum half);

/** The same into the caller's samples, resized to n; half serves as the transform's scratch and
    holds no spectrum afterwards. */
void inverseHalfSpectrum (int n, VhComplexSpectrum& half, std::vector<double>& samples);

/** n times the samples inverseHalfSpectrum gives, for a caller that would multiply them back by
    n: the transform's output as it is, without the division. Zeros for a size that is not a
    transform size. half serves as the transform's scratch, as above. */
void unscaledInverseHalfSpectrum (int n, VhComplexSpectrum& half, std::vector<double>& samples);

// The same pair in place, for long signals where a second buffer of the signal's size costs
// about as much as the transform: n + 2 doubles hold either n samples or bins 0..n/2.

/** Turns the first n samples of buffer (zero-padded to n; samples beyond n are dropped) into
    bins 0..n/2 of their transform, unscaled, read through halfSpectrumBins. */
void toHalfSpectrumInPlace (std::vector<double>& buffer, int n);

/** Turns bins 0..n/2 in buffer (as toHalfSpectrumInPlace leaves them) back into the n real
    samples whose transform they are, divided by n, and shortens buffer to those n samples. */
void fromHalfSpectrumInPlace (std::vector<double>& buffer, int n);

/** The bins held by a buffer in spectrum form: buffer.size() / 2 complex values in place. */
std::span<std::complex<double>> halfSpectrumBins (std::vector<double>& buffer);

// The same in a half spectrum's own storage: its n/2 + 1 bins are n + 2 doubles, which hold the n
// samples first. In place the library takes other ways than into a second array, for long signals
// in a half to three quarters of the time, and rounds differently: the bins and samples hold
// within twelve digits of the other transforms', not to the bit.

/** The n doubles of half's storage that hold the samples of an in-place transform, half resized
    to n/2 + 1 bins (bins the resize adds are zeros). A caller writes its samples there and turns
    them into bins with toHalfSpectrumInPlace. */
std::span<double> halfSpectrumSamples (VhComplexSpectrum& half, int n);

/** Turns the n samples in half's storage into bins 0..n/2 of their transform, unscaled. Zeros
    for a size that is not a transform size. */
void toHalfSpectrumInPlace (VhComplexSpectrum& half, int n);

/** Makes the plans that half spectra of n points take (n a transform size): the forward and the
    inverse transform in a spectrum's own storage and, when inverseApart is set, the inverse into
    samples of their own (inverseHalfSpectrum). A plan keeps tables of about a spectrum's size for
    the rest of the process; a caller about to take several long spectra makes them first, so that
    they lie below those buffers in the heap instead of between them, where they would split the
    space a freed spectrum leaves for the next. Plans already made are left as they are. */
void prepareHalfSpectrumTransforms (int n, bool inverseApart);

/** realHalfSpectrum of single-precision samples, widened into half's storage and transformed there. */
void realHalfSpectrumInPlace (const float* samples, std::size_t count, int size, VhComplexSpectrum& half);

/** Turns bins 0..n/2 in half (the imaginary values of bins 0 and n/2 ignored) into n times the n
    real samples whose transform they are, as unscaledInverseHalfSpectrum gives them, in half's
    storage; returns those samples. Zeros for a size that is not a transform size. */
std::span<const double> unscaledInverseHalfSpectrumInPlace (int n, VhComplexSpectrum& half);

/** |X[k]| for k = 0 .. N/2 of the real samples (N = samples.size(), a power of two), unwindowed
    and unscaled: a sine of amplitude A at an exact bin reads A * N / 2. */
std::vector<double> magnitudeSpectrum (const std::vector<double>& samples);

/** The same for the n samples from samples onwards, read where they lie. */
std::vector<double> magnitudeSpectrum (const double* samples, std::size_t n);

/** Bins 0..size/2 of the transform of real samples cut or zero-padded to size points. */
template <typename Sample>
VhComplexSpectrum zeroPaddedHalfSpectrum (const std::vector<Sample>& samples, int size)
{
    VhComplexSpectrum half;
    realHalfSpectrum (samples.data(), samples.size(), size, half);
    return half;
}

/** n times the circular cross-correlation r[lag] = sum over i of a[i] b[(i + lag) mod n] of two
    real signals given by their half spectra A and B (bins 0..n/2): the unscaled inverse
    transform of conj(A) B. */
std::vector<double> circularCorrelation (const VhComplexSpectrum& a, const VhComplexSpectrum& b, int n);

/** The same into the caller's r, resized to n: a caller that correlates again and again keeps
    one result's storage instead of clearing a fresh one per correlation. */
void circularCorrelation (const VhComplexSpectrum& a, const VhComplexSpectrum& b, int n, std::vector<double>& r);
