#include "signal/VhSineTable.h"

#include <algorithm>
#include <cmath>

const double* VhSineTable::values (std::int64_t start, int count)
{
    const auto end = start + std::max (0, count);
    while ((std::int64_t) chunks.size() * chunkLength < std::max<std::int64_t> (end, 1))
    {
        const auto from = (std::int64_t) chunks.size() * chunkLength;
        auto chunk = std::make_unique_for_overwrite<double[]> ((size_t) chunkLength);
        for (std::int64_t i = 0; i < chunkLength; ++i)
            chunk[(size_t) i] = std::sin ((double) (from + i) * step);
        chunks.push_back (std::move (chunk));
    }

    const auto first = start / chunkLength;
    const auto offset = start % chunkLength;
    if (offset + count <= chunkLength)
        return chunks[(size_t) first].get() + offset;

    straddling.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const auto n = start + i;
        straddling[(size_t) i] = chunks[(size_t) (n / chunkLength)][(size_t) (n % chunkLength)];
    }
    return straddling.data();
}
