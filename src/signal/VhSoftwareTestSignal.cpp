/*
 * Builds a repeatable probe from noise, two sines, decaying noise bursts and silence, appended in
 * that order with lengths derived from the sample rate.
 */
#include "signal/VhSoftwareTestSignal.h"

#include "signal/VhXorshiftNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
constexpr uint32_t probeSeed = 0x6D2B79F5u;
}

std::vector<float> makeSoftwareTestSignal (double sampleRate, int extraSamples)
{
    const int sectionLength = (int) (0.4 * sampleRate);
    const int burstsLength = (int) (0.3 * sampleRate);
    // At least 1, because it is the divisor in k % burstPeriod.
    const int burstPeriod = std::max (1, (int) (0.075 * sampleRate));
    const double burstDecay = 0.006 * sampleRate;
    const auto silence = (size_t) std::max (0, extraSamples) + (size_t) (int64_t) (0.4 * sampleRate);

    std::vector<float> signal;
    signal.reserve (2 * (size_t) std::max (0, sectionLength) + (size_t) std::max (0, burstsLength) + silence);

    // One generator feeds both noise sections, so the bursts carry on its sequence. Starting it
    // from the fixed seed on each call keeps the probe repeatable.
    VhXorshiftNoise noise (probeSeed);
    for (int i = 0; i < sectionLength; ++i)
        signal.push_back (noise.next() * 0.25f);

    const double twoPi = 2.0 * std::numbers::pi;
    for (int k = 0; k < sectionLength; ++k)
        signal.push_back ((float) (0.2 * std::sin (twoPi * 3010.0 * k / sampleRate)
                                   + 0.2 * std::sin (twoPi * 220.0 * k / sampleRate)));

    // At 48 kHz the envelope restarts every 3600 samples and decays with a constant of 288, so a
    // burst fades for 12.5 time constants before the next.
    for (int k = 0; k < burstsLength; ++k)
        signal.push_back ((float) (std::exp (-(k % burstPeriod) / burstDecay) * 0.5 * (double) noise.next()));

    signal.insert (signal.end(), silence, 0.0f);
    return signal;
}
