#pragma once

#include <vector>

/** The integer lag, 0 .. maxLag - 1, at which a plug-in's output best matches the signal it was
    given: the largest magnitude of their circular cross-correlation, the first on ties. */
int coarseLag (const std::vector<float>& signal, const std::vector<float>& output, int maxLag);

/** The lag of b against a within -4 .. +4 samples, refined to a fraction of a sample by a
    parabola through the correlation peak; positive when b comes later than a. */
double fineLag (const std::vector<float>& a, const std::vector<float>& b);
