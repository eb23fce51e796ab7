#pragma once

#include <random>
#include <vector>

namespace testsupport
{
/** Pink-ish noise from a small bank of one-pole filters over uniform white noise, repeatable by
    its seed: a stand-in for broadband programme material. */
inline std::vector<float> pinkNoise (double rate, double seconds, double gain, unsigned seed = 7)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> white (-1.0, 1.0);
    std::vector<float> s ((size_t) (rate * seconds));
    double b0 = 0, b1 = 0, b2 = 0;
    for (auto& x : s)
    {
        const double w = white (random);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        x = (float) (gain * (b0 + b1 + b2 + w * 0.1848));
    }
    return s;
}
} // namespace testsupport
