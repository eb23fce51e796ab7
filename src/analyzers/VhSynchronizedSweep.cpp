#include "analyzers/VhSynchronizedSweep.h"

#include "core/VhBackedReserve.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using std::numbers::pi;
}

VhSynchronizedSweep synchronizedSweep (double sampleRate, double wantedSeconds, double amplitude, int recordedAfter)
{
    VhSynchronizedSweep sweep;
    const double f1 = VhSynchronizedSweep::startHz;
    const double span = std::log (sampleRate / 2.0 / f1);
    sweep.cycles = std::max (1, (int) std::lround (f1 * wantedSeconds / span));
    sweep.eFoldSeconds = sweep.cycles / f1;

    const double L = sweep.eFoldSeconds * sampleRate; // in samples
    const auto count = (size_t) std::llround (span * L);
    vhBackedReserve (sweep.samples, (size_t) juce::nextPowerOfTwo ((int) count + std::max (0, recordedAfter)) + 2);
    sweep.samples.resize (count);
    for (size_t i = 0; i < count; ++i)
    {
        // Only the fraction of a cycle matters; taking it before the sine keeps the phase exact
        // where K e^(...) has grown to tens of thousands of cycles.
        const double cyclesSoFar = sweep.cycles * std::exp ((double) i / L);
        sweep.samples[i] = amplitude * std::sin (2.0 * pi * (cyclesSoFar - std::floor (cyclesSoFar)));
    }

    const auto fade = std::min (count, (size_t) std::floor (0.005 * sampleRate));
    for (size_t j = 0; j < fade; ++j)
        sweep.samples[count - fade + j] *= 0.5 * (1.0 + std::cos (pi * (double) (j + 1) / (double) fade));
    return sweep;
}
