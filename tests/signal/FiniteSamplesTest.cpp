#include "signal/VhFiniteSamples.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
/** Every length up to a few vectors' worth, with one bad value at every place in turn: the
    vector loop and the loop over what is left both have to see it. */
template <typename Sample>
void expectEveryBadValueFound()
{
    using Limits = std::numeric_limits<Sample>;
    const Sample bad[] = { Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity() };
    // Values that stay finite whatever their size: the largest, the smallest subnormal, zeros.
    const Sample edges[] = { Limits::max(), -Limits::max(), Limits::denorm_min(), Sample (-0.0), Sample (0.5) };
    for (int count = 0; count <= 21; ++count)
    {
        std::vector<Sample> samples ((size_t) count);
        for (int i = 0; i < count; ++i)
            samples[(size_t) i] = edges[i % 5];
        EXPECT_TRUE (vhAllFinite (samples.data(), count)) << count;
        for (int at = 0; at < count; ++at)
            for (const Sample value : bad)
            {
                auto spoiled = samples;
                spoiled[(size_t) at] = value;
                EXPECT_FALSE (vhAllFinite (spoiled.data(), count)) << count << " samples, " << value << " at " << at;
                EXPECT_TRUE (vhAllFinite (spoiled.data(), at)) << "only the samples before it are read";
            }
    }
}
} // namespace

TEST (FiniteSamples, FindsANaNOrInfinityAnywhereAndPassesEveryFiniteValue)
{
    expectEveryBadValueFound<float>();
    expectEveryBadValueFound<double>();
}
