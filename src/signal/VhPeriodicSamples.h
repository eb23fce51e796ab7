#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/** A stimulus that repeats exactly: sample i is gain x period[i mod period size]. Handed to a
    timed render as its sample source (a std::function), it is recognised there and fed a block at
    a time from the table, without a call per sample. The period is shared, so copies are cheap,
    and one period made at unit amplitude plays at any level: the product is rounded once, so the
    samples are those of a period made at that amplitude, to the bit. */
struct VhPeriodicSamples
{
    std::shared_ptr<const std::vector<double>> period; // not empty
    double gain = 1.0;

    double operator() (std::int64_t index) const
    {
        return gain * (*period)[(size_t) (index % (std::int64_t) period->size())];
    }

    /** Writes samples start .. start + count - 1, each narrowed to Sample, into dest, and asks
        for the count samples after them to be brought into the cache: a render copies its
        blocks in order, and the plug-in's own memory traffic between two blocks pushes the
        period out, so that every copy waited on memory. */
    template <typename Sample>
    void copy (std::int64_t start, int count, Sample* dest) const
    {
        const double* p = period->data();
        const auto size = (std::int64_t) period->size();
        auto k = start % size;
        const int copied = count;
        // In stretches that end where the period wraps: a test of the wrap per sample kept the
        // conversion from running several samples at a time.
        while (count > 0)
        {
            const int stretch = (int) std::min<std::int64_t> (count, size - k);
            for (int i = 0; i < stretch; ++i)
                dest[i] = (Sample) (gain * p[k + i]);
            dest += stretch;
            count -= stretch;
            k += stretch;
            k = k == size ? 0 : k;
        }
        constexpr int perLine = 64 / sizeof (double);
        const auto ahead = std::min<std::int64_t> (copied, size);
        for (std::int64_t i = 0; i < ahead; i += perLine)
        {
            const auto at = k + i;
            __builtin_prefetch (p + (at < size ? at : at - size));
        }
    }
};
