#include "signal/VhPhaseWrap.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_WRAP 1
#endif

namespace
{
#if VH_WIDE_WRAP
/** wrapToPi's plain steps eight values at a time, each quotient, sum and fused step rounded as the
    scalar wrap rounds it; a group with a value that needs more (beyond 2^40 radians or not a
    number, a remainder at or past half a turn) has those values wrapped one at a time. Returns how
    many values it did (a multiple of eight). */
__attribute__ ((target ("avx512f"), optimize ("fp-contract=off"))) std::size_t wrapWide (double* radians, std::size_t count)
{
    const __m512d turn = _mm512_set1_pd (2.0 * std::numbers::pi), halfTurn = _mm512_set1_pd (std::numbers::pi);
    const __m512d shifter = _mm512_set1_pd (0x1.8p52), limit = _mm512_set1_pd (0x1p40);
    const __m512i signBit = _mm512_set1_epi64 ((long long) 0x8000000000000000ULL);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m512d x = _mm512_loadu_pd (radians + i);
        const __m512d turns = _mm512_sub_pd (_mm512_add_pd (_mm512_div_pd (x, turn), shifter), shifter);
        const __m512d r = _mm512_fnmadd_pd (turns, turn, x);
        const __mmask8 plain = _mm512_cmp_pd_mask (_mm512_abs_pd (x), limit, _CMP_LE_OQ)
                               & _mm512_cmp_pd_mask (_mm512_abs_pd (r), halfTurn, _CMP_LT_OQ);
        // A zero remainder carries the sign of the angle.
        const __mmask8 zero = _mm512_cmp_pd_mask (r, _mm512_setzero_pd(), _CMP_EQ_OQ);
        const __m512d signedZero = _mm512_castsi512_pd (_mm512_and_si512 (_mm512_castpd_si512 (x), signBit));
        _mm512_storeu_pd (radians + i, _mm512_mask_blend_pd (zero, r, signedZero));
        if (plain != 0xff)
            for (std::size_t j = 0; j < 8; ++j)
                if ((plain & (1u << j)) == 0)
                {
                    alignas (64) double original[8];
                    _mm512_store_pd (original, x);
                    radians[i + j] = wrapToPi (original[j]);
                }
    }
    return i;
}

/** The same four values at a time, for processors with 256-bit registers and fused multiply-adds
    but without the wider registers. */
__attribute__ ((target ("avx2,fma"), optimize ("fp-contract=off"))) std::size_t wrapNarrow (double* radians, std::size_t count)
{
    const __m256d turn = _mm256_set1_pd (2.0 * std::numbers::pi), halfTurn = _mm256_set1_pd (std::numbers::pi);
    const __m256d shifter = _mm256_set1_pd (0x1.8p52), limit = _mm256_set1_pd (0x1p40);
    const __m256d signBit = _mm256_castsi256_pd (_mm256_set1_epi64x ((long long) 0x8000000000000000ULL));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d x = _mm256_loadu_pd (radians + i);
        const __m256d turns = _mm256_sub_pd (_mm256_add_pd (_mm256_div_pd (x, turn), shifter), shifter);
        const __m256d r = _mm256_fnmadd_pd (turns, turn, x);
        const int plain = _mm256_movemask_pd (_mm256_and_pd (_mm256_cmp_pd (_mm256_andnot_pd (signBit, x), limit, _CMP_LE_OQ),
                                                             _mm256_cmp_pd (_mm256_andnot_pd (signBit, r), halfTurn, _CMP_LT_OQ)));
        // A zero remainder carries the sign of the angle.
        const __m256d zero = _mm256_cmp_pd (r, _mm256_setzero_pd(), _CMP_EQ_OQ);
        _mm256_storeu_pd (radians + i, _mm256_blendv_pd (r, _mm256_and_pd (x, signBit), zero));
        if (plain != 0xf)
            for (std::size_t j = 0; j < 4; ++j)
                if ((plain & (1 << j)) == 0)
                {
                    alignas (32) double original[4];
                    _mm256_store_pd (original, x);
                    radians[i + j] = wrapToPi (original[j]);
                }
    }
    return i;
}
#endif
} // namespace

void wrapEachToPi (std::span<double> radians)
{
    std::size_t done = 0;
#if VH_WIDE_WRAP
    static const bool wide = __builtin_cpu_supports ("avx512f");
    static const bool narrow = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    if (wide)
        done = wrapWide (radians.data(), radians.size());
    else if (narrow)
        done = wrapNarrow (radians.data(), radians.size());
#endif
    for (std::size_t i = done; i < radians.size(); ++i)
        radians[i] = wrapToPi (radians[i]);
}
