#include "analyzers/VhNoiseAlongHarmonics.h"

#include "analyzers/VhHarmonicGaps.h"
#include "analyzers/VhHarmonicMaths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace
{
/** A tone's bins up to this one share their windows' bins from one harmonic to the next; above
    it, the bins that leave and enter a window cost more to move than a fresh median. */
constexpr int sharedWindowsUpToBin = 32;

/** The magnitudes of the bins in the gaps between a tone's harmonics (tolerance t) within a window
    from .. end - 1 that only moves up, kept in ascending order in storage the caller keeps. Each
    magnitude must be 0 or above and no NaN, so that equal magnitudes are the same double. */
class SortedGapBins
{
public:
    SortedGapBins (const std::vector<double>& magnitudes, long long toneBin, long long tolerance, std::vector<double>& storage)
        : x (magnitudes), k (toneBin), t (tolerance), sorted (storage)
    {
        sorted.clear();
    }

    void moveTo (long long newFrom, long long newEnd)
    {
        if (newFrom >= end || ! placed)
        {
            sorted.clear();
            forEachGapBetweenHarmonics (newFrom, newEnd, k, t, [this] (int a, int b) { sorted.insert (sorted.end(), x.data() + a, x.data() + b); });
            std::sort (sorted.begin(), sorted.end());
        }
        else
        {
            forEachGapBetweenHarmonics (from, newFrom, k, t, [this] (int a, int b)
            {
                for (int i = a; i < b; ++i)
                    sorted.erase (std::lower_bound (sorted.begin(), sorted.end(), x[(size_t) i]));
            });
            forEachGapBetweenHarmonics (end, newEnd, k, t, [this] (int a, int b)
            {
                for (int i = a; i < b; ++i)
                    sorted.insert (std::upper_bound (sorted.begin(), sorted.end(), x[(size_t) i]), x[(size_t) i]);
            });
        }
        from = newFrom;
        end = newEnd;
        placed = true;
    }

    /** The upper median of the kept magnitudes but those of the bins skipFrom .. skipEnd - 1 (at
        most 2 lineNoiseMinExclusion + 1 bins); none when none is left. */
    std::optional<double> medianWithout (long long skipFrom, long long skipEnd) const
    {
        // The skipped magnitudes' places among the kept ones, in order: the j-th of equal ones
        // takes the j-th place that holds their value. (Only the exclusion's bins are skipped.)
        std::array<std::size_t, 2 * lineNoiseMinExclusion + 1> skipped;
        std::size_t skips = 0;
        forEachGapBetweenHarmonics (std::max (from, skipFrom), std::min (end, skipEnd), k, t, [&] (int a, int b)
        {
            for (int i = a; i < b; ++i)
                skipped[skips++] = (std::size_t) (std::lower_bound (sorted.begin(), sorted.end(), x[(size_t) i]) - sorted.begin());
        });
        std::sort (skipped.begin(), skipped.begin() + (std::ptrdiff_t) skips);
        for (std::size_t j = 1; j < skips; ++j)
            skipped[j] = std::max (skipped[j], skipped[j - 1] + 1);
        if (skips >= sorted.size())
            return std::nullopt;
        // The rank among the kept ones but the skipped, moved past each skipped place at or below it.
        std::size_t at = (sorted.size() - skips) / 2;
        for (std::size_t j = 0; j < skips; ++j)
            at += skipped[j] <= at ? 1u : 0u;
        return sorted[at];
    }

private:
    const std::vector<double>& x;
    const long long k, t;
    std::vector<double>& sorted;
    long long from = 0, end = 0;
    bool placed = false;
};

bool allOrderByBits (const std::vector<double>& x)
{
    constexpr std::uint64_t infinityBits = 0x7ff0000000000000ull;
    return std::all_of (x.begin(), x.end(), [] (double v) { return std::bit_cast<std::uint64_t> (v) <= infinityBits; });
}
} // namespace

void noiseAlongHarmonics (const std::vector<double>& x, int k, std::vector<double>& noise)
{
    noise.clear();
    const long long n = (long long) x.size();
    if (k <= 0 || k >= n)
        return;
    const int reach = localNoiseReach (k), exclusion = localNoiseExclusion (k);
    if (k > sharedWindowsUpToBin || exclusion != lineNoiseMinExclusion || ! allOrderByBits (x))
    {
        for (long long h = 2; h * k < n; ++h)
            noise.push_back (noiseAroundBin (x, k, (int) (h * k)));
        return;
    }

    thread_local std::array<std::vector<double>, 2> storage;
    // Away from the harmonics and the centre; for a tone so low that no bin around lies away
    // from them all, between its multiples (noiseAroundBin).
    SortedGapBins clear (x, k, harmonicTolerance (k), storage[0]);
    std::optional<SortedGapBins> between;
    for (long long h = 2; h * k < n; ++h)
    {
        const long long centre = h * k;
        const long long from = std::max (1LL, centre - reach), end = std::min (n, centre + reach + 1);
        clear.moveTo (from, end);
        auto median = clear.medianWithout (centre - exclusion, centre + exclusion + 1);
        if (! median)
        {
            if (! between)
                between.emplace (x, k, 0, storage[1]);
            between->moveTo (from, end);
            median = between->medianWithout (0, 0);
        }
        noise.push_back (median.value_or (0.0));
    }
}
