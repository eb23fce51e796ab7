#include "signal/VhManyAngles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_ANGLES 1

// The C library's vector arc tangent of y / x (libmvec): four doubles in a 256-bit register.
extern "C" __m256d _ZGVdN4vv_atan2 (__m256d, __m256d);
#endif

namespace
{
#if VH_WIDE_ANGLES
/** The angles of the first count bins but the last few, four at a time; returns how many it did
    (a multiple of four). */
__attribute__ ((target ("avx2"))) std::size_t wideAngles (const std::complex<double>* bins, double* angles, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const double* parts = reinterpret_cast<const double*> (bins + i);
        const __m256d low = _mm256_loadu_pd (parts), high = _mm256_loadu_pd (parts + 4);
        // Real and imaginary parts of bins 0, 2, 1, 3; the angles are put back in order after.
        const __m256d re = _mm256_unpacklo_pd (low, high), im = _mm256_unpackhi_pd (low, high);
        _mm256_storeu_pd (angles + i, _mm256_permute4x64_pd (_ZGVdN4vv_atan2 (im, re), 0xd8));
    }
    return i;
}
#endif
} // namespace

void anglesOf (std::span<const std::complex<double>> bins, std::span<double> angles)
{
    const std::size_t count = std::min (bins.size(), angles.size());
    std::size_t done = 0;
#if VH_WIDE_ANGLES
    static const bool wide = __builtin_cpu_supports ("avx2");
    if (wide)
        done = wideAngles (bins.data(), angles.data(), count);
#endif
    for (std::size_t i = done; i < count; ++i)
        angles[i] = std::arg (bins[i]);
}
