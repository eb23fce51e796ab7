#include "signal/VhBinMagnitudes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_MAGNITUDES 1
#endif

namespace
{
constexpr double largestPlain = 0x1p+511; // above it the squares may overflow
constexpr double smallestPlain = 0x1p-511; // below it (and above 0) the squares may underflow
constexpr double negligible = 0x1p-54; // a smaller part no longer moves the larger one

/** Whether a bin's real and imaginary magnitudes lie where the plain sum of squares is safe:
    finite, the larger not beyond `largestPlain`, the smaller 0 or not below `smallestPlain`. */
bool inPlainRange (double ax, double ay)
{
    return ax <= largestPlain && (ay >= smallestPlain || ay == 0.0);
}

/** The magnitude of a bin whose real and imaginary magnitudes are ax >= ay >= 0, in the plain
    range. Each product is rounded on its own (no fused multiply-add), as the error terms are worked
    out for rounded products. */
double plainMagnitude (double ax, double ay)
{
    if (ay <= ax * negligible)
        return ax + ay;
    double h = std::sqrt (ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay)
    {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    }
    else
    {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    h -= (t1 + t2) / (2.0 * h);
    return h;
}

/** Bins first .. end - 1, one at a time. */
void magnitudesOneByOne (const std::complex<double>* bins, double* out, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i)
    {
        const double x = std::abs (bins[i].real());
        const double y = std::abs (bins[i].imag());
        const double ax = x < y ? y : x;
        const double ay = x < y ? x : y;
        out[i] = inPlainRange (ax, ay) ? plainMagnitude (ax, ay) : std::hypot (bins[i].real(), bins[i].imag());
    }
}

#if VH_WIDE_MAGNITUDES
/** v as it is: the empty asm keeps the compiler from fusing the product v into the addition that
    follows it. */
__attribute__ ((target ("avx512f"), always_inline)) inline __m512d rounded (__m512d v)
{
    asm ("" : "+v"(v));
    return v;
}

/** The same sums eight bins at a time in 512-bit registers; returns how many bins it did (a
    multiple of eight). A group with a bin outside the plain range is left to the caller, from
    there on. Every product and sum is rounded as in plainMagnitude. */
__attribute__ ((target ("avx512f"))) std::size_t magnitudesWide (const std::complex<double>* bins, double* out, std::size_t count)
{
    const __m512i realIndex = _mm512_set_epi64 (14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i imagIndex = _mm512_set_epi64 (15, 13, 11, 9, 7, 5, 3, 1);
    const __m512d two = _mm512_set1_pd (2.0), four = _mm512_set1_pd (4.0);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const double* interleaved = reinterpret_cast<const double*> (bins + i);
        const __m512d low = _mm512_loadu_pd (interleaved), high = _mm512_loadu_pd (interleaved + 8);
        const __m512d x = _mm512_abs_pd (_mm512_permutex2var_pd (low, realIndex, high));
        const __m512d y = _mm512_abs_pd (_mm512_permutex2var_pd (low, imagIndex, high));
        const __mmask8 yLarger = _mm512_cmp_pd_mask (x, y, _CMP_LT_OQ);
        const __m512d ax = _mm512_mask_blend_pd (yLarger, x, y);
        const __m512d ay = _mm512_mask_blend_pd (yLarger, y, x);

        const __mmask8 plain = _mm512_cmp_pd_mask (ax, _mm512_set1_pd (largestPlain), _CMP_LE_OQ)
                               & (_mm512_cmp_pd_mask (ay, _mm512_set1_pd (smallestPlain), _CMP_GE_OQ)
                                  | _mm512_cmp_pd_mask (ay, _mm512_setzero_pd(), _CMP_EQ_OQ));
        if (plain != 0xff)
            break;

        const __m512d h = _mm512_sqrt_pd (_mm512_add_pd (rounded (_mm512_mul_pd (ax, ax)), rounded (_mm512_mul_pd (ay, ay))));
        // h <= 2 ay: the two magnitudes are close.
        const __m512d dy = _mm512_sub_pd (h, ay);
        const __m512d closeT1 = rounded (_mm512_mul_pd (ax, _mm512_sub_pd (_mm512_mul_pd (two, dy), ax)));
        const __m512d closeT2 = rounded (_mm512_mul_pd (_mm512_sub_pd (dy, _mm512_mul_pd (two, _mm512_sub_pd (ax, ay))), dy));
        // Otherwise the larger part dominates.
        const __m512d dx = _mm512_sub_pd (h, ax);
        const __m512d farT1 = rounded (_mm512_mul_pd (_mm512_mul_pd (two, dx), _mm512_sub_pd (ax, _mm512_mul_pd (two, ay))));
        const __m512d farT2 = _mm512_add_pd (rounded (_mm512_mul_pd (_mm512_sub_pd (_mm512_mul_pd (four, dx), ay), ay)),
                                             rounded (_mm512_mul_pd (dx, dx)));
        const __mmask8 close = _mm512_cmp_pd_mask (h, _mm512_mul_pd (two, ay), _CMP_LE_OQ);
        const __m512d t = _mm512_mask_blend_pd (close, _mm512_add_pd (farT1, farT2), _mm512_add_pd (closeT1, closeT2));
        const __m512d corrected = _mm512_sub_pd (h, _mm512_div_pd (t, _mm512_mul_pd (two, h)));

        const __mmask8 tiny = _mm512_cmp_pd_mask (ay, _mm512_mul_pd (ax, _mm512_set1_pd (negligible)), _CMP_LE_OQ);
        _mm512_storeu_pd (out + i, _mm512_mask_blend_pd (tiny, corrected, _mm512_add_pd (ax, ay)));
    }
    return i;
}

/** The real and imaginary magnitudes of bins at .. at + 3, in the lanes in the order at, at + 2,
    at + 1, at + 3. */
struct NarrowParts
{
    __m256d x, y;
};

__attribute__ ((target ("avx2"), always_inline)) inline NarrowParts narrowParts (const std::complex<double>* at)
{
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    const double* interleaved = reinterpret_cast<const double*> (at);
    const __m256d low = _mm256_loadu_pd (interleaved), high = _mm256_loadu_pd (interleaved + 4);
    return { _mm256_and_pd (_mm256_unpacklo_pd (low, high), magnitude), _mm256_and_pd (_mm256_unpackhi_pd (low, high), magnitude) };
}

/** The magnitudes of four bins from their parts (narrowParts) into out .. out + 3, in order; false,
    with nothing stored, when one of them lies outside the plain range. */
__attribute__ ((target ("avx2"), always_inline)) inline bool narrowMagnitudes (NarrowParts parts, double* out)
{
    const __m256d two = _mm256_set1_pd (2.0), four = _mm256_set1_pd (4.0);
    const __m256d x = parts.x, y = parts.y;
    const __m256d yLarger = _mm256_cmp_pd (x, y, _CMP_LT_OQ);
    const __m256d ax = _mm256_blendv_pd (x, y, yLarger);
    const __m256d ay = _mm256_blendv_pd (y, x, yLarger);

    const __m256d plain = _mm256_and_pd (_mm256_cmp_pd (ax, _mm256_set1_pd (largestPlain), _CMP_LE_OQ),
                                         _mm256_or_pd (_mm256_cmp_pd (ay, _mm256_set1_pd (smallestPlain), _CMP_GE_OQ),
                                                       _mm256_cmp_pd (ay, _mm256_setzero_pd(), _CMP_EQ_OQ)));
    if (_mm256_movemask_pd (plain) != 0xf)
        return false;

    const __m256d h = _mm256_sqrt_pd (_mm256_add_pd (_mm256_mul_pd (ax, ax), _mm256_mul_pd (ay, ay)));
    // h <= 2 ay: the two magnitudes are close.
    const __m256d dy = _mm256_sub_pd (h, ay);
    const __m256d closeT1 = _mm256_mul_pd (ax, _mm256_sub_pd (_mm256_mul_pd (two, dy), ax));
    const __m256d closeT2 = _mm256_mul_pd (_mm256_sub_pd (dy, _mm256_mul_pd (two, _mm256_sub_pd (ax, ay))), dy);
    // Otherwise the larger part dominates.
    const __m256d dx = _mm256_sub_pd (h, ax);
    const __m256d farT1 = _mm256_mul_pd (_mm256_mul_pd (two, dx), _mm256_sub_pd (ax, _mm256_mul_pd (two, ay)));
    const __m256d farT2 = _mm256_add_pd (_mm256_mul_pd (_mm256_sub_pd (_mm256_mul_pd (four, dx), ay), ay), _mm256_mul_pd (dx, dx));
    const __m256d close = _mm256_cmp_pd (h, _mm256_mul_pd (two, ay), _CMP_LE_OQ);
    const __m256d t = _mm256_blendv_pd (_mm256_add_pd (farT1, farT2), _mm256_add_pd (closeT1, closeT2), close);
    const __m256d corrected = _mm256_sub_pd (h, _mm256_div_pd (t, _mm256_mul_pd (two, h)));

    const __m256d tiny = _mm256_cmp_pd (ay, _mm256_mul_pd (ax, _mm256_set1_pd (negligible)), _CMP_LE_OQ);
    const __m256d result = _mm256_blendv_pd (corrected, _mm256_add_pd (ax, ay), tiny);
    _mm256_storeu_pd (out, _mm256_permute4x64_pd (result, 0xd8));
    return true;
}

/** The same sums four bins at a time in 256-bit registers, for processors without the wider ones.
    Without fused multiply-adds in its instruction set the compiler rounds every product as
    plainMagnitude does. */
__attribute__ ((target ("avx2"))) std::size_t magnitudesNarrow (const std::complex<double>* bins, double* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        if (! narrowMagnitudes (narrowParts (bins + i), out + i))
            break;
    return i;
}

/** loudGroupMagnitudes's groups of four in 256-bit registers; returns how many bins it did (a
    multiple of four), stopping at a loud group with a bin outside the plain range. */
__attribute__ ((target ("avx2"))) std::size_t loudGroupMagnitudesNarrow (const std::complex<double>* bins, double* out,
                                                                          std::size_t count, double quietSquare)
{
    const __m256d quiet = _mm256_set1_pd (quietSquare);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const auto parts = narrowParts (bins + i);
        const __m256d square = _mm256_add_pd (_mm256_mul_pd (parts.x, parts.x), _mm256_mul_pd (parts.y, parts.y));
        if (_mm256_movemask_pd (_mm256_cmp_pd (square, quiet, _CMP_LT_OQ)) == 0xf)
            _mm256_storeu_pd (out + i, _mm256_setzero_pd());
        else if (! narrowMagnitudes (parts, out + i))
            break;
    }
    return i;
}
#endif
} // namespace

void binMagnitudes (std::span<const std::complex<double>> bins, std::vector<double>& magnitudes)
{
    magnitudes.resize (bins.size());
    binMagnitudes (bins, std::span (magnitudes));
}

void binMagnitudes (std::span<const std::complex<double>> bins, std::span<double> magnitudes)
{
    const auto count = std::min (bins.size(), magnitudes.size());
    std::size_t done = 0;
#if VH_WIDE_MAGNITUDES
    if (__builtin_cpu_supports ("avx512f"))
        done = magnitudesWide (bins.data(), magnitudes.data(), count);
    else if (__builtin_cpu_supports ("avx2"))
        done = magnitudesNarrow (bins.data(), magnitudes.data(), count);
#endif
    magnitudesOneByOne (bins.data(), magnitudes.data(), done, count);
}

void loudGroupMagnitudes (std::span<const std::complex<double>> bins, std::span<double> magnitudes, double quietSquare)
{
    const auto count = std::min (bins.size(), magnitudes.size());
    std::size_t done = 0;
#if VH_WIDE_MAGNITUDES
    if (__builtin_cpu_supports ("avx2"))
        done = loudGroupMagnitudesNarrow (bins.data(), magnitudes.data(), count, quietSquare);
#endif
    for (std::size_t from = done; from < count; from += 4)
    {
        const auto end = std::min (from + 4, count);
        bool quiet = true;
        for (std::size_t i = from; i < end; ++i)
            quiet = quiet && bins[i].real() * bins[i].real() + bins[i].imag() * bins[i].imag() < quietSquare;
        if (quiet)
            std::fill (magnitudes.begin() + (std::ptrdiff_t) from, magnitudes.begin() + (std::ptrdiff_t) end, 0.0);
        else
            magnitudesOneByOne (bins.data(), magnitudes.data(), from, end);
    }
}
