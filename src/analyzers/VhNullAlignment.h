#pragma once

#include "signal/VhFft.h"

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

/** The integer lag, 0 .. maxLag - 1, at which a plug-in's output (of the length the reference was
    made for) best matches the signal it was given: the largest magnitude of their circular
    cross-correlation, the first on ties. */
int coarseLag (const VhLagReference& reference, const std::vector<float>& output, int maxLag);

/** The lag of b against a within -4 .. +4 samples, refined to a fraction of a sample by a
    parabola through the correlation peak; positive when b comes later than a. */
double fineLag (const std::vector<float>& a, const std::vector<float>& b);
