#pragma once

#include <cstdint>
#include <vector>

/** sin (n x step) for n = 0, 1, 2 ..., worked out as far as it has been asked for and kept: the
    renders of one measurement that play the same tone from sample 0 on share one table instead of
    calling sin for every sample of every render. */
class VhSineTable
{
public:
    explicit VhSineTable (double stepRadians) : step (stepRadians) {}

    double stepRadians() const noexcept { return step; }

    /** Values start .. start + count - 1. */
    const double* values (std::int64_t start, int count);

private:
    double step;
    std::vector<double> made;
};
