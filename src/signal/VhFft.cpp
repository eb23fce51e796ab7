#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <immintrin.h>

namespace
{
// The tables of one transform size, made once and shared read-only. The twiddles are the
// values w[j] = exp(-2 pi i j / N) of the radix-2 algorithm, stored stage after stage so that
// each stage reads its own w[j * N / L] contiguously: the arithmetic stays the same.
struct FftTables
{
    // Bit reversal in tiles: an index is split into (high t bits a, middle bits m, low t bits b),
    // and its reversal is (rev b, rev m, rev a); one middle value moves a T x T tile whose reads
    // and writes each touch only T short runs of memory.
    int tileBits = 0;
    int middleBits = 0;
    std::vector<std::uint32_t> tileReversed;   // rev of t bits, T entries
    std::vector<std::uint32_t> middleReversed; // rev of the middle bits
    std::vector<double> twiddles;              // re, im interleaved; stage L starts at L - 2
};

std::uint32_t reverseBits (std::uint32_t value, int bits)
{
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b)
        if (value & (1u << b))
            r |= 1u << (bits - 1 - b);
    return r;
}

std::shared_ptr<const FftTables> makeTables (std::size_t n)
{
    auto tables = std::make_shared<FftTables>();

    int bits = 0;
    while ((std::size_t (1) << bits) < n)
        ++bits;

    tables->tileBits = std::min (4, bits / 2);
    tables->middleBits = bits - 2 * tables->tileBits;
    for (std::uint32_t i = 0; i < (1u << tables->tileBits); ++i)
        tables->tileReversed.push_back (reverseBits (i, tables->tileBits));
    for (std::uint32_t i = 0; i < (1u << tables->middleBits); ++i)
        tables->middleReversed.push_back (reverseBits (i, tables->middleBits));

    std::vector<double> w (n); // w[j] for j < N/2, re and im
    const double pi = 3.14159265358979323846;
    for (std::size_t j = 0; j < n / 2; ++j)
    {
        const double angle = -2.0 * pi * (double) j / (double) n;
        w[2 * j] = std::cos (angle);
        w[2 * j + 1] = std::sin (angle);
    }

    tables->twiddles.reserve (2 * n);
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::size_t step = n / len;
        for (std::size_t j = 0; j < len / 2; ++j)
        {
            tables->twiddles.push_back (w[2 * j * step]);
            tables->twiddles.push_back (w[2 * j * step + 1]);
        }
    }
    return tables;
}

std::shared_ptr<const FftTables> tablesFor (std::size_t n)
{
    static std::mutex lock;
    static std::map<std::size_t, std::shared_ptr<const FftTables>> cache;

    const std::lock_guard<std::mutex> guard (lock);
    auto& entry = cache[n];
    if (entry == nullptr)
        entry = makeTables (n);
    return entry;
}
} // namespace

namespace
{
// Reorders the elements by bit-reversed index through a per-thread copy.
void bitReverse (VhComplexSpectrum& x, const FftTables& tables)
{
    thread_local VhComplexSpectrum scratch;
    scratch.assign (x.begin(), x.end());

    const int t = tables.tileBits;
    const int highShift = tables.middleBits + t;
    const std::size_t tile = std::size_t (1) << t;
    const auto* in = scratch.data();
    auto* out = x.data();
    for (std::size_t m = 0; m < tables.middleReversed.size(); ++m)
    {
        const std::size_t outMiddle = (std::size_t) tables.middleReversed[m] << t;
        for (std::size_t a = 0; a < tile; ++a)
        {
            const auto* src = in + ((a << highShift) | (m << t));
            const std::size_t outLow = outMiddle | tables.tileReversed[a];
            for (std::size_t b = 0; b < tile; ++b)
                out[((std::size_t) tables.tileReversed[b] << highShift) | outLow] = src[b];
        }
    }
}

// One radix-2 butterfly on complex values held as {re, im} in SSE2 registers:
// t = hi * w; hi = lo - t; lo = lo + t. The products and sums are the same IEEE operations as
// the scalar form (re = hr wr - hi wi, im = hr wi + hi wr), so the results are identical.
inline void butterfly (__m128d& lo, __m128d& hi, __m128d w)
{
    const __m128d signLow = _mm_set_pd (0.0, -0.0);
    const __m128d wrr = _mm_unpacklo_pd (w, w);
    const __m128d wii = _mm_xor_pd (_mm_unpackhi_pd (w, w), signLow); // {-wi, wi}
    const __m128d swapped = _mm_shuffle_pd (hi, hi, 1);              // {him, hre}
    const __m128d t = _mm_add_pd (_mm_mul_pd (hi, wrr), _mm_mul_pd (swapped, wii));
    hi = _mm_sub_pd (lo, t);
    lo = _mm_add_pd (lo, t);
}

// Stage L alone: butterflies (g + j, g + j + L/2) with w_L[j].
void singleStage (double* x, std::size_t n, std::size_t len, const double* w)
{
    const std::size_t half = len / 2;
    for (std::size_t g = 0; g < n; g += len)
    {
        double* lo = x + 2 * g;
        double* hi = lo + 2 * half;
        for (std::size_t j = 0; j < half; ++j)
        {
            __m128d a = _mm_loadu_pd (lo + 2 * j);
            __m128d b = _mm_loadu_pd (hi + 2 * j);
            butterfly (a, b, _mm_loadu_pd (w + 2 * j));
            _mm_storeu_pd (lo + 2 * j, a);
            _mm_storeu_pd (hi + 2 * j, b);
        }
    }
}

// Stages L and 2L in one pass over memory: each group of four elements
// (g + j, g + j + L/2, g + j + L, g + j + 3L/2) takes its two stage-L butterflies with w_L[j],
// then its two stage-2L butterflies with w_2L[j] and w_2L[j + L/2]. Same operations, half the passes.
void twoStages (double* x, std::size_t n, std::size_t len, const double* wA, const double* wB)
{
    const std::size_t q = len / 2;
    for (std::size_t g = 0; g < n; g += 2 * len)
    {
        double* p0 = x + 2 * g;
        double* p1 = p0 + 2 * q;
        double* p2 = p1 + 2 * q;
        double* p3 = p2 + 2 * q;
        for (std::size_t j = 0; j < q; ++j)
        {
            __m128d a = _mm_loadu_pd (p0 + 2 * j);
            __m128d b = _mm_loadu_pd (p1 + 2 * j);
            __m128d c = _mm_loadu_pd (p2 + 2 * j);
            __m128d d = _mm_loadu_pd (p3 + 2 * j);
            const __m128d w = _mm_loadu_pd (wA + 2 * j);
            butterfly (a, b, w);
            butterfly (c, d, w);
            butterfly (a, c, _mm_loadu_pd (wB + 2 * j));
            butterfly (b, d, _mm_loadu_pd (wB + 2 * (j + q)));
            _mm_storeu_pd (p0 + 2 * j, a);
            _mm_storeu_pd (p1 + 2 * j, b);
            _mm_storeu_pd (p2 + 2 * j, c);
            _mm_storeu_pd (p3 + 2 * j, d);
        }
    }
}
// The same passes with AVX, two neighbouring j at once: {re0, im0, re1, im1} per register.
// addsub gives {a0 - b0, a1 + b1, ...}: the same products and sums as above, so the results
// are identical to the SSE2 and scalar forms (no fused multiply-add is used).
__attribute__ ((target ("avx"))) inline void butterflyAvx (__m256d& lo, __m256d& hi, __m256d w)
{
    const __m256d wrr = _mm256_movedup_pd (w);
    const __m256d wii = _mm256_permute_pd (w, 0xF);
    const __m256d swapped = _mm256_permute_pd (hi, 0x5);
    const __m256d t = _mm256_addsub_pd (_mm256_mul_pd (hi, wrr), _mm256_mul_pd (swapped, wii));
    hi = _mm256_sub_pd (lo, t);
    lo = _mm256_add_pd (lo, t);
}

__attribute__ ((target ("avx"))) void singleStageAvx (double* x, std::size_t n, std::size_t len, const double* w)
{
    const std::size_t half = len / 2;
    for (std::size_t g = 0; g < n; g += len)
    {
        double* lo = x + 2 * g;
        double* hi = lo + 2 * half;
        for (std::size_t j = 0; j < half; j += 2)
        {
            __m256d a = _mm256_loadu_pd (lo + 2 * j);
            __m256d b = _mm256_loadu_pd (hi + 2 * j);
            butterflyAvx (a, b, _mm256_loadu_pd (w + 2 * j));
            _mm256_storeu_pd (lo + 2 * j, a);
            _mm256_storeu_pd (hi + 2 * j, b);
        }
    }
}

__attribute__ ((target ("avx"))) void twoStagesAvx (double* x, std::size_t n, std::size_t len, const double* wA, const double* wB)
{
    const std::size_t q = len / 2;
    for (std::size_t g = 0; g < n; g += 2 * len)
    {
        double* p0 = x + 2 * g;
        double* p1 = p0 + 2 * q;
        double* p2 = p1 + 2 * q;
        double* p3 = p2 + 2 * q;
        for (std::size_t j = 0; j < q; j += 2)
        {
            __m256d a = _mm256_loadu_pd (p0 + 2 * j);
            __m256d b = _mm256_loadu_pd (p1 + 2 * j);
            __m256d c = _mm256_loadu_pd (p2 + 2 * j);
            __m256d d = _mm256_loadu_pd (p3 + 2 * j);
            const __m256d w = _mm256_loadu_pd (wA + 2 * j);
            butterflyAvx (a, b, w);
            butterflyAvx (c, d, w);
            butterflyAvx (a, c, _mm256_loadu_pd (wB + 2 * j));
            butterflyAvx (b, d, _mm256_loadu_pd (wB + 2 * (j + q)));
            _mm256_storeu_pd (p0 + 2 * j, a);
            _mm256_storeu_pd (p1 + 2 * j, b);
            _mm256_storeu_pd (p2 + 2 * j, c);
            _mm256_storeu_pd (p3 + 2 * j, d);
        }
    }
}

bool cpuHasAvx()
{
    static const bool has = __builtin_cpu_supports ("avx");
    return has;
}
} // namespace

void fftInPlace (VhComplexSpectrum& spectrum)
{
    const std::size_t n = spectrum.size();
    if (n < 2 || (n & (n - 1)) != 0)
        return; // callers pass powers of two; any other size would read past the tables

    const auto tables = tablesFor (n);
    bitReverse (spectrum, *tables);

    double* x = reinterpret_cast<double*> (spectrum.data());
    const double* w = tables->twiddles.data();

    // L = 2: the twiddle is exactly 1, so t = x[g + 1].
    for (std::size_t g = 0; g < n; g += 2)
    {
        double* p = x + 2 * g;
        const __m128d a = _mm_loadu_pd (p);
        const __m128d b = _mm_loadu_pd (p + 2);
        _mm_storeu_pd (p, _mm_add_pd (a, b));
        _mm_storeu_pd (p + 2, _mm_sub_pd (a, b));
    }

    const bool avx = cpuHasAvx();
    std::size_t len = 4;
    for (; 2 * len <= n; len *= 4)
    {
        if (avx)
            twoStagesAvx (x, n, len, w + (len - 2), w + (2 * len - 2));
        else
            twoStages (x, n, len, w + (len - 2), w + (2 * len - 2));
    }
    if (len <= n)
    {
        if (avx)
            singleStageAvx (x, n, len, w + (len - 2));
        else
            singleStage (x, n, len, w + (len - 2));
    }
}

std::vector<double> magnitudeSpectrum (const std::vector<double>& samples)
{
    const std::size_t n = samples.size();
    VhComplexSpectrum spectrum (samples.begin(), samples.end());
    fftInPlace (spectrum);

    std::vector<double> magnitudes;
    if (n == 0)
        return magnitudes;
    magnitudes.reserve (n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
        magnitudes.push_back (std::hypot (spectrum[k].real(), spectrum[k].imag()));
    return magnitudes;
}
