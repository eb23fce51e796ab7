/*
 * Sorts its own copy of the values, then blends the two ranks around q.
 */
#include "signal/VhPercentile.h"

#include <algorithm>
#include <cmath>
#include <limits>

double percentile (std::vector<double> values, double q)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort (values.begin(), values.end());
    const std::size_t n = values.size();
    const double x = q * (double) (n - 1);
    const auto i = (std::size_t) std::floor (x);
    // At q = 1, i is already n - 1; the clamp stops a read past the end.
    return values[i] + (values[std::min (i + 1, n - 1)] - values[i]) * (x - (double) i);
}
