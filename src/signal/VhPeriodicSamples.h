#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/** A stimulus that repeats exactly: sample i is scale x period[(i x stride) mod period size], the
    period's entries in turn by default, or every stride-th of them round and round, so that one
    table of sin(2 pi j / N) serves every tone of N samples' period. Handed to a timed render as its
    sample source (a std::function), it is recognised there and fed a block at a time from the
    table, without a call per sample. The period is shared, so copies are cheap. */
struct VhPeriodicSamples
{
    std::shared_ptr<const std::vector<double>> period; // not empty
    std::int64_t stride = 1;                           // 0 .. period size - 1
    double scale = 1.0;                                // 1.0 leaves every entry exactly as it is

    double operator() (std::int64_t index) const
    {
        const auto size = (std::int64_t) period->size();
        return scale * (*period)[(size_t) (index % size * stride % size)];
    }

    /** Writes samples start .. start + count - 1, each narrowed to Sample, into dest. */
    template <typename Sample>
    void copy (std::int64_t start, int count, Sample* dest) const
    {
        const auto& p = *period;
        const auto size = (std::int64_t) p.size();
        auto k = start % size * stride % size;
        for (int i = 0; i < count; ++i)
        {
            dest[i] = (Sample) (scale * p[(size_t) k]);
            k += stride;
            if (k >= size)
                k -= size;
        }
    }
};
