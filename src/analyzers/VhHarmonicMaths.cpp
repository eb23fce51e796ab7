#include "analyzers/VhHarmonicMaths.h"

#include "signal/VhBinMagnitudes.h"
#include "signal/VhFft.h"
#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
#endif
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

int coherentBin (double frequency, int fftSize, double sampleRate)
{
    auto k = (long long) std::llround ((double) fftSize * frequency / sampleRate);
    if (k % 2 == 0)
        ++k;
    if (k < 1)
        return 1;
    return (int) std::min<long long> (fftSize / 2 - 1, k);
}

int harmonicTolerance (int toneBin)
{
    const auto t = (int) std::lround (0.02 * toneBin);
    return t < 4 ? 3 : t;
}

bool isNearHarmonic (int bin, int toneBin, int tolerance)
{
    // The nearest multiple, halves rounded up; in integers where the quotient cannot be
    // negative, as a spectrum's bins are, because this runs for every bin of a spectrum.
    auto m = bin >= 0 && toneBin > 0 ? (2LL * bin + toneBin) / (2LL * toneBin)
                                     : (long long) std::llround ((double) bin / (double) toneBin);
    if (m < 2)
        m = 1;
    return std::llabs ((long long) bin - (long long) toneBin * m) <= tolerance;
}

namespace
{
/** sum + x[from]^2 + ... + x[end - 1]^2, added in that order. Kept out of line: inlined into a
    large caller, the sum was held in memory between bins and each addition waited on a store. */
[[gnu::noinline]] double addSquares (double sum, const double* x, int from, int end)
{
    for (int i = from; i < end; ++i)
        sum += x[i] * x[i];
    return sum;
}
} // namespace

VhHarmonicPower harmonicPower (const std::vector<double>& x, int k)
{
    VhHarmonicPower harmonics;
    const int n = (int) x.size();
    if (k <= 0 || k >= n)
        return harmonics;
    for (long long h = 2; h * k < n; ++h)
    {
        harmonics.power += x[(size_t) (h * k)] * x[(size_t) (h * k)];
        ++harmonics.count;
    }
    return harmonics;
}

VhHarmonicSummary harmonicSummary (const std::vector<double>& x, int k, VhSpurFloor floor)
{
    VhHarmonicSummary s;
    const int n = (int) x.size();
    if (k <= 0 || k >= n)
        return s;

    const auto harmonics = harmonicPower (x, k);
    s.harmonicPower = harmonics.power;
    s.harmonicCount = harmonics.count;
    s.fundamental = x[(size_t) k];

    // Every bin from 1 up but the tone's, in bin order, apart from the spur search: beside it the
    // sum was held in memory between bins too.
    const double* magnitude = x.data();
    s.otherPower = addSquares (addSquares (0.0, magnitude, 1, k), magnitude, k + 1, n);

    // A bin is near a harmonic when a multiple h k (h >= 1) lies within t of it: the spur
    // candidates are the gaps between those stretches, from bin 1 up, in bin order.
    const long long t = harmonicTolerance (k);
    const bool withFloor = floor == VhSpurFloor::median;
    std::vector<double> candidates (withFloor ? (size_t) n : 0);
    double* kept = candidates.data();
    double worstSpur = 0.0;
    int worstSpurBin = 0;
    for (long long h = 0;; ++h)
    {
        const long long from = h == 0 ? 1 : h * k + t + 1;
        if (from >= n)
            break;
        const int end = (int) std::min<long long> (n, (h + 1) * k - t);
        for (int i = (int) from; i < end; ++i)
        {
            const double m = magnitude[i];
            if (m > worstSpur)
            {
                worstSpur = m;
                worstSpurBin = i;
            }
            if (withFloor)
                *kept++ = m;
        }
    }
    candidates.resize ((size_t) (kept - candidates.data()));
    s.worstSpur = worstSpur;
    s.worstSpurBin = worstSpurBin;

    s.floorBins = (int) candidates.size();
    if (s.floorBins > 0)
        s.floorMedian = nthSmallest (candidates, (size_t) s.floorBins / 2);
    return s;
}

std::vector<double> toneSpectrum (const std::vector<double>& samples, int start, int fftSize)
{
    std::vector<double> x;
    if (fftSize >= 2 && (fftSize & (fftSize - 1)) == 0)
    {
        // The bins' storage is kept by the thread: a run takes many spectra of one size.
        thread_local VhComplexSpectrum half;
        realHalfSpectrum (samples.data() + start, (size_t) fftSize, fftSize, half);
        binMagnitudes (half, x);
    }
    else
    {
        x = magnitudeSpectrum (samples.data() + start, (size_t) fftSize);
    }
    x.front() *= 0.5;
    x.back() *= 0.5;
    return x;
}

VhWindowChange windowChange (const std::vector<double>& a, const std::vector<double>& b, int k)
{
    struct Reading { double fundamental, thdnDb; };
    const auto read = [k] (const std::vector<double>& x)
    {
        const double f = std::max (1e-12, x[(size_t) k]);
        const int size = (int) x.size();
        const int tone = std::min (k, size);
        const double other = addSquares (addSquares (0.0, x.data(), 1, tone), x.data(), std::max (1, tone + 1), size);
        return Reading { f, 10.0 * std::log10 (std::max (1e-24, other) / (f * f)) };
    };
    const auto first = read (a);
    const auto second = read (b);
    return { std::abs (20.0 * std::log10 (second.fundamental / first.fundamental)),
             std::abs (second.thdnDb - first.thdnDb) };
}

bool isSteady (const VhWindowChange& change)
{
    return change.levelDb <= 0.25 && change.thdnDb <= 3.0;
}

VhOtherChannelThd otherChannelThd (const std::vector<double>& other, int k, int fftSize, double mainFundamental)
{
    if ((int) other.size() < fftSize)
        return {};
    const auto x = toneSpectrum (other, 0, fftSize);
    const double b = std::max (1e-12, x[(size_t) k]);
    const auto harmonics = harmonicPower (x, k);
    VhOtherChannelThd result;
    if (harmonics.count >= 1)
        result.thdDb = 10.0 * std::log10 (std::max (1e-24, harmonics.power) / (b * b));
    result.levelDiffDb = std::abs (20.0 * std::log10 (b / std::max (1e-12, mainFundamental)));
    return result;
}

namespace
{
constexpr int oversampling = 8;
constexpr int halfTaps = 384;
constexpr int reach = halfTaps / oversampling; // input samples either side of an output point
constexpr int span = 2 * reach + 1;            // input samples that can reach one output point

// taps[t][p]: the weight of input sample q - reach + t in output point 8q + p.
using PhaseTaps = std::vector<std::array<double, oversampling>>;

// The largest |output| of the points 8q + p for q = first .. end - 1. The eight phases are summed
// two at a time in vector registers: an array of accumulators would go through memory on every
// tap, and a compiler that vectorizes the tap loop itself has to keep the additions in order,
// which is slower still. Each phase adds its taps in order, as a plain loop would.
double peakOfPoints (const double* x, const PhaseTaps& taps, int first, int end)
{
    using Pair = double __attribute__ ((vector_size (2 * sizeof (double))));
    const auto pairAt = [] (const double* values)
    {
        Pair pair;
        std::memcpy (&pair, values, sizeof (pair));
        return pair;
    };
    double peak = 0.0;
    for (int q = first; q < end; ++q)
    {
        Pair y01 {}, y23 {}, y45 {}, y67 {};
        const double* in = x + (q - reach);
        for (int t = 0; t < span; ++t)
        {
            const Pair v { in[t], in[t] };
            const double* h = taps[(size_t) t].data();
            y01 += v * pairAt (h);
            y23 += v * pairAt (h + 2);
            y45 += v * pairAt (h + 4);
            y67 += v * pairAt (h + 6);
        }
        for (const double y : { y01[0], y01[1], y23[0], y23[1], y45[0], y45[1], y67[0], y67[1] })
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}

#if defined(__x86_64__) && defined(__GNUC__)
 #define VH_WIDE_TRUE_PEAK 1
// The same sums on processors with 512-bit registers: all eight phases of one point in one
// register, eight points at a time, so that eight chains of additions overlap instead of waiting
// on each other. Each tap's product is fused into its sum (one rounding where the plain loop has
// two): over at most 97 taps whose magnitudes sum to under 4, the peak moves by less than 1e-13 of
// itself. Each phase still adds its taps in order.
__attribute__ ((target ("avx512f,fma"))) double peakOfPointsWide (const double* x, const PhaseTaps& taps, int first, int end)
{
    constexpr int points = 8;
    double peak = 0.0;
    int q = first;
    for (; q + points <= end; q += points)
    {
        __m512d y[points];
        for (auto& v : y)
            v = _mm512_setzero_pd();
        const double* in = x + (q - reach);
        for (int t = 0; t < span; ++t)
        {
            const __m512d h = _mm512_loadu_pd (taps[(size_t) t].data());
            for (int j = 0; j < points; ++j)
                y[j] = _mm512_fmadd_pd (_mm512_set1_pd (in[t + j]), h, y[j]);
        }
        // A NaN point is passed over, as std::max passes it over: the instruction returns its
        // second operand when either is NaN.
        __m512d largest = _mm512_setzero_pd();
        for (const auto& v : y)
            largest = _mm512_max_pd (_mm512_abs_pd (v), largest);
        peak = std::max (peak, _mm512_reduce_max_pd (largest));
    }
    return std::max (peak, peakOfPoints (x, taps, q, end));
}
#endif
} // namespace

double truePeakOversampled (std::span<const double> x)
{
    constexpr double pi = std::numbers::pi;
    const int n = (int) x.size();
    if (n <= 2 * reach)
        return 0.0;

    // The windowed sinc h[i], i = -384 .. 384 (raised cosine times sinc(i / 8)), split by phase:
    // output point 8q + p is the sum over t of x[q - reach + t] * taps[t][p], with
    // taps[t][p] = h[8 (reach - t) + p], zero where that index lies beyond the filter.
    PhaseTaps taps ((size_t) span);
    for (int t = 0; t < span; ++t)
        for (int p = 0; p < oversampling; ++p)
        {
            const int i = oversampling * (reach - t) + p;
            if (std::abs (i) > halfTaps)
                continue;
            const double u = (double) i / oversampling;
            const double sinc = i == 0 ? 1.0 : std::sin (pi * u) / (pi * u);
            taps[(size_t) t][(size_t) p] = 0.5 * (1.0 + std::cos (pi * i / (halfTaps + 1))) * sinc;
        }

    // Every output point whose whole filter lies on the signal: 8q + p for q = reach .. n - 1 - reach.
#if VH_WIDE_TRUE_PEAK
    if (__builtin_cpu_supports ("avx512f"))
        return peakOfPointsWide (x.data(), taps, reach, n - reach);
#endif
    return peakOfPoints (x.data(), taps, reach, n - reach);
}

namespace
{
// sin(2 pi i / N) for i = 0 .. N - 1, made once per length N and shared by every tone of it: a
// run reads many tones of one length, and the sines cost more than the rest of the stimulus.
std::shared_ptr<const std::vector<double>> unitSineTable (int fftSize)
{
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const std::vector<double>>> tables;
    const std::lock_guard<std::mutex> guard (lock);
    auto& table = tables[fftSize];
    if (table == nullptr)
    {
        auto made = std::make_shared<std::vector<double>> ((size_t) fftSize);
        for (int i = 0; i < fftSize; ++i)
            (*made)[(size_t) i] = std::sin (2.0 * std::numbers::pi * i / fftSize);
        table = std::move (made);
    }
    return table;
}
} // namespace

VhPeriodicSamples makeBinSine (double amplitude, int toneBin, int fftSize)
{
    const auto k = (std::int64_t) toneBin;
    const auto n = (std::int64_t) std::max (1, fftSize);
    const auto table = unitSineTable ((int) n);
    auto period = std::make_shared<std::vector<double>> ((size_t) n);
    // Through plain pointers: stores into the period through push_back made the compiler read the
    // table's and the period's bounds from memory again for every sample.
    const double* sine = table->data();
    double* out = period->data();
    const auto step = k % n;
    if ((n & (n - 1)) == 0)
    {
        // (k i) mod n of a power of two by a mask: every sample's phase stands on its own.
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = amplitude * sine[(step * i) & (n - 1)];
        return { std::move (period) };
    }
    // (k i) mod n, stepped by k mod n rather than divided out for every sample.
    std::int64_t phase = 0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        out[i] = amplitude * sine[phase];
        phase += step;
        phase = phase >= n ? phase - n : phase;
    }
    return { std::move (period) };
}
