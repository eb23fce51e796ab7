/*
 * Serves runs of sine values by sample number from chunks that are filled in order from sample 0.
 * An ask that fits inside one kept chunk gets a pointer into it; otherwise the values are put
 * together in a shared buffer, the kept part first and the rest worked out afresh.
 */
#include "signal/VhSineTable.h"

#include "signal/VhPeriodicSine.h"

#include <algorithm>
#include <cmath>

VhSineTable::VhSineTable (VhPeriodicSine& periodic) : step (periodic.stepRadians()), source (&periodic)
{
}

void VhSineTable::workOut (std::int64_t from, int count, double* out)
{
    if (source == nullptr)
    {
        for (int i = 0; i < count; ++i)
            out[i] = std::sin ((double) (from + i) * step);
        return;
    }
    std::copy_n (source->values (from, count), count, out);
}

const double* VhSineTable::values (std::int64_t start, int count)
{
    const auto end = start + std::max (0, count);
    // At least 1, so that an empty ask at sample 0 still has a first chunk to point into.
    const auto wanted = std::min (std::max<std::int64_t> (end, 1), keptLength);
    if (start < keptLength)
        while ((std::int64_t) chunks.size() * chunkLength < wanted)
        {
            const auto from = (std::int64_t) chunks.size() * chunkLength;
            auto chunk = std::make_unique_for_overwrite<double[]> ((size_t) chunkLength);
            workOut (from, (int) chunkLength, chunk.get());
            chunks.push_back (std::move (chunk));
        }

    const auto kept = (std::int64_t) chunks.size() * chunkLength;
    const auto offset = start % chunkLength;
    if (end <= kept && offset + count <= chunkLength)
        return chunks[(size_t) (start / chunkLength)].get() + offset;

    assembled.resize ((size_t) count);
    // With all 262144 values kept, an ask for 100 from 262100 copies 44 and works out 56; a start
    // beyond the chunks clamps to 0 copied.
    const int fromChunks = (int) std::clamp<std::int64_t> (kept - start, 0, count);
    for (int i = 0; i < fromChunks; ++i)
    {
        const auto n = start + i;
        assembled[(size_t) i] = chunks[(size_t) (n / chunkLength)][(size_t) (n % chunkLength)];
    }
    workOut (start + fromChunks, count - fromChunks, assembled.data() + fromChunks);
    return assembled.data();
}
