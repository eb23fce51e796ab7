#include "signal/VhManyValues.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_VALUES 1

// The C library's vector sine, cosine and logarithm (libmvec): four doubles in a 256-bit register.
extern "C" __m256d _ZGVdN4v_sin (__m256d);
extern "C" __m256d _ZGVdN4v_cos (__m256d);
extern "C" __m256d _ZGVdN4v_log (__m256d);
#endif

namespace
{
/** Works out the values of the first count inputs but the last few; returns how many it did. */
using WideRun = std::size_t (*) (const double* in, double* out, std::size_t count);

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
#else
 #define VH_WIDE_RUN(function) nullptr
#endif

template <typename Scalar>
void valuesOf (std::span<const double> in, std::span<double> out, [[maybe_unused]] WideRun wideRun, Scalar scalar)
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
