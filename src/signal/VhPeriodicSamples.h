#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/** A stimulus that repeats exactly: sample i is period[i mod period size]. Handed to a timed
    render as its sample source (a std::function), it is recognised there and fed a block at a
    time from the table, without a call per sample. The period is shared, so copies are cheap. */
struct VhPeriodicSamples
{
    std::shared_ptr<const std::vector<double>> period; // not empty

    double operator() (std::int64_t index) const
    {
        return (*period)[(size_t) (index % (std::int64_t) period->size())];
    }

    /** Writes samples start .. start + count - 1, each narrowed to Sample, into dest. */
    template <typename Sample>
    void copy (std::int64_t start, int count, Sample* dest) const
    {
        const auto& p = *period;
        const auto size = (std::int64_t) p.size();
        auto k = (size_t) (start % size);
        for (int i = 0; i < count; ++i)
        {
            dest[i] = (Sample) p[k];
            if (++k == p.size())
                k = 0;
        }
    }
};
