#pragma once

#include <vector>

/** The null depth of two renders whose samples are equal: the floor of nullDepthDb. */
inline constexpr double identicalNullDb = -300.0;

/** How much of a remains after subtracting b read from offset samples later (b[i + offset]
    against a[i]; samples outside b count as 0), relative to a, in dB: 10 log10 of the residue's
    energy over a's energy, floored at identicalNullDb (equal samples) and 0 when b is silent. -999 when a is
    empty or silent (energy below 1e-18). */
double nullDepthDb (const std::vector<float>& a, const std::vector<float>& b, int offset);

/** The lag j in -maxLag .. +maxLag at which b[i + j] best lines up with a[i]: the largest
    magnitude of their cross-correlation (FFT, zero-padded to a power of two at least twice the
    longer signal), the lowest lag on ties. The magnitude makes an inverted copy align as well as
    an upright one. The result is the offset to pass to nullDepthDb. */
int findBestAlignment (const std::vector<float>& a, const std::vector<float>& b, int maxLag);
