/*
 * Serves a spooled render block by block: each read moves a shared position on, fetches the
 * stretch it needs plus a margin for the delay's taps, and has the fractional delay write straight
 * into the caller's buffers.
 */
#include "analyzers/VhAlignedOutput.h"

#include "analyzers/VhFractionalDelay.h"

#include <algorithm>

namespace
{
// Samples either side of a block that the fractional delay's taps reach.
constexpr std::int64_t alignedOutputReach = 32;
} // namespace

VhAlignedOutput::VhAlignedOutput (VhRenderSpool& s, std::int64_t w, std::int64_t c, double f)
    : spool (s), whole (w), count (std::max<std::int64_t> (0, c)), fraction (f)
{
}

bool VhAlignedOutput::read (float* left, float* right, int wanted)
{
    wanted = std::max (0, wanted);
    const auto from = std::min (next, count);
    const auto to = std::min (next + wanted, count);
    // The position moves on by the full request, even past the end or when the spool read below
    // fails, so from and to are clamped to count beforehand.
    next += wanted;
    std::fill (left + (to - from), left + wanted, 0.0f);
    std::fill (right + (to - from), right + wanted, 0.0f);
    if (to <= from)
        return true;

    const auto first = std::max<std::int64_t> (0, from - alignedOutputReach);
    const auto last = std::min (count, to + alignedOutputReach);
    stretchLeft.resize ((size_t) (last - first));
    stretchRight.resize ((size_t) (last - first));
    if (! spool.read (whole + first, (int) (last - first), stretchLeft.data(), stretchRight.data()))
        return false;
    fractionalDelayRange (stretchLeft.data(), (long) first, (long) count, fraction, (long) from, (long) to, left);
    fractionalDelayRange (stretchRight.data(), (long) first, (long) count, fraction, (long) from, (long) to, right);
    return true;
}
