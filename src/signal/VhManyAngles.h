#pragma once

#include <complex>
#include <span>

/** std::arg of every bin into angles; as many values as both hold. Four bins at a time through the
    C library's vector arc tangent where the processor has 256-bit registers: each angle then lies
    within two units in the last place of std::arg's, not always on it. A long spectrum's phases
    cost several times less this way than one library call per bin. */
void anglesOf (std::span<const std::complex<double>> bins, std::span<double> angles);
