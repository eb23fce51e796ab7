#include "signal/VhManySines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_SINES 1

// The C library's vector sine and cosine (libmvec): four doubles in a 256-bit register.
extern "C" __m256d _ZGVdN4v_sin (__m256d);
extern "C" __m256d _ZGVdN4v_cos (__m256d);
#endif

namespace
{
#if VH_WIDE_SINES
using Wide = __m256d (*) (__m256d);

/** The values of the first count inputs but the last few, four at a time; returns how many it did
    (a multiple of four). */
template <Wide function>
__attribute__ ((target ("avx2"))) std::size_t wideValues (const double* in, double* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd (out + i, function (_mm256_loadu_pd (in + i)));
    return i;
}

bool wide()
{
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}
#endif
} // namespace

void sinesOf (std::span<const double> angles, std::span<double> sines)
{
    const std::size_t count = std::min (angles.size(), sines.size());
    std::size_t done = 0;
#if VH_WIDE_SINES
    if (wide())
        done = wideValues<_ZGVdN4v_sin> (angles.data(), sines.data(), count);
#endif
    for (std::size_t i = done; i < count; ++i)
        sines[i] = std::sin (angles[i]);
}

void cosinesOf (std::span<const double> angles, std::span<double> cosines)
{
    const std::size_t count = std::min (angles.size(), cosines.size());
    std::size_t done = 0;
#if VH_WIDE_SINES
    if (wide())
        done = wideValues<_ZGVdN4v_cos> (angles.data(), cosines.data(), count);
#endif
    for (std::size_t i = done; i < count; ++i)
        cosines[i] = std::cos (angles[i]);
}
