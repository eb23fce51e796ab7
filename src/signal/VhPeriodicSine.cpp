#include "signal/VhPeriodicSine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace
{
// pi as the double nearest to it, the double nearest to what that leaves out, and so on once more;
// twice that for 2 pi.
constexpr double piHigh = 3.141592653589793116;
constexpr double piMiddle = 1.2246467991473532e-16;
constexpr double piLow = -2.9947698097183397e-33;
constexpr double twoPiHigh = 2.0 * piHigh;
constexpr double twoPiLow = 2.0 * piMiddle;

// Longest period kept, and how near a whole number of turns the period's angle must come.
constexpr int longestPeriod = 4096;
constexpr double turnTolerance = 1.0e-12;

// Beyond this remainder the short series below would lose accuracy: such values come from
// std::sin. The remainder grows with n only as far as the step's own rounding carries it.
constexpr double largestRemainder = 1.0e-5;

// The least length of the tables read in a straight line: a few blocks' worth of n in one run.
constexpr int leastRunLength = 1024;

// Veltkamp's splitter for doubles: x times it, less what that leaves beyond x, keeps x's upper
// 26 bits; two such halves multiply exactly.
constexpr double splitter = 134217729.0; // 2^27 + 1

template <typename Value>
inline __attribute__ ((always_inline)) void splitInHalves (const Value& x, Value& upper, Value& lower)
{
    const Value scaled = splitter * x;
    upper = scaled - (scaled - x);
    lower = x - upper;
}

/** The rounding error of the product p = x * y as rounded, exactly: what std::fma (x, y, -p)
    gives, by Dekker's product of the split factors instead of a library call. */
inline double productError (double x, double y, double p)
{
    double xUpper, xLower, yUpper, yLower;
    splitInHalves (x, xUpper, xLower);
    splitInHalves (y, yUpper, yLower);
    return ((xUpper * yUpper - p) + xUpper * yLower + xLower * yUpper) + xLower * yLower;
}

/** What valueAt's first remainder is worked out from. */
struct NearSteps
{
    double step, turnCount, high, low, highUpper, highLower;
};

/** valueAt's value for n away from zero crossings, the table's sine and cosine in s and c, and
    its first remainder in d. The fused step is made exactly from plain operations: m x high is
    p + e exactly (Dekker's product of the split factors), and x - p is exact because x and p lie
    within a factor of two of each other (Sterbenz), so (x - p) - e rounds x - m x high once, as
    the fused step does. The same steps work on a double and on a vector of them. */
template <typename Value>
inline __attribute__ ((always_inline)) void nearValue (const NearSteps& v, const Value& n, const Value& s, const Value& c,
                                                        Value& value, Value& d)
{
    const Value x = n * v.step;
    const Value m = n * v.turnCount;
    const Value p = m * v.high;
    Value mUpper, mLower;
    splitInHalves (m, mUpper, mLower);
    const Value e = ((mUpper * v.highUpper - p) + mUpper * v.highLower + mLower * v.highUpper) + mLower * v.highLower;
    d = ((x - p) - e) - m * v.low;
    const Value d2 = d * d;
    value = s * (1.0 - 0.5 * d2) + c * (d - d * d2 * (1.0 / 6.0));
}

/** The values from k on, one at a time, after a vector loop: near stays true while every
    remainder fits the short series. */
inline __attribute__ ((always_inline)) bool fillNearTail (const NearSteps& v, double first, const double* s, const double* c,
                                                           double* out, int k, int count, bool near)
{
    for (; k < count; ++k)
    {
        double d;
        nearValue (v, first + (double) k, s[k], c[k], out[k], d);
        near = near && std::abs (d) <= largestRemainder;
    }
    return near;
}

using Pair = double __attribute__ ((vector_size (2 * sizeof (double))));
using Quad = double __attribute__ ((vector_size (4 * sizeof (double))));
using Octet = double __attribute__ ((vector_size (8 * sizeof (double))));

/** out[k] = nearValue for n = first + k, k below count, as many values at a time as a vector of
    Values holds; false when a remainder is too large for the short series. */
template <typename Values>
inline __attribute__ ((always_inline)) bool fillNearBy (const NearSteps& v, double first, const double* s, const double* c,
                                                         double* out, int count)
{
    constexpr int lanes = (int) (sizeof (Values) / sizeof (double));
    // A lane counts the remainders too large for the short series (or not numbers): counted as
    // doubles, where a comparison's mask of whole integers costs the widest registers a step
    // per lane.
    Values outside {};
    int k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        Values n, sines, cosines, value, d;
        for (int lane = 0; lane < lanes; ++lane)
            n[lane] = first + (double) (k + lane);
        std::memcpy (&sines, s + k, sizeof (Values));
        std::memcpy (&cosines, c + k, sizeof (Values));
        nearValue (v, n, sines, cosines, value, d);
        std::memcpy (out + k, &value, sizeof (Values));
        const Values size = d < 0.0 ? -d : d;
        outside += size <= largestRemainder ? 0.0 : 1.0;
    }
    bool near = true;
    for (int lane = 0; lane < lanes; ++lane)
        near = near && outside[lane] == 0.0;
    return fillNearTail (v, first, s, c, out, k, count, near);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four at a time where the processor has 256-bit registers. No fused multiply-add comes with
// them, so every product is rounded on its own as in the narrow loop: the same bits.
__attribute__ ((target ("avx2"))) bool fillNearWide (const NearSteps& v, double first, const double* s, const double* c,
                                                     double* out, int count)
{
    return fillNearBy<Quad> (v, first, s, c, out, count);
}

// Eight at a time where it has 512-bit registers. Those come with fused multiply-adds: the first
// remainder's x - m x high takes one, which rounds once exactly as the split products of the
// narrow loop do. The compiler is kept from fusing anything else, so every other product is
// rounded on its own as in the narrow loop: the same bits again.
__attribute__ ((target ("avx512f"), optimize ("fp-contract=off"))) bool fillNearWidest (const NearSteps& v, double first,
                                                                                          const double* s, const double* c,
                                                                                          double* out, int count)
{
    const __m512d step = _mm512_set1_pd (v.step), turnCount = _mm512_set1_pd (v.turnCount);
    const __m512d high = _mm512_set1_pd (v.high), low = _mm512_set1_pd (v.low);
    const __m512d one = _mm512_set1_pd (1.0), half = _mm512_set1_pd (0.5), sixth = _mm512_set1_pd (1.0 / 6.0);
    const __m512d limit = _mm512_set1_pd (largestRemainder), eight = _mm512_set1_pd (8.0);
    __m512d n = _mm512_add_pd (_mm512_set1_pd (first), _mm512_setr_pd (0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
    __mmask8 outside = 0;
    int k = 0;
    for (; k + 8 <= count; k += 8)
    {
        const __m512d x = _mm512_mul_pd (n, step);
        const __m512d m = _mm512_mul_pd (n, turnCount);
        const __m512d d = _mm512_sub_pd (_mm512_fnmadd_pd (m, high, x), _mm512_mul_pd (m, low));
        const __m512d d2 = _mm512_mul_pd (d, d);
        const __m512d sineShare = _mm512_mul_pd (_mm512_loadu_pd (s + k), _mm512_sub_pd (one, _mm512_mul_pd (half, d2)));
        const __m512d cubic = _mm512_mul_pd (_mm512_mul_pd (d, d2), sixth);
        const __m512d cosineShare = _mm512_mul_pd (_mm512_loadu_pd (c + k), _mm512_sub_pd (d, cubic));
        _mm512_storeu_pd (out + k, _mm512_add_pd (sineShare, cosineShare));
        // Too large, or not a number.
        outside |= _mm512_cmp_pd_mask (_mm512_abs_pd (d), limit, _CMP_NLE_UQ);
        n = _mm512_add_pd (n, eight);
    }
    bool near = outside == 0;
    return fillNearTail (v, first, s, c, out, k, count, near);
}
// Four at a time where the processor has 256-bit registers and fused multiply-adds: the widest
// loop's steps on half as many lanes, the same bits.
__attribute__ ((target ("avx2,fma"), optimize ("fp-contract=off"))) bool fillNearWideFused (const NearSteps& v, double first,
                                                                                           const double* s, const double* c,
                                                                                           double* out, int count)
{
    const __m256d step = _mm256_set1_pd (v.step), turnCount = _mm256_set1_pd (v.turnCount);
    const __m256d high = _mm256_set1_pd (v.high), low = _mm256_set1_pd (v.low);
    const __m256d one = _mm256_set1_pd (1.0), half = _mm256_set1_pd (0.5), sixth = _mm256_set1_pd (1.0 / 6.0);
    const __m256d limit = _mm256_set1_pd (largestRemainder), four = _mm256_set1_pd (4.0);
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    __m256d n = _mm256_add_pd (_mm256_set1_pd (first), _mm256_setr_pd (0.0, 1.0, 2.0, 3.0));
    __m256d outside = _mm256_setzero_pd();
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m256d x = _mm256_mul_pd (n, step);
        const __m256d m = _mm256_mul_pd (n, turnCount);
        const __m256d d = _mm256_sub_pd (_mm256_fnmadd_pd (m, high, x), _mm256_mul_pd (m, low));
        const __m256d d2 = _mm256_mul_pd (d, d);
        const __m256d sineShare = _mm256_mul_pd (_mm256_loadu_pd (s + k), _mm256_sub_pd (one, _mm256_mul_pd (half, d2)));
        const __m256d cubic = _mm256_mul_pd (_mm256_mul_pd (d, d2), sixth);
        const __m256d cosineShare = _mm256_mul_pd (_mm256_loadu_pd (c + k), _mm256_sub_pd (d, cubic));
        _mm256_storeu_pd (out + k, _mm256_add_pd (sineShare, cosineShare));
        // Too large, or not a number.
        outside = _mm256_or_pd (outside, _mm256_cmp_pd (_mm256_and_pd (d, magnitude), limit, _CMP_NLE_UQ));
        n = _mm256_add_pd (n, four);
    }
    bool near = _mm256_movemask_pd (outside) == 0;
    return fillNearTail (v, first, s, c, out, k, count, near);
}
#endif

/** What the values next to zero crossings are worked out from: n = first + k x stride, whose
    half turns number halfTurns + k x halfTurnsStep, with the period angle's sine and cosine. */
struct NearZeros
{
    double step, sine, cosine;
    std::int64_t first, stride, halfTurns, halfTurnsStep;
};

#if defined(__x86_64__) && defined(__GNUC__)
// Eight at a time where the processor has 512-bit registers: the rounding errors of the products
// with the three doubles pi is split into come from fused multiply-adds, exact as Dekker's
// products are, and every other product is rounded on its own as in the scalar steps: the same
// bits. Writes out[k x stride] from k = 0 on and stops before the first eight that hold a
// remainder too large for the short series; returns how many it wrote.
__attribute__ ((target ("avx512f"), optimize ("fp-contract=off"))) int fillNearZerosWidest (const NearZeros& z, double* out,
                                                                                               int count)
{
    const __m512d step = _mm512_set1_pd (z.step), sine = _mm512_set1_pd (z.sine), cosine = _mm512_set1_pd (z.cosine);
    const __m512d pi1 = _mm512_set1_pd (piHigh), pi2 = _mm512_set1_pd (piMiddle), pi3 = _mm512_set1_pd (piLow);
    const __m512d one = _mm512_set1_pd (1.0), half = _mm512_set1_pd (0.5), sixth = _mm512_set1_pd (1.0 / 6.0);
    const __m512d limit = _mm512_set1_pd (largestRemainder);
    const __m512d lane = _mm512_setr_pd (0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0);
    const __m512d stride = _mm512_set1_pd ((double) z.stride), halfTurnsStep = _mm512_set1_pd ((double) z.halfTurnsStep);
    int k = 0;
    for (; k + 8 <= count; k += 8)
    {
        // Whole numbers below 2^53: exact as doubles, and so are these sums and products.
        const __m512d n = _mm512_add_pd (_mm512_set1_pd ((double) (z.first + k * z.stride)), _mm512_mul_pd (lane, stride));
        const __m512d h = _mm512_add_pd (_mm512_set1_pd ((double) (z.halfTurns + k * z.halfTurnsStep)), _mm512_mul_pd (lane, halfTurnsStep));
        const __m512d x = _mm512_mul_pd (n, step);
        const __m512d p = _mm512_mul_pd (h, pi1);
        const __m512d a = _mm512_sub_pd (_mm512_sub_pd (x, p), _mm512_fmsub_pd (h, pi1, p));
        const __m512d q = _mm512_mul_pd (h, pi2);
        const __m512d d = _mm512_sub_pd (_mm512_sub_pd (a, q), _mm512_add_pd (_mm512_fmsub_pd (h, pi2, q), _mm512_mul_pd (h, pi3)));
        if (_mm512_cmp_pd_mask (_mm512_abs_pd (d), limit, _CMP_NLE_UQ) != 0)
            break;
        const __m512d d2 = _mm512_mul_pd (d, d);
        const __m512d sineShare = _mm512_mul_pd (sine, _mm512_sub_pd (one, _mm512_mul_pd (half, d2)));
        const __m512d cosineShare = _mm512_mul_pd (cosine, _mm512_sub_pd (d, _mm512_mul_pd (_mm512_mul_pd (d, d2), sixth)));
        alignas (64) double values[8];
        _mm512_store_pd (values, _mm512_add_pd (sineShare, cosineShare));
        for (int j = 0; j < 8; ++j)
            out[(k + j) * z.stride] = values[j];
    }
    return k;
}
#endif

/** How many of the values next to zero crossings the widest registers wrote (none without them). */
int fillNearZeros (const NearZeros& z, double* out, int count)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool widest = __builtin_cpu_supports ("avx512f");
    if (widest)
        return fillNearZerosWidest (z, out, count);
#endif
    return 0;
}

bool fillNear (const NearSteps& v, double first, const double* s, const double* c, double* out, int count)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool widest = __builtin_cpu_supports ("avx512f");
    static const bool wide = __builtin_cpu_supports ("avx2");
    static const bool fused = wide && __builtin_cpu_supports ("fma");
    if (widest)
        return fillNearWidest (v, first, s, c, out, count);
    if (fused)
        return fillNearWideFused (v, first, s, c, out, count);
    if (wide)
        return fillNearWide (v, first, s, c, out, count);
#endif
    return fillNearBy<Pair> (v, first, s, c, out, count);
}
} // namespace

VhPeriodicSine::VhPeriodicSine (double stepRadians) : step (stepRadians), direct (stepRadians)
{
    const double turnsPerSample = step / twoPiHigh;
    if (! std::isfinite (turnsPerSample))
        return;
    for (int p = 1; p <= longestPeriod && length == 0; ++p)
    {
        const double q = std::round (turnsPerSample * p);
        if (q >= 0.0 && std::abs (turnsPerSample * p - q) <= turnTolerance)
        {
            length = p;
            turns = (std::int64_t) q;
        }
    }
    if (length == 0)
        return;

    // 2 pi / period to about twice double precision: the division's remainder is exact.
    unitHigh = twoPiHigh / length;
    unitLow = (std::fma (-unitHigh, (double) length, twoPiHigh) + twoPiLow) / length;

    sines.resize ((size_t) length);
    cosines.resize ((size_t) length);
    for (int r = 0; r < length; ++r)
    {
        const double high = r * unitHigh;
        const double low = std::fma ((double) r, unitHigh, -high) + r * unitLow;
        const double s = std::sin (high), c = std::cos (high);
        sines[(size_t) r] = s + c * low;
        cosines[(size_t) r] = c - s * low;
    }
    // Whole and half turns have a sine of exactly zero, quarter turns a cosine of exactly zero:
    // the sums above leave a rounding residue there that would swamp the tiny values next to them.
    for (int quarter = 0; quarter < 4; ++quarter)
        if ((quarter * length) % 4 == 0)
        {
            const auto r = (size_t) (quarter * length / 4);
            sines[r] = quarter % 2 == 0 ? 0.0 : (quarter == 1 ? 1.0 : -1.0);
            cosines[r] = quarter % 2 == 1 ? 0.0 : (quarter == 0 ? 1.0 : -1.0);
        }

    splitInHalves (unitHigh, unitHighUpper, unitHighLower);
    const auto advance = turns % length;
    const int runLength = (leastRunLength + length - 1) / length * length;
    sinesByIndex.resize ((size_t) runLength);
    cosinesByIndex.resize ((size_t) runLength);
    for (int j = 0; j < runLength; ++j)
    {
        const auto r = (size_t) (j % length * advance % length);
        sinesByIndex[(size_t) j] = sines[r];
        cosinesByIndex[(size_t) j] = cosines[r];
        if (j < length && sines[r] == 0.0)
            zeroIndices.push_back (j);
    }
}

double VhPeriodicSine::valueAt (std::int64_t n, std::int64_t turnsIntoPeriod) const
{
    // n x step lies d away from the angle n x turns x 2 pi / period, whose sine and cosine are
    // those of the angle at (n x turns) mod period.
    const auto r = (size_t) turnsIntoPeriod;
    if (sines[r] == 0.0)
        return valueNextToZero (n, 2 * n * turns / length, r);

    // The sine there is at least sin (2 pi / period) in size: d to about 1e-27 (the exact
    // product with 2 pi / period's high double in one fused step, then its low double) is plenty.
    const double x = (double) n * step;
    const double m = (double) n * (double) turns;
    return seriesValue (x, std::fma (-m, unitHigh, x) - m * unitLow, r);
}

double VhPeriodicSine::valueNextToZero (std::int64_t n, std::int64_t halfTurnCount, size_t r) const
{
    // Next to a zero crossing the value is d itself, however small: take x - h pi for the
    // h half turns with pi split into three doubles. x - h pi1 is exact (its two products differ by
    // less than a factor of two, and the rounding error of h pi1 is exact by Dekker's product).
    const double x = (double) n * step;
    const auto halfTurns = (double) halfTurnCount;
    const double p = halfTurns * piHigh;
    const double pError = productError (halfTurns, piHigh, p);
    const double a = (x - p) - pError;
    const double q = halfTurns * piMiddle;
    const double qError = productError (halfTurns, piMiddle, q);
    return seriesValue (x, (a - q) - (qError + halfTurns * piLow), r);
}

double VhPeriodicSine::seriesValue (double x, double d, size_t r) const
{
    if (! (std::abs (d) <= largestRemainder))
        return std::sin (x);
    const double d2 = d * d;
    return sines[r] * (1.0 - 0.5 * d2) + cosines[r] * (d - d * d2 * (1.0 / 6.0));
}

bool VhPeriodicSine::fillAwayFromZeros (std::int64_t start, int count)
{
    const NearSteps steps { step, (double) turns, unitHigh, unitLow, unitHighUpper, unitHighLower };
    const auto runLength = (std::int64_t) sinesByIndex.size();
    bool near = true;
    auto j = start % runLength;
    for (int i = 0; i < count;)
    {
        const int run = (int) std::min<std::int64_t> (count - i, runLength - j);
        near = fillNear (steps, (double) (start + i), sinesByIndex.data() + j, cosinesByIndex.data() + j, block.data() + i, run)
               && near;
        i += run;
        j = 0;
    }
    return near;
}

const double* VhPeriodicSine::values (std::int64_t start, int count)
{
    if (length == 0 || start < 0 || (start + count) > (std::int64_t (1) << 52) / std::max<std::int64_t> (1, turns))
        return direct.values (start, count);

    block.resize ((size_t) std::max (0, count));
    const auto advance = turns % length;
    if (! fillAwayFromZeros (start, count))
    {
        // Somewhere the remainder is too large for the short series: every value the careful way.
        auto r = (start % length) * advance % length;
        for (int i = 0; i < count; ++i)
        {
            block[(size_t) i] = valueAt (start + i, r);
            r += advance;
            if (r >= length)
                r -= length;
        }
        return block.data();
    }
    // Next to zero crossings the value is the remainder itself, taken against pi split into three
    // doubles. Each step of a period on adds exactly 2 x turns half turns.
    for (const int zero : zeroIndices)
    {
        const auto r = (size_t) (zero * advance % length);
        const auto i = (zero - start % length + length) % length;
        if (i >= count)
            continue;
        const int zeros = (int) ((count - 1 - i) / length + 1);
        const NearZeros near { step, sines[r], cosines[r], start + i, length, 2 * (start + i) * turns / length, 2 * turns };
        for (int k = fillNearZeros (near, block.data() + i, zeros); k < zeros; ++k)
            block[(size_t) (i + k * length)] = valueNextToZero (near.first + k * near.stride, near.halfTurns + k * near.halfTurnsStep, r);
    }
    return block.data();
}
