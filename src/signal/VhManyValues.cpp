#include "signal/VhManyValues.h"

#include "signal/VhWideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_VALUES 1

// The C library's vector sine, cosine, logarithm and exponential (libmvec): four doubles in a
// 256-bit register.
extern "C" __m256d _ZGVdN4v_sin (__m256d);
extern "C" __m256d _ZGVdN4v_cos (__m256d);
extern "C" __m256d _ZGVdN4v_log (__m256d);
extern "C" __m256d _ZGVdN4v_exp (__m256d);
// And its arc tangent of y / x, four at a time and, in 512-bit registers, eight.
extern "C" __m256d _ZGVdN4vv_atan2 (__m256d, __m256d);
extern "C" __m512d _ZGVeN8vv_atan2 (__m512d, __m512d);
#endif

namespace
{
/** Works out the values of the first count inputs but the last few; returns how many it did. */
template <typename In>
using WideRun = std::size_t (*) (const In* in, double* out, std::size_t count);

#if VH_WIDE_VALUES
/** Four values at a time by a vector function (a multiple of four of them). */
template <__m256d (*function) (__m256d)>
__attribute__ ((target ("avx2"))) std::size_t wideValues (const double* in, double* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd (out + i, function (_mm256_loadu_pd (in + i)));
    return i;
}
 #define VH_WIDE_RUN(function) &wideValues<function>

/** The square roots of four values, which the processor rounds as std::sqrt does. */
__attribute__ ((target ("avx2"))) __m256d squareRoots (__m256d values) { return _mm256_sqrt_pd (values); }

/** The angles of the first count bins but the last few, eight at a time; returns how many it did
    (a multiple of eight). The library's arc tangent of eight values gives each the same value as
    that of four, bit for bit, in about two thirds of the time. */
__attribute__ ((target ("avx512f"))) std::size_t widestAngles (const std::complex<double>* bins, double* angles, std::size_t count)
{
    const __m512i realIndex = _mm512_set_epi64 (14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i imagIndex = _mm512_set_epi64 (15, 13, 11, 9, 7, 5, 3, 1);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const double* values = reinterpret_cast<const double*> (bins + i);
        const __m512d low = _mm512_loadu_pd (values), high = _mm512_loadu_pd (values + 8);
        const __m512d re = _mm512_permutex2var_pd (low, realIndex, high), im = _mm512_permutex2var_pd (low, imagIndex, high);
        _mm512_storeu_pd (angles + i, _ZGVeN8vv_atan2 (im, re));
    }
    return i;
}

/** The angles of the first count bins but the last few, four at a time (eight where the processor
    has 512-bit registers); returns how many it did (a multiple of four). */
__attribute__ ((target ("avx2"))) std::size_t wideAngles (const std::complex<double>* bins, double* angles, std::size_t count)
{
    static const bool widest = __builtin_cpu_supports ("avx512f");
    std::size_t i = widest ? widestAngles (bins, angles, count) : 0;
    for (; i + 4 <= count; i += 4)
    {
        const double* values = reinterpret_cast<const double*> (bins + i);
        const __m256d low = _mm256_loadu_pd (values), high = _mm256_loadu_pd (values + 4);
        // Real and imaginary values of bins 0, 2, 1, 3; the angles are put back in order after.
        const __m256d re = _mm256_unpacklo_pd (low, high), im = _mm256_unpackhi_pd (low, high);
        _mm256_storeu_pd (angles + i, _mm256_permute4x64_pd (_ZGVdN4vv_atan2 (im, re), 0xd8));
    }
    return i;
}
 #define VH_WIDE_ANGLES &wideAngles
#else
 #define VH_WIDE_RUN(function) nullptr
 #define VH_WIDE_ANGLES nullptr
#endif

template <typename In, typename Scalar>
void valuesOf (std::span<const In> in, std::span<double> out, [[maybe_unused]] std::type_identity_t<WideRun<In>> wideRun, Scalar scalar)
{
    const std::size_t count = std::min (in.size(), out.size());
    std::size_t done = 0;
#if VH_WIDE_VALUES
    static const bool wide = __builtin_cpu_supports ("avx2");
    if (wide)
        done = wideRun (in.data(), out.data(), count);
#endif
    for (std::size_t i = done; i < count; ++i)
        out[i] = scalar (in[i]);
}
} // namespace

void sinesOf (std::span<const double> angles, std::span<double> sines)
{
    valuesOf (angles, sines, VH_WIDE_RUN (_ZGVdN4v_sin), [] (double a) { return std::sin (a); });
}

void cosinesOf (std::span<const double> angles, std::span<double> cosines)
{
    valuesOf (angles, cosines, VH_WIDE_RUN (_ZGVdN4v_cos), [] (double a) { return std::cos (a); });
}

void logarithmsOf (std::span<const double> values, std::span<double> logarithms)
{
    valuesOf (values, logarithms, VH_WIDE_RUN (_ZGVdN4v_log), [] (double v) { return std::log (v); });
}

void exponentialsOf (std::span<const double> values, std::span<double> exponentials)
{
    valuesOf (values, exponentials, VH_WIDE_RUN (_ZGVdN4v_exp), [] (double v) { return std::exp (v); });
}

void squareRootsOf (std::span<const double> values, std::span<double> roots)
{
    valuesOf (values, roots, VH_WIDE_RUN (squareRoots), [] (double v) { return std::sqrt (v); });
}

void anglesOf (std::span<const std::complex<double>> bins, std::span<double> angles)
{
    valuesOf (bins, angles, VH_WIDE_ANGLES, [] (std::complex<double> bin) { return std::arg (bin); });
}

VH_WIDE_LOOPS double largestMagnitudeOf (std::span<const double> values, double atLeast)
{
    double largest[4] = { atLeast, atLeast, atLeast, atLeast };
    const double* const v = values.data();
    const std::size_t count = values.size();
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (std::size_t j = 0; j < 4; ++j)
        {
            const double m = std::fabs (v[i + j]);
            largest[j] = m > largest[j] ? m : largest[j];
        }
    for (; i < count; ++i)
    {
        const double m = std::fabs (v[i]);
        largest[0] = m > largest[0] ? m : largest[0];
    }
    const double a = largest[1] > largest[0] ? largest[1] : largest[0];
    const double b = largest[3] > largest[2] ? largest[3] : largest[2];
    return b > a ? b : a;
}
