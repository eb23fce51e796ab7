#include "signal/VhBinTurns.h"

#include "signal/VhExactDivisor.h"
#include "signal/VhFiniteSamples.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhTwoPi.h"
#include "signal/VhWideLoops.h"

#include <cstddef>

namespace
{
// Each bin times (1, +0) as the complex product takes it: (a 1 - b 0, a 0 + b 1).
VH_WIDE_LOOPS void turnByNothing (std::complex<double>* bins, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const double a = bins[i].real(), b = bins[i].imag();
        bins[i] = { a * 1.0 - b * 0.0, a * 0.0 + b * 1.0 };
    }
}
} // namespace

void turnBinsByDelay (std::complex<double>* bins, int first, int end, int n, int delay)
{
    if (end <= first)
        return;
    const auto count = (std::size_t) (end - first);
    // With every part of the bins finite, no product of a turn by (1, +0) is not a number, and the
    // complex product takes no other way.
    if (delay == 0 && vhAllFinite (reinterpret_cast<const double*> (bins + first), 2 * (int) count))
    {
        turnByNothing (bins + first, count);
        return;
    }
    const VhExactDivisor perPeriod (n);
    for (int k = first; k < end; ++k)
        bins[k] *= unitPhasor (perPeriod.of (vhTwoPi * k * delay));
}
