#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
#endif
#include <limits>
#include <memory>
#include <variant>
#include <vector>

namespace
{
double nthSmallestBySorting (std::span<double> values, std::size_t rank)
{
    const auto at = values.begin() + (std::ptrdiff_t) rank;
    std::nth_element (values.begin(), at, values.end());
    return *at;
}

struct KeyRange
{
    std::uint64_t lowest, highest;
};

KeyRange lowestAndHighestKeyPlain (std::span<const double> values, std::size_t from)
{
    KeyRange range { ~(std::uint64_t) 0, 0 };
    for (std::size_t i = from; i < values.size(); ++i)
    {
        const auto key = std::bit_cast<std::uint64_t> (values[i]);
        range.lowest = std::min (range.lowest, key);
        range.highest = std::max (range.highest, key);
    }
    return range;
}

#if defined(__x86_64__) && defined(__GNUC__)
 #define VH_WIDE_KEY_RANGE 1
// Eight keys at a time on processors with 512-bit registers, which compare unsigned 64-bit
// integers; the keys the eights leave over are read one by one. (The masked forms, with every
// lane set, because the plain ones leave their unused operand undefined, which the compiler
// warns of.)
__attribute__ ((target ("avx512f"))) KeyRange lowestAndHighestKeyWide (std::span<const double> values)
{
    constexpr __mmask8 all = 0xff;
    __m512i lowest = _mm512_set1_epi64 (-1), highest = _mm512_setzero_si512();
    std::size_t i = 0;
    for (; i + 8 <= values.size(); i += 8)
    {
        const __m512i keys = _mm512_loadu_si512 (values.data() + i);
        lowest = _mm512_mask_min_epu64 (lowest, all, lowest, keys);
        highest = _mm512_mask_max_epu64 (highest, all, highest, keys);
    }
    auto range = lowestAndHighestKeyPlain (values, i);
    std::uint64_t lanes[2][8];
    _mm512_storeu_si512 (lanes[0], lowest);
    _mm512_storeu_si512 (lanes[1], highest);
    for (int j = 0; j < 8; ++j)
    {
        range.lowest = std::min (range.lowest, lanes[0][j]);
        range.highest = std::max (range.highest, lanes[1][j]);
    }
    return range;
}

// Four keys at a time on processors with 256-bit registers, which compare signed 64-bit integers
// only: a key with its top bit flipped orders as a signed integer as the key does unsigned.
__attribute__ ((target ("avx2"))) KeyRange lowestAndHighestKeyNarrow (std::span<const double> values)
{
    const __m256i top = _mm256_set1_epi64x ((long long) 0x8000000000000000ULL);
    __m256i lowest = _mm256_set1_epi64x (0x7fffffffffffffff), highest = top; // the flipped ~0 and 0
    std::size_t i = 0;
    for (; i + 4 <= values.size(); i += 4)
    {
        const __m256i keys = _mm256_xor_si256 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values.data() + i)), top);
        lowest = _mm256_blendv_epi8 (lowest, keys, _mm256_cmpgt_epi64 (lowest, keys));
        highest = _mm256_blendv_epi8 (highest, keys, _mm256_cmpgt_epi64 (keys, highest));
    }
    auto range = lowestAndHighestKeyPlain (values, i);
    std::uint64_t lanes[2][4];
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (lanes[0]), _mm256_xor_si256 (lowest, top));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (lanes[1]), _mm256_xor_si256 (highest, top));
    for (int j = 0; j < 4; ++j)
    {
        range.lowest = std::min (range.lowest, lanes[0][j]);
        range.highest = std::max (range.highest, lanes[1][j]);
    }
    return range;
}
#endif

KeyRange lowestAndHighestKey (std::span<const double> values)
{
#if VH_WIDE_KEY_RANGE
    if (__builtin_cpu_supports ("avx512f"))
        return lowestAndHighestKeyWide (values);
    if (__builtin_cpu_supports ("avx2"))
        return lowestAndHighestKeyNarrow (values);
#endif
    return lowestAndHighestKeyPlain (values, 0);
}

// Up to +infinity, a double that is 0 or above (not -0) has a bit pattern that orders as its
// value does, and no two such values share a pattern.
constexpr std::uint64_t infinityBits = 0x7ff0000000000000ull;

double nthSmallestByDigits (std::span<double> values, std::size_t rank);
double nthSmallestOfFew (std::span<double> values, std::size_t rank);

/** Where a selection by digits of digitBits bits starts: the shift of the first digit, the bits
    from the highest one in which the keys differ down (the keys all lie between the lowest and the
    highest, so they share every bit above it). Or, where no digit is needed or usable, the rank's
    value itself: every key the same, or one whose bits do not order as its value (negative, -0 or
    NaN: each has a pattern above +infinity's), which sorting selects. */
std::variant<int, double> firstDigitShift (std::span<double> values, std::size_t rank, int digitBits)
{
    const auto [lowest, highest] = lowestAndHighestKey (values);
    if (highest > infinityBits)
        return nthSmallestBySorting (values, rank);
    if (lowest == highest)
        return values[rank];
    const int differs = 63 - std::countl_zero (lowest ^ highest);
    return std::max (0, differs + 1 - digitBits);
}

#if VH_WIDE_KEY_RANGE
/** How a bracket low .. high splits the keys: how many lie below low, at low and at high, and
    the largest key. */
struct BracketCounts
{
    std::size_t below = 0, atLow = 0, atHigh = 0;
    std::uint64_t highest = 0;
};

/** The value of the given rank once keysBetween has split the values by the bracket low .. high:
    one of its ends, or the rank among the kept keys that selectKept (rank among them) picks.
    False when the rank lies outside the bracket or a value is not a number. */
template <typename SelectKept>
bool valueInBracket (const BracketCounts& counts, std::size_t kept, std::size_t rank, std::uint64_t low,
                     std::uint64_t high, SelectKept selectKept, double& value)
{
    if (counts.highest > infinityBits || rank < counts.below)
        return false;
    std::size_t above = rank - counts.below; // the rank among the keys from low up
    if (above < counts.atLow)
    {
        value = std::bit_cast<double> (low);
        return true;
    }
    above -= counts.atLow;
    if (above < kept)
    {
        value = selectKept (above);
        return true;
    }
    if (above - kept < counts.atHigh && high != low)
    {
        value = std::bit_cast<double> (high);
        return true;
    }
    return false;
}

/** The keys from i on, one at a time, after a vector loop that split the ones before: adds them to
    the counts so far and writes the counts out; returns how many keys were kept in all. */
inline std::size_t keysBetweenTail (std::span<const double> values, std::size_t i, std::uint64_t low, std::uint64_t high,
                                    double* between, std::size_t kept, BracketCounts so, BracketCounts& counts)
{
    for (; i < values.size(); ++i)
    {
        const auto key = std::bit_cast<std::uint64_t> (values[i]);
        so.highest = std::max (so.highest, key);
        so.below += key < low;
        so.atLow += key == low;
        so.atHigh += key == high;
        if (key > low && key < high)
            between[kept++] = values[i];
    }
    counts = so;
    return kept;
}

/** The keys of values that lie strictly between low and high, packed into between (which has room
    for all the values and eight more), eight at a time; returns how many, and counts the others. */
__attribute__ ((target ("avx512f,popcnt"))) std::size_t keysBetweenWide (std::span<const double> values, std::uint64_t low,
                                                                    std::uint64_t high, double* between,
                                                                    BracketCounts& counts)
{
    constexpr __mmask8 all = 0xff;
    const __m512i lows = _mm512_set1_epi64 ((long long) low), highs = _mm512_set1_epi64 ((long long) high);
    __m512i largest = _mm512_setzero_si512();
    std::size_t kept = 0, below = 0, atLow = 0, atHigh = 0, i = 0;
    for (; i + 8 <= values.size(); i += 8)
    {
        const __m512i keys = _mm512_loadu_si512 (values.data() + i);
        const __mmask8 aboveLow = _mm512_cmp_epu64_mask (keys, lows, _MM_CMPINT_NLE);
        const __mmask8 belowHigh = _mm512_cmp_epu64_mask (keys, highs, _MM_CMPINT_LT);
        const __mmask8 isKept = aboveLow & belowHigh;
        const __mmask8 isLow = _mm512_cmp_epu64_mask (keys, lows, _MM_CMPINT_EQ);
        // Packed in a register and stored whole: a packing store to memory is slow on some processors.
        _mm512_storeu_pd (between + kept, _mm512_maskz_compress_pd (isKept, _mm512_castsi512_pd (keys)));
        kept += (std::size_t) __builtin_popcount (isKept);
        below += (std::size_t) __builtin_popcount ((__mmask8) ~(aboveLow | isLow));
        atLow += (std::size_t) __builtin_popcount (isLow);
        atHigh += (std::size_t) __builtin_popcount (_mm512_cmp_epu64_mask (keys, highs, _MM_CMPINT_EQ));
        largest = _mm512_mask_max_epu64 (largest, all, largest, keys);
    }
    std::uint64_t lanes[8];
    _mm512_storeu_si512 (lanes, largest);
    counts.highest = *std::max_element (lanes, lanes + 8);
    return keysBetweenTail (values, i, low, high, between, kept, { below, atLow, atHigh, counts.highest }, counts);
}

/** One bit for each 64-bit lane of a comparison's result that is set. */
__attribute__ ((target ("avx2"), always_inline)) inline unsigned maskOf (__m256i lanes)
{
    return (unsigned) _mm256_movemask_pd (_mm256_castsi256_pd (lanes));
}

/** keysBetweenWide four at a time on processors with 256-bit registers, which compare signed
    64-bit integers only: keys with their top bits flipped order as signed integers as the keys do
    unsigned. The kept keys are moved to the front of the register by a permutation chosen by their
    mask, and the register stored whole. */
__attribute__ ((target ("avx2,popcnt"))) std::size_t keysBetweenNarrow (std::span<const double> values, std::uint64_t low,
                                                                       std::uint64_t high, double* between,
                                                                       BracketCounts& counts)
{
    // For each mask of kept lanes, the 32-bit halves that bring those lanes to the front in order.
    static constexpr auto packings = []
    {
        std::array<std::array<int, 8>, 16> table {};
        for (int mask = 0; mask < 16; ++mask)
        {
            int to = 0;
            for (int lane = 0; lane < 4; ++lane)
                if ((mask & (1 << lane)) != 0)
                {
                    table[(size_t) mask][(size_t) (2 * to)] = 2 * lane;
                    table[(size_t) mask][(size_t) (2 * to + 1)] = 2 * lane + 1;
                    ++to;
                }
        }
        return table;
    }();
    const __m256i top = _mm256_set1_epi64x ((long long) 0x8000000000000000ULL);
    const __m256i lows = _mm256_set1_epi64x ((long long) (low ^ 0x8000000000000000ULL));
    const __m256i highs = _mm256_set1_epi64x ((long long) (high ^ 0x8000000000000000ULL));
    __m256i largest = top; // the flipped 0
    std::size_t kept = 0, below = 0, atLow = 0, atHigh = 0, i = 0;
    for (; i + 4 <= values.size(); i += 4)
    {
        const __m256i raw = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values.data() + i));
        const __m256i keys = _mm256_xor_si256 (raw, top);
        const __m256i aboveLow = _mm256_cmpgt_epi64 (keys, lows);
        const __m256i belowHigh = _mm256_cmpgt_epi64 (highs, keys);
        const __m256i isLow = _mm256_cmpeq_epi64 (keys, lows);
        const unsigned isKept = maskOf (_mm256_and_si256 (aboveLow, belowHigh));
        const __m256i packing = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (packings[isKept].data()));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (between + kept), _mm256_permutevar8x32_epi32 (raw, packing));
        kept += (std::size_t) __builtin_popcount (isKept);
        below += (std::size_t) __builtin_popcount (~maskOf (_mm256_or_si256 (aboveLow, isLow)) & 0xfu);
        atLow += (std::size_t) __builtin_popcount (maskOf (isLow));
        atHigh += (std::size_t) __builtin_popcount (maskOf (_mm256_cmpeq_epi64 (keys, highs)));
        largest = _mm256_blendv_epi8 (largest, keys, _mm256_cmpgt_epi64 (keys, largest));
    }
    std::uint64_t lanes[4];
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (lanes), _mm256_xor_si256 (largest, top));
    counts.highest = *std::max_element (lanes, lanes + 4);
    return keysBetweenTail (values, i, low, high, between, kept, { below, atLow, atHigh, counts.highest }, counts);
}

/** keysBetweenWide or keysBetweenNarrow, as the processor allows: only where one of them can run. */
std::size_t keysBetween (std::span<const double> values, std::uint64_t low, std::uint64_t high, double* between,
                         BracketCounts& counts)
{
    static const bool wide = __builtin_cpu_supports ("avx512f");
    return wide ? keysBetweenWide (values, low, high, between, counts) : keysBetweenNarrow (values, low, high, between, counts);
}

/** Most values rankAmongFew reads. */
constexpr std::size_t fewForRanks = 64;

/** The value of rank `rank` among count (1 .. fewForRanks) values 0 or above that are below
    +infinity, read in place from storage of fewForRanks values at least (those past count are
    overwritten): the one with no more values below it than the rank, and more at or below it. Every value's count is taken side by side,
    without the branches of a partial sort, which a few dozen values in no order mispredict. */
__attribute__ ((target ("avx512f,popcnt"))) double rankAmongFew (double* values, std::size_t count, std::size_t rank)
{
    for (std::size_t i = count; i < fewForRanks; ++i)
        values[i] = std::numeric_limits<double>::infinity(); // above every value, so never counted
    __m512d rows[fewForRanks / 8];
    for (std::size_t r = 0; r < fewForRanks / 8; ++r)
        rows[r] = _mm512_loadu_pd (values + 8 * r);
    for (std::size_t i = 0; i < count; ++i)
    {
        const __m512d v = _mm512_set1_pd (values[i]);
        unsigned below = 0, atOrBelow = 0;
        for (std::size_t r = 0; r < fewForRanks / 8; ++r)
        {
            below += (unsigned) __builtin_popcount (_mm512_cmp_pd_mask (rows[r], v, _CMP_LT_OQ));
            atOrBelow += (unsigned) __builtin_popcount (_mm512_cmp_pd_mask (rows[r], v, _CMP_LE_OQ));
        }
        if (below <= rank && rank < atOrBelow)
            return values[i];
    }
    return values[0]; // not reached: some value holds every rank below count
}

/** rankAmongFew on processors with 256-bit registers, four values to a row and only the rows the
    values fill: a comparison's lanes are all ones where it holds, -1 as an integer, so subtracting
    them counts. */
__attribute__ ((target ("avx2"))) double rankAmongFewNarrow (double* values, std::size_t count, std::size_t rank)
{
    const std::size_t rows = (count + 3) / 4;
    for (std::size_t i = count; i < 4 * rows; ++i)
        values[i] = std::numeric_limits<double>::infinity(); // above every value, so never counted
    for (std::size_t i = 0; i < count; ++i)
    {
        const __m256d v = _mm256_set1_pd (values[i]);
        __m256i below = _mm256_setzero_si256(), atOrBelow = _mm256_setzero_si256();
        for (std::size_t r = 0; r < rows; ++r)
        {
            const __m256d row = _mm256_loadu_pd (values + 4 * r);
            below = _mm256_sub_epi64 (below, _mm256_castpd_si256 (_mm256_cmp_pd (row, v, _CMP_LT_OQ)));
            atOrBelow = _mm256_sub_epi64 (atOrBelow, _mm256_castpd_si256 (_mm256_cmp_pd (row, v, _CMP_LE_OQ)));
        }
        std::uint64_t counts[2][4];
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (counts[0]), below);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (counts[1]), atOrBelow);
        const auto belowAll = counts[0][0] + counts[0][1] + counts[0][2] + counts[0][3];
        const auto atOrBelowAll = counts[1][0] + counts[1][1] + counts[1][2] + counts[1][3];
        if (belowAll <= rank && rank < atOrBelowAll)
            return values[i];
    }
    return values[0]; // not reached: some value holds every rank below count
}

/** The rank's value found from a bracket: a thousand values spread over all, put in order, name two
    keys on either side of the rank's place among them, wide enough that the rank's value lies
    between them but for rare spreads of values. One pass counts the keys below the bracket and at
    its ends and keeps those inside (a tenth or so, however many share the ends' values), among
    which the rank is found digit by digit, as over all the values. Where the rank's value lies
    outside the bracket, or a value's bits do not order, returns false and leaves the values as
    they were. */
bool nthSmallestBracketed (std::span<const double> values, std::size_t rank, double& value)
{
    constexpr std::size_t sampled = 1024, reach = 48; // reach: three standard deviations of a median's place
    const std::size_t count = values.size();
    thread_local std::vector<std::uint64_t> sample;
    sample.resize (sampled);
    // At the fractions i x the golden ratio, whole turns left out, of the way through: evenly
    // spread, but not every so many values, where a spectrum's bins can take turns between two
    // levels (a tone's odd and even bins), and the sample would read only one of them.
    for (std::size_t i = 0; i < sampled; ++i)
    {
        const std::uint64_t fraction = (std::uint32_t) (i * 2654435769u); // 2^32 / golden ratio
        sample[i] = std::bit_cast<std::uint64_t> (values[(size_t) ((fraction * count) >> 32)]);
    }
    const std::size_t place = rank * sampled / count;
    const std::size_t lowPlace = place > reach ? place - reach : 0;
    const std::size_t highPlace = std::min (sampled - 1, place + reach);
    std::nth_element (sample.begin(), sample.begin() + (std::ptrdiff_t) lowPlace, sample.end());
    const std::uint64_t low = lowPlace == 0 ? 0 : sample[lowPlace];
    std::nth_element (sample.begin() + (std::ptrdiff_t) lowPlace, sample.begin() + (std::ptrdiff_t) highPlace, sample.end());
    const std::uint64_t high = highPlace == sampled - 1 ? infinityBits : sample[highPlace];
    if (high > infinityBits)
        return false;

    // Room for every value, which the thread keeps for its next selections and replaces only past
    // a power of two: the selections of a run, over spectra of one length whose counts differ by a
    // few bins, take the same storage, where growing to each slightly larger count would take a
    // new block of twice the size. Only the values kept are written.
    thread_local std::unique_ptr<double[]> between;
    thread_local std::size_t room = 0;
    if (room < count + 8)
    {
        room = std::bit_ceil (count + 8);
        between = std::make_unique_for_overwrite<double[]> (room);
    }
    BracketCounts counts;
    const std::size_t kept = keysBetween (values, low, high, between.get(), counts);
    return valueInBracket (counts, kept, rank, low, high,
                           [&] (std::size_t above) { return nthSmallestByDigits ({ between.get(), kept }, above); }, value);
}
#endif
} // namespace

double nthSmallest (std::span<double> values, std::size_t rank)
{
#if VH_WIDE_KEY_RANGE
    // A long run of values is bracketed first: counting every value's digit into tables that are
    // cleared and summed for each call cost more than a pass that keeps a tenth of them.
    constexpr std::size_t bracketedFrom = 8192;
    double value = 0.0;
    if (values.size() >= bracketedFrom && (__builtin_cpu_supports ("avx512f") || __builtin_cpu_supports ("avx2"))
        && nthSmallestBracketed (values, rank, value))
        return value;
#endif
    return nthSmallestByDigits (values, rank);
}

namespace
{
double nthSmallestByDigits (std::span<double> values, std::size_t rank)
{
    constexpr int digitBits = 12;
    constexpr std::uint64_t digitMask = (1u << digitBits) - 1;
    // Left to a digit of eight bits: up to a thousand or so values, it costs less than clearing
    // and reading the 4096 counts of a digit, once or twice.
    constexpr std::size_t fewEnough = 1024;

    if (values.size() <= fewEnough)
        return nthSmallestOfFew (values, rank);

    // Digit by digit from the top: count the keys per digit, keep those in the digit that holds
    // the rank, and find the rank among them. Many keys in a row share their leading digit, and an
    // increment of one count waits on the one before it: a long pass counts into four tables, by
    // the key's place modulo four, and adds them up after.
    constexpr std::size_t fourTablesFrom = 4 * (digitMask + 1);
    thread_local std::array<std::array<std::uint32_t, digitMask + 1>, 4> tables;
    auto& perDigit = tables[0];
    const auto countDigits = [&] (const auto& keyAt, std::size_t count, int shift)
    {
        const auto digitOf = [shift] (std::uint64_t key) { return (key >> shift) & digitMask; };
        perDigit.fill (0);
        std::size_t counted = 0;
        if (count >= fourTablesFrom)
        {
            for (std::size_t t = 1; t < 4; ++t)
                tables[t].fill (0);
            for (; counted + 4 <= count; counted += 4)
            {
                ++tables[0][digitOf (keyAt (counted))];
                ++tables[1][digitOf (keyAt (counted + 1))];
                ++tables[2][digitOf (keyAt (counted + 2))];
                ++tables[3][digitOf (keyAt (counted + 3))];
            }
            for (std::size_t d = 0; d <= digitMask; ++d)
                perDigit[d] += tables[1][d] + tables[2][d] + tables[3][d];
        }
        for (; counted < count; ++counted)
            ++perDigit[digitOf (keyAt (counted))];
    };
    // Finds the digit that holds the rank and the rank within it.
    const auto digitOfRank = [&]
    {
        std::uint64_t digit = 0;
        while (rank >= perDigit[digit])
            rank -= perDigit[digit++];
        return digit;
    };

    // The first digit is the twelve bits from where the values spread out. (The top twelve bits,
    // sign and exponent, put most of a spectrum's floor in a few digits.)
    const auto first = firstDigitShift (values, rank, digitBits);
    if (const auto* value = std::get_if<double> (&first))
        return *value;
    int shift = std::get<int> (first);
    countDigits ([&] (std::size_t i) { return std::bit_cast<std::uint64_t> (values[i]); }, values.size(), shift);

    thread_local std::vector<std::uint64_t> keys;
    keys.resize (values.size());
    std::uint64_t digit = digitOfRank();
    std::size_t count = values.size();
    const auto keepDigit = [&] (const auto& keyAt)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto key = keyAt (i);
            keys[kept] = key;
            kept += (std::size_t) (((key >> shift) & digitMask) == digit);
        }
        count = kept;
    };
    keepDigit ([&] (std::size_t i) { return std::bit_cast<std::uint64_t> (values[i]); });
    while (count > fewEnough && shift > 0)
    {
        shift = std::max (0, shift - digitBits);
        countDigits ([&] (std::size_t i) { return keys[i]; }, count, shift);
        digit = digitOfRank();
        keepDigit ([&] (std::size_t i) { return keys[i]; });
    }
    const auto at = keys.begin() + (std::ptrdiff_t) rank;
    std::nth_element (keys.begin(), at, keys.begin() + (std::ptrdiff_t) count);
    return std::bit_cast<double> (*at);
}

/** Up to 1024 values, as around one line of a spectrum: one digit of eight bits, from the highest
    bit in which the keys differ, narrows the rank to the keys of one digit, a few dozen of two
    hundred, which nth_element orders as integers. Its comparisons of the values themselves
    mispredicted about one branch in two. Values whose bits do not order are left to it. */
double nthSmallestOfFew (std::span<double> values, std::size_t rank)
{
    constexpr int digitBits = 8;
    constexpr std::uint64_t digitMask = (1u << digitBits) - 1;
    constexpr std::size_t most = 1024;
    if (values.size() < 2 || values.size() > most)
        return nthSmallestBySorting (values, rank);
    const auto first = firstDigitShift (values, rank, digitBits);
    if (const auto* value = std::get_if<double> (&first))
        return *value;
    const int shift = std::get<int> (first);
    const auto digitOf = [shift] (std::uint64_t key) { return (key >> shift) & digitMask; };

    std::array<std::uint16_t, digitMask + 1> perDigit {};
    for (const double v : values)
        ++perDigit[digitOf (std::bit_cast<std::uint64_t> (v))];
    std::uint64_t digit = 0;
    while (rank >= perDigit[digit])
        rank -= perDigit[digit++];

    std::array<std::uint64_t, most> keys;
    std::size_t kept = 0;
    for (const double v : values)
    {
        const auto key = std::bit_cast<std::uint64_t> (v);
        keys[kept] = key;
        kept += (std::size_t) (digitOf (key) == digit);
    }
    const auto at = keys.begin() + (std::ptrdiff_t) rank;
    std::nth_element (keys.begin(), at, keys.begin() + (std::ptrdiff_t) kept);
    return std::bit_cast<double> (*at);
}
} // namespace

double VhNearbySelection::nthSmallest (std::span<double> values, std::size_t rank)
{
    // A key's 52 low bits step through one octave: the reach starts at an eighth of one either
    // side, widens after a miss and narrows when the bracket held many values.
    constexpr std::uint64_t widest = 1ull << 54;
    constexpr std::size_t mostNearby = 1024; // beyond it, the selections of nthSmallest do better
    double value = 0.0;
    bool bracketed = false;
#if VH_WIDE_KEY_RANGE
    static const bool vectors = __builtin_cpu_supports ("avx512f") || __builtin_cpu_supports ("avx2");
    if (lag < known && values.size() <= mostNearby && vectors)
    {
        bracketed = bracketFits (values, rank, found[lag], value);
        if (! bracketed)
            reach = std::min (widest, 2 * reach);
    }
#endif
    if (! bracketed)
        value = ::nthSmallest (values, rank);

    const auto key = std::bit_cast<std::uint64_t> (value);
    if (! bracketed && known == 2)
    {
        // The value found before that lies nearer brackets the next one.
        const auto distance = [key] (std::uint64_t other) { return key > other ? key - other : other - key; };
        lag = distance (found[1]) < distance (found[0]) ? 1 : 0;
    }
    found[1] = found[0];
    found[0] = key;
    known = key <= infinityBits ? std::min (2, known + 1) : 0;
    return value;
}

bool VhNearbySelection::bracketFits (std::span<double> values, std::size_t rank, std::uint64_t centre, double& value)
{
#if VH_WIDE_KEY_RANGE
    constexpr std::uint64_t narrowest = 1ull << 44;
    constexpr std::size_t crowded = 24; // kept values past which the reach narrows
    const std::uint64_t low = centre > reach ? centre - reach : 0;
    const std::uint64_t high = std::min (infinityBits, centre + reach);
    // Room for every value and the eight more a packing store may write, and for the values
    // rankAmongFew reads.
    between.resize (std::max (values.size(), fewForRanks) + 8);
    BracketCounts counts;
    const std::size_t kept = keysBetween (values, low, high, between.data(), counts);
    return valueInBracket (counts, kept, rank, low, high, [&] (std::size_t above) {
        if (kept > crowded)
            reach = std::max (narrowest, reach / 2);
        static const bool wide = __builtin_cpu_supports ("avx512f");
        if (kept <= fewForRanks)
            return wide ? rankAmongFew (between.data(), kept, above) : rankAmongFewNarrow (between.data(), kept, above);
        const auto at = between.begin() + (std::ptrdiff_t) above;
        std::nth_element (between.begin(), at, between.begin() + (std::ptrdiff_t) kept);
        return *at;
    }, value);
#else
    (void) values;
    (void) rank;
    (void) centre;
    (void) value;
    return false;
#endif
}
