#pragma once

#include <vector>

/** The value at fraction q (0 .. 1) of the sorted values, read linearly between neighbours;
    not a number for no values. */
double percentile (std::vector<double> values, double q);
