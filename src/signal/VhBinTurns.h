#pragma once

#include <complex>

/** Turns bins first .. end - 1 of an n-point spectrum by a delay of whole samples: bin k times
    unitPhasor (2 pi k delay / n), the division as VhExactDivisor takes it, bit for bit. A delay of
    0 turns every bin by the phasor (1, +0), whose products are taken several bins at a time. */
void turnBinsByDelay (std::complex<double>* bins, int first, int end, int n, int delay);
