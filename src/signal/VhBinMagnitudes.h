#pragma once

#include <complex>
#include <span>
#include <vector>

/** |bin| for every bin, into magnitudes (resized to the bins' count). Each is the rounded square
    root of the sum of the rounded squares, less the error those roundings left, which brings it
    within one unit in the last place of the exact magnitude, as std::hypot is; in the form
    std::hypot takes where no scaling is needed, so that the two agree bin for bin. Parts that need
    scaling (beyond 2^511, below 2^-511 but not 0) or are not finite are left to std::hypot.
    Several bins are worked at a time where the processor allows: a spectrum's magnitudes cost
    more than its transform when taken one library call at a time. */
void binMagnitudes (std::span<const std::complex<double>> bins, std::vector<double>& magnitudes);

/** The same into magnitudes' own storage, for as many bins as both hold. */
void binMagnitudes (std::span<const std::complex<double>> bins, std::span<double> magnitudes);

/** For each group of four bins (0 .. 3, 4 .. 7, ...; the last may be shorter) that holds a bin whose
    square magnitude, as its two rounded squares and their rounded sum give it, is not below
    quietSquare (or is not a number), the magnitudes of its bins, as binMagnitudes takes them; 0 for
    the bins of the other groups. A caller that only needs to know which bins reach a level skips
    the magnitudes of long quiet stretches. */
void loudGroupMagnitudes (std::span<const std::complex<double>> bins, std::span<double> magnitudes, double quietSquare);
