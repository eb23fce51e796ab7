#include "analyzers/VhNullSignal.h"
#include "signal/VhLcg48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The pink noise as its recipe states it, one sample at a time: the seeded generator's uniform
// values through three one-pole filters, summed with a share of the white value and scaled.
std::vector<float> pinkNoiseByRecipe (size_t n, double levelDb)
{
    VhLcg48 random (VhLcg48::seedFromLetters ("VHAB"));
    const double amplitude = std::pow (10.0, levelDb / 20.0) * 2.5;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    std::vector<float> noise (n);
    for (auto& sample : noise)
    {
        const double u = random.nextUniform() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + 0.099046 * u;
        b1 = 0.963 * b1 + 0.2965164 * u;
        b2 = 0.57 * b2 + 1.0526913 * u;
        sample = (float) ((b0 + b1 + b2 + 0.1848 * u) * 0.18 * amplitude);
    }
    return noise;
}
} // namespace

TEST (NullSignal, PinkNoiseIsItsRecipeToTheBitAtEveryLength)
{
    // Two runs of a comparison play the same samples, and a stored result's residual depends on
    // every bit of them: the generator must give the recipe's samples exactly, whether or not the
    // length is a multiple of the four samples the generator works on at once.
    struct Case { double rate, seconds; size_t samples; };
    const Case cases[] = {
        { 48000.0, 8.0, 384000 },
        { 44100.0, 3.3, 145530 },   // two samples past a group of four
        { 8000.0, 0.000375, 3 },    // shorter than one group
        { 96000.0, 1.0000208, 96001 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto noise = makeNullPinkNoise (c.rate, c.seconds, -18.0);
        const auto recipe = pinkNoiseByRecipe (c.samples, -18.0);
        ASSERT_EQ (noise.size(), c.samples);
        EXPECT_EQ (std::memcmp (noise.data(), recipe.data(), noise.size() * sizeof (float)), 0);
    }
}
