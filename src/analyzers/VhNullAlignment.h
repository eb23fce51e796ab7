#pragma once

#include "signal/VhFft.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

/** A test signal's spectrum at the transform size for outputs of a given length (the power of two
    that holds them), taken once for every output compared with the signal. */
struct VhLagReference
{
    int size = 0;
    VhComplexSpectrum spectrum; // bins 0 .. size/2
};

VhLagReference lagReference (const std::vector<float>& signal, size_t outputLength);

/** The same into the caller's reference, whose spectrum's storage serves comparison after
    comparison. */
void lagReference (const std::vector<float>& signal, size_t outputLength, VhLagReference& reference);

/** The circular cross-correlation of the signal with a plug-in's output (of the length the
    reference was made for) at lags 0 .. size - 1, times the size (as the inverse transform leaves
    it), in z's storage, which serves call after call. */
std::span<const double> unscaledLagCorrelation (const VhLagReference& reference, const std::vector<float>& output,
                                                VhComplexSpectrum& z);

/** The integer lag, 0 .. maxLag - 1, at which a plug-in's output (of the length the reference was
    made for) best matches the signal it was given: the largest magnitude of their circular
    cross-correlation, the first on ties. */
int coarseLag (const VhLagReference& reference, const std::vector<float>& output, int maxLag);

/** The lag of b against a within -4 .. +4 samples, refined to a fraction of a sample by a
    parabola through the correlation peak; positive when b comes later than a. */
double fineLag (const std::vector<float>& a, const std::vector<float>& b);

/** The lag that the correlation of a and b at lags -4 .. +4 (c[0] .. c[8]) gives: the sum of the
    largest magnitude, refined by the parabola through it and its neighbours; -4 or +4 at the ends. */
double fineLagOfSums (const std::array<double, 9>& c);

/** The sums fineLag reads, the correlation of a and b at lags -4 .. +4, taken one index at a
    time: a loop of the caller's over the same samples (a pass whose own chains leave time idle)
    carries them, each sum still adding its terms in the order of the index. */
class VhFineLagSums
{
public:
    VhFineLagSums (const std::vector<float>& a, const std::vector<float>& b)
        : x (a.data()), y (b.data()), count (std::min (a.size(), b.size()) > 8 ? std::min (a.size(), b.size()) - 8 : 0)
    {
    }

    /** Adds index i's terms; indices within four samples of either end add nothing. */
    void add (size_t i) { add (i, (double) x[i]); }

    /** The same, with a's sample i already widened by the caller's loop. */
    void add (size_t i, double xi)
    {
        if (i - 4 >= count)
            return;
        // The first eight sums four at a time, each lane adding its own lag's terms as a sum of its
        // own would: four neighbours widened and multiplied at once, and fewer sums to hold. Each
        // quad is a variable of its own, which the compiler keeps in a register for a whole pass.
        // The neighbours are widened element by element: the compiler widens four in one
        // instruction where it splits a vector conversion into halves.
        const float* from = y + i - 4;
        FloatQuad low, high;
        std::memcpy (&low, from, sizeof (low));
        std::memcpy (&high, from + 4, sizeof (high));
        lower += xi * Quad { low[0], low[1], low[2], low[3] };
        upper += xi * Quad { high[0], high[1], high[2], high[3] };
        last += xi * (double) from[8];
    }

    /** The lag once every index has been added, as fineLag gives it. */
    double lag() const;

private:
    using Quad = double __attribute__ ((vector_size (32)));
    using FloatQuad = float __attribute__ ((vector_size (16)));

    const float* x;
    const float* y;
    size_t count;     // indices 4 .. count + 3 add their terms
    Quad lower {};    // lags -4 .. -1
    Quad upper {};    // lags 0 .. +3
    double last = 0.0; // lag +4
};
