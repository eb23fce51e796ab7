#include "signal/VhSineTable.h"

#include <algorithm>
#include <cmath>

const double* VhSineTable::values (std::int64_t start, int count)
{
    const auto end = (size_t) (start + count);
    if (end > made.size())
    {
        // Grown in long steps, so that a render works out its values in a few loops, not per block.
        const size_t from = made.size();
        made.resize (std::max (end, from + 65536));
        for (size_t n = from; n < made.size(); ++n)
            made[n] = std::sin ((double) n * step);
    }
    return made.data() + start;
}
