#include "signal/VhSineTable.h"

#include <algorithm>
#include <cmath>

const double* VhSineTable::values (std::int64_t start, int count)
{
    const auto end = start + std::max (0, count);
    const auto wanted = std::min (std::max<std::int64_t> (end, 1), keptLength);
    if (start < keptLength)
        while ((std::int64_t) chunks.size() * chunkLength < wanted)
        {
            const auto from = (std::int64_t) chunks.size() * chunkLength;
            auto chunk = std::make_unique_for_overwrite<double[]> ((size_t) chunkLength);
            for (std::int64_t i = 0; i < chunkLength; ++i)
                chunk[(size_t) i] = std::sin ((double) (from + i) * step);
            chunks.push_back (std::move (chunk));
        }

    const auto kept = (std::int64_t) chunks.size() * chunkLength;
    const auto offset = start % chunkLength;
    if (end <= kept && offset + count <= chunkLength)
        return chunks[(size_t) (start / chunkLength)].get() + offset;

    assembled.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const auto n = start + i;
        assembled[(size_t) i] = n < kept ? chunks[(size_t) (n / chunkLength)][(size_t) (n % chunkLength)]
                                         : std::sin ((double) n * step);
    }
    return assembled.data();
}
