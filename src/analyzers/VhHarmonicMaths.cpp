#include "analyzers/VhHarmonicMaths.h"

#include "analyzers/VhHarmonicGaps.h"
#include "analyzers/VhNoiseAlongHarmonics.h"
#include "analyzers/VhUnitSine.h"

#include "signal/VhBinMagnitudes.h"
#include "signal/VhFft.h"
#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
#endif
#include <limits>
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
/** sum + x[from]^2 + ... + x[end - 1]^2. The squares of each sixteen bins go to sixteen partial
    sums, which the vector units add side by side where one running sum waited on every addition
    in turn; the partial sums are then added pairwise, and the last few bins in order. */
double addSquares (double sum, const double* x, int from, int end)
{
    using Lanes = double __attribute__ ((vector_size (8 * sizeof (double))));
    Lanes low {}, high {};
    int i = from;
    for (; i + 16 <= end; i += 16)
    {
        Lanes a, b;
        std::memcpy (&a, x + i, sizeof (a));
        std::memcpy (&b, x + i + 8, sizeof (b));
        low += a * a;
        high += b * b;
    }
    low += high;
    double total = ((low[0] + low[4]) + (low[2] + low[6])) + ((low[1] + low[5]) + (low[3] + low[7]));
    for (; i < end; ++i)
        total += x[i] * x[i];
    return sum + total;
}

/** The power of every bin from 1 up but the tone's: a window's THD+N before the division. */
double otherBinsPower (const std::vector<double>& x, int k)
{
    const int n = (int) x.size();
    const int tone = std::min (k, n);
    return addSquares (addSquares (0.0, x.data(), 1, tone), x.data(), std::max (1, tone + 1), n);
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

int localNoiseReach (int toneBin)
{
    return std::max (lineNoiseMinReach, 4 * harmonicTolerance (toneBin));
}

int localNoiseExclusion (int toneBin)
{
    return std::max (lineNoiseMinExclusion, harmonicTolerance (toneBin) / 2);
}

std::vector<double>& binsAroundStorage()
{
    thread_local std::vector<double> bins;
    return bins;
}

std::optional<double> upperMedianOfBins (std::span<double> values)
{
    if (values.empty())
        return std::nullopt;
    // The medians around lines come in runs, each around the next line of one spectrum (its
    // harmonics in turn, then the other channel's), and each lies near the one before.
    thread_local VhNearbySelection selection;
    return selection.nthSmallest (values, values.size() / 2);
}

namespace
{
/** Appends the bins from .. end - 1 of a magnitude spectrum that lie near no harmonic of bin k
    (within t) to bins, in bin order: stretch by stretch rather than bin by bin. */
void appendBinsBetweenHarmonics (const std::vector<double>& x, long long from, long long end, long long k, long long t,
                                 std::vector<double>& bins)
{
    // Where the tone is low its gaps are a few bins each, and a copy of a gap's own length was a
    // call per gap: they are copied eight bins at a time by copies of fixed size, the last of a gap
    // running past it into room that the next gap overwrites or the cut at the end drops.
    constexpr long long chunk = 8;
    const std::size_t start = bins.size();
    bins.resize (start + (std::size_t) std::max (0LL, end - from) + (std::size_t) chunk);
    double* out = bins.data() + start;
    const double* in = x.data();
    const auto size = (long long) x.size();
    forEachGapBetweenHarmonics (from, end, k, t, [in, size, &out] (int gapFrom, int gapEnd)
    {
        long long i = gapFrom;
        for (; i < gapEnd && i + chunk <= size; i += chunk, out += chunk)
            std::memcpy (out, in + i, chunk * sizeof (double));
        if (i > gapEnd)
            out -= i - gapEnd;
        for (; i < gapEnd; ++i)
            *out++ = in[i];
    });
    bins.resize ((std::size_t) (out - bins.data()));
}
} // namespace

std::optional<double> localNoiseMagnitude (const std::vector<double>& x, int centre, int k, int reach, int exclusion)
{
    const int t = harmonicTolerance (k);
    if (k <= 0)
        return medianOfBinsAround (x, centre, reach, [centre, k, t, exclusion] (int i)
                                   { return std::abs (i - centre) > exclusion && ! isNearHarmonic (i, k, t); });
    // The bins within reach below the excluded ones around the centre, then those above them.
    const long long from = std::max (1LL, (long long) centre - reach);
    const long long end = std::min ((long long) x.size(), (long long) centre + reach + 1);
    const long long belowEnd = std::min (end, (long long) centre - exclusion);
    const long long aboveFrom = std::max ({ from, belowEnd, (long long) centre + exclusion + 1 });
    auto& around = binsAroundStorage();
    around.clear();
    appendBinsBetweenHarmonics (x, from, belowEnd, k, t, around);
    appendBinsBetweenHarmonics (x, aboveFrom, end, k, t, around);
    return upperMedianOfBins (around);
}

double noiseAroundBin (const std::vector<double>& x, int k, int bin)
{
    const int reach = localNoiseReach (k);
    auto noise = localNoiseMagnitude (x, bin, k, reach, localNoiseExclusion (k));
    if (! noise && k > 0)
    {
        // A tone so low that every bin near the harmonic lies within tolerance of some harmonic:
        // it sits on its bin exactly, so the bins between its multiples hold the noise.
        auto& around = binsAroundStorage();
        around.clear();
        appendBinsBetweenHarmonics (x, std::max (1LL, (long long) bin - reach),
                                    std::min ((long long) x.size(), (long long) bin + reach + 1), k, 0, around);
        noise = upperMedianOfBins (around);
    }
    return noise.value_or (0.0);
}

double aboveNoiseAroundDb (const std::vector<double>& x, int k, int bin)
{
    if (bin <= 0 || bin >= (int) x.size())
        return 0.0;
    return 20.0 * std::log10 (std::max (1e-12, x[(size_t) bin]) / std::max (1e-12, noiseAroundBin (x, k, bin)));
}

namespace
{
/** The magnitude a line must pass to stand lineAboveNoiseDb above the given noise. */
double lineLimitAbove (double noise)
{
    return std::pow (10.0, lineAboveNoiseDb / 20.0) * noise;
}
} // namespace

double harmonicLineLimit (const std::vector<double>& x, int k, int bin)
{
    return lineLimitAbove (noiseAroundBin (x, k, bin));
}

VhHarmonicsAboveNoise harmonicsAboveNoise (const std::vector<double>& x, int k, VhHarmonicsRead read)
{
    VhHarmonicsAboveNoise found;
    const int n = (int) x.size();
    if (k <= 0 || k >= n)
        return found;
    thread_local std::vector<double> noise;
    const auto standsAbove = [&x] (int bin, double limit) { return limit <= 0.0 ? x[(size_t) bin] > 0.0 : x[(size_t) bin] > limit; };
    noiseAlongHarmonics (x, k, noise, read == VhHarmonicsRead::all ? VhHarmonicNoiseStop {}
                                                                   : [&] (int bin, double around) { return standsAbove (bin, lineLimitAbove (around)); });
    for (size_t i = 0; i < noise.size(); ++i)
    {
        const double limit = lineLimitAbove (noise[i]);
        if (standsAbove ((int) ((long long) (i + 2) * k), limit))
            found.anyAboveNoise = true;
        found.limitPower += limit * limit;
    }
    return found;
}

std::optional<double> thdNoiseLimitDb (const std::vector<double>& x, int k, double fundamental)
{
    if (k <= 0 || 2LL * k >= (long long) x.size())
        return std::nullopt;
    const auto lines = harmonicsAboveNoise (x, k, VhHarmonicsRead::untilOneStandsAbove);
    if (lines.anyAboveNoise)
        return std::nullopt;
    return 10.0 * std::log10 (std::max (1e-24, lines.limitPower) / (fundamental * fundamental));
}

std::vector<double> harmonicLinesDb (const std::vector<double>& x, int k, int highest, double fundamental)
{
    std::vector<double> lines;
    const int n = (int) x.size();
    for (long long h = 2; k > 0 && h <= highest && h * k < n; ++h)
        lines.push_back (20.0 * std::log10 (std::max (1e-12, harmonicLineLimit (x, k, (int) (h * k))) / fundamental));
    return lines;
}

namespace
{
struct Spurs
{
    double worstSpur = 0.0;
    int worstSpurBin = 0;
    std::ptrdiff_t kept = 0; // candidates written
};

/** Bins from .. end - 1 one by one: each compared with the largest so far, taken only when
    larger, and copied to kept (when not null). */
void takeSpursOneByOne (Spurs& found, const double* magnitude, int from, int end, double* kept)
{
    for (int i = from; i < end; ++i)
    {
        const double m = magnitude[i];
        if (m > found.worstSpur)
        {
            found.worstSpur = m;
            found.worstSpurBin = i;
        }
        if (kept != nullptr)
            kept[found.kept++] = m;
    }
}

/** The spur candidates copied to kept (when not null), and the first bin of their largest
    magnitude above 0. */
Spurs spursOneByOne (const double* magnitude, int n, long long k, long long t, double* kept)
{
    Spurs found;
    forEachGapBetweenHarmonics (1, n, k, t, [&] (int from, int end) { takeSpursOneByOne (found, magnitude, from, end, kept); });
    return found;
}

#if defined(__x86_64__) && defined(__GNUC__)
 #define VH_WIDE_SPURS 1
/** Takes the lanes' largest values (each with the first of the lane's bins that holds it) into
    found: the first bin that holds the largest of all is the lowest any of them names for it. */
void takeLargestOfLanes (Spurs& found, const double* values, const std::int64_t* bins, int count)
{
    for (int j = 0; j < count; ++j)
    {
        if (values[j] > found.worstSpur || (values[j] == found.worstSpur && bins[j] < found.worstSpurBin))
        {
            found.worstSpur = values[j];
            found.worstSpurBin = (int) bins[j];
        }
    }
}

// spursOneByOne on processors with 512-bit registers, eight bins at a time: each lane keeps the first
// bin of the largest it has seen, as the plain search does, by a comparison that passes NaN over
// as it does. The largest of all is the largest of the lanes and of the bins left over at the end
// of each gap, and the first bin that holds it is the lowest bin any of them names for it: each
// names the first of its own bins that holds its largest.
__attribute__ ((target ("avx512f"))) Spurs spursWide (const double* magnitude, int n, long long k, long long t, double* kept)
{
    __m512d largest = _mm512_setzero_pd();
    __m512i where = _mm512_setzero_si512(); // bins, as 64-bit integers
    const __m512i lanes = _mm512_set_epi64 (7, 6, 5, 4, 3, 2, 1, 0);
    Spurs found;
    forEachGapBetweenHarmonics (1, n, k, t, [&] (int from, int end) __attribute__ ((target ("avx512f")))
    {
        // In locals for the gap: the captured registers went through memory on every step.
        __m512d gapLargest = largest;
        __m512i gapWhere = where;
        const std::ptrdiff_t keptAt = found.kept - from; // bin i's place among the kept
        int i = from;
        for (; i + 8 <= end; i += 8)
        {
            const __m512d m = _mm512_loadu_pd (magnitude + i);
            const __mmask8 larger = _mm512_cmp_pd_mask (m, gapLargest, _CMP_GT_OQ);
            gapLargest = _mm512_mask_blend_pd (larger, gapLargest, m);
            gapWhere = _mm512_mask_blend_epi64 (larger, gapWhere, _mm512_add_epi64 (_mm512_set1_epi64 (i), lanes));
            if (kept != nullptr)
                _mm512_storeu_pd (kept + (keptAt + i), m);
        }
        largest = gapLargest;
        where = gapWhere;
        if (kept != nullptr)
            found.kept += i - from;
        takeSpursOneByOne (found, magnitude, i, end, kept);
    });
    double values[8];
    std::int64_t bins[8];
    _mm512_storeu_pd (values, largest);
    _mm512_storeu_si512 (bins, where);
    takeLargestOfLanes (found, values, bins, 8);
    return found;
}

// The same four bins at a time on processors with 256-bit registers.
__attribute__ ((target ("avx2"))) Spurs spursNarrow (const double* magnitude, int n, long long k, long long t, double* kept)
{
    __m256d largest = _mm256_setzero_pd();
    __m256i where = _mm256_setzero_si256(); // bins, as 64-bit integers
    const __m256i lanes = _mm256_set_epi64x (3, 2, 1, 0);
    Spurs found;
    forEachGapBetweenHarmonics (1, n, k, t, [&] (int from, int end) __attribute__ ((target ("avx2")))
    {
        __m256d gapLargest = largest;
        __m256i gapWhere = where;
        const std::ptrdiff_t keptAt = found.kept - from;
        int i = from;
        for (; i + 4 <= end; i += 4)
        {
            const __m256d m = _mm256_loadu_pd (magnitude + i);
            const __m256d larger = _mm256_cmp_pd (m, gapLargest, _CMP_GT_OQ);
            gapLargest = _mm256_blendv_pd (gapLargest, m, larger);
            gapWhere = _mm256_blendv_epi8 (gapWhere, _mm256_add_epi64 (_mm256_set1_epi64x (i), lanes), _mm256_castpd_si256 (larger));
            if (kept != nullptr)
                _mm256_storeu_pd (kept + (keptAt + i), m);
        }
        largest = gapLargest;
        where = gapWhere;
        if (kept != nullptr)
            found.kept += i - from;
        takeSpursOneByOne (found, magnitude, i, end, kept);
    });
    double values[4];
    std::int64_t bins[4];
    _mm256_storeu_pd (values, largest);
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (bins), where);
    takeLargestOfLanes (found, values, bins, 4);
    return found;
}
#endif

Spurs spurs (const double* magnitude, int n, long long k, long long t, double* kept)
{
#if VH_WIDE_SPURS
    static const bool wide = __builtin_cpu_supports ("avx512f");
    static const bool narrow = __builtin_cpu_supports ("avx2");
    if (wide)
        return spursWide (magnitude, n, k, t, kept);
    if (narrow)
        return spursNarrow (magnitude, n, k, t, kept);
#endif
    return spursOneByOne (magnitude, n, k, t, kept);
}
} // namespace

VhHarmonicSummary harmonicSummary (const std::vector<double>& x, int k, VhSpurFloor floor, VhOtherPower other)
{
    VhHarmonicSummary s;
    const int n = (int) x.size();
    if (k <= 0 || k >= n)
        return s;

    const auto harmonics = harmonicPower (x, k);
    s.harmonicPower = harmonics.power;
    s.harmonicCount = harmonics.count;
    s.fundamental = x[(size_t) k];

    const double* magnitude = x.data();
    if (other == VhOtherPower::summed)
        s.otherPower = otherBinsPower (x, k);

    // The spur candidates: the bins near no harmonic. They go to storage the thread keeps, each
    // written before it is read: new storage for every spectrum was cleared first, only to be
    // overwritten.
    const bool withFloor = floor == VhSpurFloor::median;
    thread_local std::vector<double> candidates;
    if (withFloor && candidates.size() < (size_t) n)
        candidates.resize ((size_t) n);
    double* const first = candidates.data();
    const auto found = spurs (magnitude, n, k, harmonicTolerance (k), withFloor ? first : nullptr);
    s.worstSpur = found.worstSpur;
    s.worstSpurBin = found.worstSpurBin;

    s.floorBins = withFloor ? (int) found.kept : 0;
    if (s.floorBins > 0)
        s.floorMedian = nthSmallest ({ first, (size_t) s.floorBins }, (size_t) s.floorBins / 2);
    return s;
}

namespace
{
bool isPowerOfTwo (int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

/** The bins' storage, kept by the thread: a run takes many spectra of one size. */
VhComplexSpectrum& threadHalfSpectrum()
{
    thread_local VhComplexSpectrum half;
    return half;
}
} // namespace

std::vector<double> toneSpectrum (const std::vector<double>& samples, int start, int fftSize)
{
    std::vector<double> x;
    toneSpectrum (samples, start, fftSize, x);
    return x;
}

void toneSpectrum (const std::vector<double>& samples, int start, int fftSize, std::vector<double>& x)
{
    if (isPowerOfTwo (fftSize))
    {
        auto& half = threadHalfSpectrum();
        realHalfSpectrum (samples.data() + start, (size_t) fftSize, fftSize, half);
        binMagnitudes (half, x);
    }
    else
    {
        x = magnitudeSpectrum (samples.data() + start, (size_t) fftSize);
    }
    x.front() *= 0.5;
    x.back() *= 0.5;
}

VhWindowChange windowChange (const std::vector<double>& a, const std::vector<double>& b, int k)
{
    struct Reading { double fundamental, thdnDb; };
    const auto read = [k] (const std::vector<double>& x)
    {
        const double f = std::max (1e-12, x[(size_t) k]);
        return Reading { f, 10.0 * std::log10 (std::max (1e-24, otherBinsPower (x, k)) / (f * f)) };
    };
    const auto first = read (a);
    // A window compared with itself (a settled tone's repeat) is read once.
    const auto second = &b == &a ? first : read (b);
    return { std::abs (20.0 * std::log10 (second.fundamental / first.fundamental)),
             std::abs (second.thdnDb - first.thdnDb) };
}

bool isSteady (const VhWindowChange& change)
{
    return change.levelDb <= 0.25 && change.thdnDb <= 3.0;
}

VhOtherChannelThd otherChannelThd (const std::vector<double>& other, int k, int fftSize, double mainFundamental,
                                   const VhMainChannelReading* main)
{
    if ((int) other.size() < fftSize)
        return {};
    // Both channels often leave a plug-in the same: the same samples give the same bins, and the
    // same bins the same noise limit.
    const bool sameSamples = main != nullptr && main->samples.size() == (size_t) fftSize
                             && (main->samples.data() == other.data()
                                 || std::memcmp (main->samples.data(), other.data(), (size_t) fftSize * sizeof (double)) == 0);
    // Read and let go: in storage the thread keeps.
    thread_local std::vector<double> own;
    if (! sameSamples)
        toneSpectrum (other, 0, fftSize, own);
    const auto& x = sameSamples ? main->spectrum : own;
    const double b = k > 0 && k < (int) x.size() ? std::max (1e-12, x[(size_t) k]) : 1e-12;
    const auto harmonics = harmonicPower (x, k);
    VhOtherChannelThd result;
    if (harmonics.count >= 1)
    {
        result.thdDb = 10.0 * std::log10 (std::max (1e-24, harmonics.power) / (b * b));
        const bool sameAsMain = sameSamples
                                || (main != nullptr && main->spectrum.size() == x.size()
                                    && std::memcmp (main->spectrum.data(), x.data(), x.size() * sizeof (double)) == 0);
        const auto noiseLimit = sameAsMain ? main->noiseLimitDb : thdNoiseLimitDb (x, k, b);
        result.noiseLimitDb = noiseLimit.value_or (vhNotMeasured);
    }
    result.levelDiffDb = std::abs (20.0 * std::log10 (b / std::max (1e-12, mainFundamental)));
    return result;
}

namespace
{
/** The plain expression, (float) (20 log10 (max (1e-12, m) / reference)). */
float plainDecibels (double magnitude, double reference)
{
    return (float) (20.0 * std::log10 (std::max (1e-12, magnitude) / reference));
}

#if defined(__x86_64__) && defined(__GNUC__)
 #define VH_WIDE_DECIBELS 1
// Eight bins at a time on processors with 512-bit registers: 20 log10 q within 1e-11 dB from the
// natural log of q's significand m, brought to sqrt(1/2) <= m < sqrt(2), by its series in
// s = (m - 1) / (m + 1) (|s| < 0.172, so the terms left out add under 1e-15), and the exponent's
// share by ln 2. Most values sit far enough from the edge between two floats that the
// approximation, widened by 1e-9 dB either way, names the float; a value near an edge, or outside
// the normal range, is left to the plain expression. The quotient q is taken as the magnitude
// times 1 / reference, within two units in its last place of the division, which moves the
// decibels by under 1e-14. Returns how many bins it did (a multiple of 8).
__attribute__ ((target ("avx512f,fma"))) size_t decibelsWide (const double* magnitudes, float* decibels, size_t count,
                                                              double reference)
{
    const __m512d floor = _mm512_set1_pd (1e-12), one = _mm512_set1_pd (1.0), margin = _mm512_set1_pd (1e-9);
    const __m512d inverse = _mm512_set1_pd (1.0 / reference);
    const __m512d smallest = _mm512_set1_pd (std::numeric_limits<double>::min());
    const __m512d largest = _mm512_set1_pd (std::numeric_limits<double>::max());
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // The second operand comes back for a NaN, as std::max (1e-12, NaN) gives 1e-12.
        const __m512d q = _mm512_mul_pd (_mm512_max_pd (_mm512_loadu_pd (magnitudes + i), floor), inverse);
        __m512d exponent = _mm512_getexp_pd (q);
        __m512d m = _mm512_getmant_pd (q, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
        const __mmask8 high = _mm512_cmp_pd_mask (m, _mm512_set1_pd (std::numbers::sqrt2), _CMP_GT_OQ);
        m = _mm512_mask_mul_pd (m, high, m, _mm512_set1_pd (0.5));
        exponent = _mm512_mask_add_pd (exponent, high, exponent, one);
        const __m512d s = _mm512_div_pd (_mm512_sub_pd (m, one), _mm512_add_pd (m, one));
        const __m512d s2 = _mm512_mul_pd (s, s);
        __m512d series = _mm512_set1_pd (1.0 / 17.0);
        for (const double c : { 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0 })
            series = _mm512_fmadd_pd (series, s2, _mm512_set1_pd (c));
        const __m512d naturalLog = _mm512_fmadd_pd (exponent, _mm512_set1_pd (std::numbers::ln2),
                                                    _mm512_mul_pd (_mm512_add_pd (s, s), series));
        const __m512d approximate = _mm512_mul_pd (naturalLog, _mm512_set1_pd (20.0 / std::numbers::ln10));
        const __m256 low = _mm512_cvtpd_ps (_mm512_sub_pd (approximate, margin));
        const __m256 upper = _mm512_cvtpd_ps (_mm512_add_pd (approximate, margin));
        _mm256_storeu_ps (decibels + i, low);
        const auto known = (unsigned) _mm256_movemask_ps (_mm256_cmp_ps (low, upper, _CMP_EQ_OQ))
                           & _mm512_cmp_pd_mask (q, smallest, _CMP_GE_OQ) & _mm512_cmp_pd_mask (q, largest, _CMP_LE_OQ);
        if (known != 0xffu)
            for (size_t j = 0; j < 8; ++j)
                if ((known & (1u << j)) == 0)
                    decibels[i + j] = plainDecibels (magnitudes[i + j], reference);
    }
    return i;
}

/** The same four bins at a time on processors with 256-bit registers and fused multiply-adds:
    the exponent and the significand are read from the bits of q, which is all the wider
    registers' instructions do for the normal values whose approximation is kept. */
__attribute__ ((target ("avx2,fma"))) size_t decibelsNarrow (const double* magnitudes, float* decibels, size_t count,
                                                             double reference)
{
    const __m256d floor = _mm256_set1_pd (1e-12), one = _mm256_set1_pd (1.0), margin = _mm256_set1_pd (1e-9);
    const __m256d inverse = _mm256_set1_pd (1.0 / reference);
    const __m256d smallest = _mm256_set1_pd (std::numeric_limits<double>::min());
    const __m256d largest = _mm256_set1_pd (std::numeric_limits<double>::max());
    // A biased exponent e in the low bits of 2^52's significand reads 2^52 + e.
    const __m256i twoTo52 = _mm256_set1_epi64x (0x4330000000000000), oneBits = _mm256_set1_epi64x (0x3ff0000000000000);
    const __m256i significandBits = _mm256_set1_epi64x (0x000fffffffffffff);
    const __m256d unbias = _mm256_set1_pd (0x1p52 + 1023.0);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // The second operand comes back for a NaN, as std::max (1e-12, NaN) gives 1e-12.
        const __m256d q = _mm256_mul_pd (_mm256_max_pd (_mm256_loadu_pd (magnitudes + i), floor), inverse);
        const __m256i bits = _mm256_castpd_si256 (q);
        __m256d exponent = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (_mm256_srli_epi64 (bits, 52), twoTo52)), unbias);
        __m256d m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, significandBits), oneBits));
        const __m256d high = _mm256_cmp_pd (m, _mm256_set1_pd (std::numbers::sqrt2), _CMP_GT_OQ);
        m = _mm256_blendv_pd (m, _mm256_mul_pd (m, _mm256_set1_pd (0.5)), high);
        exponent = _mm256_blendv_pd (exponent, _mm256_add_pd (exponent, one), high);
        const __m256d s = _mm256_div_pd (_mm256_sub_pd (m, one), _mm256_add_pd (m, one));
        const __m256d s2 = _mm256_mul_pd (s, s);
        __m256d series = _mm256_set1_pd (1.0 / 17.0);
        for (const double c : { 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 1.0 })
            series = _mm256_fmadd_pd (series, s2, _mm256_set1_pd (c));
        const __m256d naturalLog = _mm256_fmadd_pd (exponent, _mm256_set1_pd (std::numbers::ln2),
                                                    _mm256_mul_pd (_mm256_add_pd (s, s), series));
        const __m256d approximate = _mm256_mul_pd (naturalLog, _mm256_set1_pd (20.0 / std::numbers::ln10));
        const __m128 low = _mm256_cvtpd_ps (_mm256_sub_pd (approximate, margin));
        const __m128 upper = _mm256_cvtpd_ps (_mm256_add_pd (approximate, margin));
        _mm_storeu_ps (decibels + i, low);
        const auto known = _mm_movemask_ps (_mm_cmp_ps (low, upper, _CMP_EQ_OQ))
                           & _mm256_movemask_pd (_mm256_and_pd (_mm256_cmp_pd (q, smallest, _CMP_GE_OQ),
                                                                _mm256_cmp_pd (q, largest, _CMP_LE_OQ)));
        if (known != 0xf)
            for (size_t j = 0; j < 4; ++j)
                if ((known & (1 << j)) == 0)
                    decibels[i + j] = plainDecibels (magnitudes[i + j], reference);
    }
    return i;
}
#endif
} // namespace

std::vector<float> decibelsAsFloats (const std::vector<double>& magnitudes, double reference)
{
    std::vector<float> decibels (magnitudes.size());
    size_t done = 0;
#if VH_WIDE_DECIBELS
    if (__builtin_cpu_supports ("avx512f"))
        done = decibelsWide (magnitudes.data(), decibels.data(), magnitudes.size(), reference);
    else if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        done = decibelsNarrow (magnitudes.data(), decibels.data(), magnitudes.size(), reference);
#endif
    for (size_t i = done; i < magnitudes.size(); ++i)
        decibels[i] = plainDecibels (magnitudes[i], reference);
    return decibels;
}

namespace
{
constexpr int oversampling = 8;
constexpr int truePeakHalfTaps = 384;
static_assert (truePeakReach == truePeakHalfTaps / oversampling);
constexpr int truePeakSpan = 2 * truePeakReach + 1;           // input samples that can reach one output point

// taps[t][p]: the weight of input sample q - truePeakReach + t in output point 8q + p.
using TruePeakPhaseTaps = std::vector<std::array<double, oversampling>>;

// The largest |output| of the points 8q + p for q = first .. end - 1. The eight phases are summed
// two at a time in vector registers: an array of accumulators would go through memory on every
// tap, and a compiler that vectorizes the tap loop itself has to keep the additions in order,
// which is slower still. Each phase adds its taps in order, as a plain loop would.
double peakOfPoints (const double* x, const TruePeakPhaseTaps& taps, int first, int end)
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
        const double* in = x + (q - truePeakReach);
        for (int t = 0; t < truePeakSpan; ++t)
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
// itself. Each phase still adds its taps in order. The eight points are q[0] .. q[7], anywhere.
__attribute__ ((target ("avx512f,fma"))) double peakOfEightPoints (const double* x, const TruePeakPhaseTaps& taps, const int* q)
{
    constexpr int points = 8;
    __m512d y[points];
    const double* in[points];
    for (int j = 0; j < points; ++j)
    {
        y[j] = _mm512_setzero_pd();
        in[j] = x + (q[j] - truePeakReach);
    }
    for (int t = 0; t < truePeakSpan; ++t)
    {
        const __m512d h = _mm512_loadu_pd (taps[(size_t) t].data());
        for (int j = 0; j < points; ++j)
            y[j] = _mm512_fmadd_pd (_mm512_set1_pd (in[j][t]), h, y[j]);
    }
    // A NaN point is passed over, as std::max passes it over: the instruction returns its
    // second operand when either is NaN. (In the masked form with every lane set, and the
    // lanes' largest read from memory: the plain forms leave an operand undefined, which the
    // compiler warns of here.)
    __m512d largest = _mm512_setzero_pd();
    for (const auto& v : y)
        largest = _mm512_mask_max_pd (largest, 0xff, _mm512_abs_pd (v), largest);
    double lanes[points];
    _mm512_storeu_pd (lanes, largest);
    return *std::max_element (lanes, lanes + points);
}

/** The points first .. end - 1 in eights, the last few by peakOfPoints. */
double peakOfPointsWide (const double* x, const TruePeakPhaseTaps& taps, int first, int end)
{
    double peak = 0.0;
    int q = first;
    for (; q + 8 <= end; q += 8)
    {
        const int points[] = { q, q + 1, q + 2, q + 3, q + 4, q + 5, q + 6, q + 7 };
        peak = std::max (peak, peakOfEightPoints (x, taps, points));
    }
    return std::max (peak, peakOfPoints (x, taps, q, end));
}

constexpr int mirroredTaps = truePeakReach; // taps u = 1 .. 48 of a phase, each with its mirror 97 - u
constexpr int roughTapStride = 8;   // the rough pass's seven weights per tap, padded to eight

/** The weights of the rough pass for tap u of phases 1 .. 7 (u = 1 .. 48), in floats: phase
    8 - p is phase p mirrored, taps[t][8 - p] = taps[97 - t][p] (checked by the caller), and tap 0
    of phases 1 .. 7 is 0. So with s = x[q - 48 + u] + x[q + 49 - u] and d their difference, the
    sums of phases p and 8 - p are (E + O) / 2 and (E - O) / 2, where E sums
    (taps[u][p] + taps[97 - u][p]) s and O sums (taps[u][p] - taps[97 - u][p]) d over u: one
    multiply-add per tap and phase pair where each phase took one per tap. Phase 4, its own
    mirror, is the sum of taps[u][4] s. The weights of tap u: E's of pairs 1, 2 and 3, their O's,
    and phase 4's. */
std::vector<float> mirroredRoughTaps (const TruePeakPhaseTaps& taps)
{
    std::vector<float> weights ((size_t) (mirroredTaps * roughTapStride));
    for (int u = 1; u <= mirroredTaps; ++u)
    {
        float* w = weights.data() + (u - 1) * roughTapStride;
        const auto& near = taps[(size_t) u];
        const auto& far = taps[(size_t) (truePeakSpan - u)];
        for (int p = 1; p <= 3; ++p)
        {
            w[p - 1] = (float) (near[(size_t) p] + far[(size_t) p]);
            w[p + 2] = (float) (near[(size_t) p] - far[(size_t) p]);
        }
        w[6] = (float) near[4];
    }
    return weights;
}

/** The float at or below which a rough peak (mirroredRoughTaps, summed in floats) may belong to
    the largest exact peak, given the largest rough peak and the largest |sample|: see
    peakOfPointsPruned for the bound. */
float roughThreshold (float largestRoughPeak, const TruePeakPhaseTaps& taps, double largestSample)
{
    double tapSum = 0.0; // L
    for (int p = 0; p < oversampling; ++p)
    {
        double sum = 0.0;
        for (int t = 0; t < truePeakSpan; ++t)
            sum += std::abs (taps[(size_t) t][(size_t) p]);
        tapSum = std::max (tapSum, sum);
    }
    double mirrorOff = 0.0; // m
    for (int p = 1; p < oversampling; ++p)
    {
        double off = std::abs (taps[0][(size_t) p]);
        for (int t = 1; t < truePeakSpan; ++t)
            off += std::abs (taps[(size_t) t][(size_t) (oversampling - p)] - taps[(size_t) (truePeakSpan - t)][(size_t) p]);
        mirrorOff = std::max (mirrorOff, off);
    }
    // Phase 0 read as the sample x[q] is off its exact sum by at most max |x| times d, its taps'
    // distance from 1 at the point and 0 elsewhere, and by the sample's rounding to a float.
    double phaseZeroOff = 0.0; // d
    for (int t = 0; t < truePeakSpan; ++t)
        phaseZeroOff += std::abs (taps[(size_t) t][0] - (t == truePeakReach ? 1.0 : 0.0));

    const double u = std::ldexp (1.0, -24);
    const double roughOff = std::max (110.0 * u * tapSum, u + phaseZeroOff) + mirrorOff;
    const double e = 2.0 * (roughOff * largestSample * (1.0 + 1e-9) + 1e-40);
    const double below = (double) largestRoughPeak - 2.0 * e;
    auto belowAsFloat = (float) below;
    if ((double) belowAsFloat > below)
        belowAsFloat = std::nextafter (belowAsFloat, -std::numeric_limits<float>::infinity());
    return belowAsFloat;
}

constexpr int roughLanes = 16; // points per register of the rough pass

/** The rough pass's samples, as floats, laid out so that a register's sixteen lanes hold sixteen
    stretches of the signal side by side: lane k of row r is x[k * stretch + r], for the rows that
    the points 0 .. stretch - 1 of every stretch reach. A point's taps then read whole aligned rows,
    where sixteen neighbouring points read across cache lines. rows holds stretch + truePeakSpan - 1 rows.
    In the same pass, the largest |x| and the sum of x - x (0 where all are finite, NaN if not) of
    the samples read go into largest and notFinite. */
__attribute__ ((target ("avx512f"))) void roughRows (const double* x, int stretch, float* rows, double& largest,
                                                    double& notFinite)
{
    const int count = stretch + truePeakSpan - 1;
    __m512d largestSamples = _mm512_setzero_pd(), notFiniteSum = _mm512_setzero_pd();
    int r = 0;
    for (; r + roughLanes <= count; r += roughLanes)
    {
        // Sixteen rows at a time: sixteen stretches' next sixteen samples, turned about.
        __m512 v[roughLanes], t[roughLanes];
        for (int k = 0; k < roughLanes; ++k)
        {
            const __m512d low = _mm512_loadu_pd (x + k * stretch + r), high = _mm512_loadu_pd (x + k * stretch + r + 8);
            largestSamples = _mm512_mask_max_pd (largestSamples, 0xff, _mm512_abs_pd (low), largestSamples);
            largestSamples = _mm512_mask_max_pd (largestSamples, 0xff, _mm512_abs_pd (high), largestSamples);
            notFiniteSum = _mm512_add_pd (notFiniteSum, _mm512_add_pd (_mm512_sub_pd (low, low), _mm512_sub_pd (high, high)));
            v[k] = _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_zextpd256_pd512 (_mm256_castps_pd (_mm512_cvtpd_ps (low))),
                                                         _mm256_castps_pd (_mm512_cvtpd_ps (high)), 1));
        }
        for (int k = 0; k < roughLanes; k += 2)
        {
            t[k] = _mm512_unpacklo_ps (v[k], v[k + 1]);
            t[k + 1] = _mm512_unpackhi_ps (v[k], v[k + 1]);
        }
        for (int k = 0; k < roughLanes; k += 4)
        {
            v[k] = _mm512_castpd_ps (_mm512_unpacklo_pd (_mm512_castps_pd (t[k]), _mm512_castps_pd (t[k + 2])));
            v[k + 1] = _mm512_castpd_ps (_mm512_unpackhi_pd (_mm512_castps_pd (t[k]), _mm512_castps_pd (t[k + 2])));
            v[k + 2] = _mm512_castpd_ps (_mm512_unpacklo_pd (_mm512_castps_pd (t[k + 1]), _mm512_castps_pd (t[k + 3])));
            v[k + 3] = _mm512_castpd_ps (_mm512_unpackhi_pd (_mm512_castps_pd (t[k + 1]), _mm512_castps_pd (t[k + 3])));
        }
        // v[4 i + m] now holds, in its quarter l, sample 4 l + m of stretches 4 i .. 4 i + 3.
        for (int m = 0; m < 4; ++m)
        {
            const __m512 a = _mm512_shuffle_f32x4 (v[m], v[4 + m], 0x88), b = _mm512_shuffle_f32x4 (v[m], v[4 + m], 0xdd);
            const __m512 c = _mm512_shuffle_f32x4 (v[8 + m], v[12 + m], 0x88), d = _mm512_shuffle_f32x4 (v[8 + m], v[12 + m], 0xdd);
            _mm512_storeu_ps (rows + (r + m) * roughLanes, _mm512_shuffle_f32x4 (a, c, 0x88));
            _mm512_storeu_ps (rows + (r + 4 + m) * roughLanes, _mm512_shuffle_f32x4 (b, d, 0x88));
            _mm512_storeu_ps (rows + (r + 8 + m) * roughLanes, _mm512_shuffle_f32x4 (a, c, 0xdd));
            _mm512_storeu_ps (rows + (r + 12 + m) * roughLanes, _mm512_shuffle_f32x4 (b, d, 0xdd));
        }
    }
    double lanes[8];
    _mm512_storeu_pd (lanes, largestSamples);
    largest = std::max (largest, *std::max_element (lanes, lanes + 8));
    _mm512_storeu_pd (lanes, notFiniteSum);
    for (const double lane : lanes)
        notFinite += lane;
    for (; r < count; ++r)
        for (int k = 0; k < roughLanes; ++k)
        {
            const double value = x[k * stretch + r];
            largest = std::max (largest, std::abs (value));
            notFinite += value - value;
            rows[r * roughLanes + k] = (float) value;
        }
}

/** The largest |output| of the eight phases of the points row .. row + points - 1 of every stretch
    of roughRows, summed in floats from the weights of mirroredRoughTaps, and stored in the same
    layout: the rough pass of peakOfPointsPruned. Point j's samples are rows j .. j + truePeakSpan - 1.
    Phase 0 is read as the point's own sample: its taps are 1 at the point and next to nothing
    elsewhere (sines of whole turns), so its sum is the sample within the pass's bound, and its
    products are left out. Three points at a time let each weight serve 21 multiply-adds. */
template <int points>
__attribute__ ((target ("avx512f,fma"), always_inline)) inline void roughPeaksOfRows (const float* rows, const float* weights,
                                                                                       int row, float* peaks)
{
    constexpr int sums = 7; // E of pairs 1 .. 3, their O, and phase 4
    const __m512 half = _mm512_set1_ps (0.5f);
    __m512 y[(size_t) points][sums];
    for (auto& point : y)
        for (auto& sum : point)
            sum = _mm512_setzero_ps();
    const float* in = rows + row * roughLanes;
    for (int u = 1; u <= mirroredTaps; ++u)
    {
        __m512 sum[(size_t) points], difference[(size_t) points];
        for (int i = 0; i < points; ++i)
        {
            const __m512 near = _mm512_load_ps (in + (u + i) * roughLanes), far = _mm512_load_ps (in + (truePeakSpan - u + i) * roughLanes);
            sum[i] = _mm512_add_ps (near, far);
            difference[i] = _mm512_sub_ps (near, far);
        }
        const float* w = weights + (u - 1) * roughTapStride;
        for (int j = 0; j < sums; ++j)
        {
            const __m512 h = _mm512_set1_ps (w[j]);
            const bool odd = j >= 3 && j < 6;
            for (int i = 0; i < points; ++i)
                y[i][j] = _mm512_fmadd_ps (odd ? difference[i] : sum[i], h, y[i][j]);
        }
    }
    // Phases p and 8 - p: the larger of |E + O| / 2 and |E - O| / 2 is (|E| + |O|) / 2.
    for (int i = 0; i < points; ++i)
    {
        __m512 peak = _mm512_max_ps (_mm512_abs_ps (_mm512_load_ps (in + (truePeakReach + i) * roughLanes)), _mm512_abs_ps (y[i][6]));
        for (int p = 0; p < 3; ++p)
            peak = _mm512_max_ps (_mm512_mul_ps (_mm512_add_ps (_mm512_abs_ps (y[i][p]), _mm512_abs_ps (y[i][p + 3])), half), peak);
        _mm512_storeu_ps (peaks + (row + i) * roughLanes, peak);
    }
}

/** roughPeaksOfRows for the points 0 .. stretch - 1 of every stretch; rows 64-byte aligned. */
__attribute__ ((target ("avx512f,fma"))) void roughPeaks (const float* rows, const float* weights, int stretch, float* peaks)
{
    int row = 0;
    for (; row + 3 <= stretch; row += 3)
        roughPeaksOfRows<3> (rows, weights, row, peaks);
    for (; row < stretch; ++row)
        roughPeaksOfRows<1> (rows, weights, row, peaks);
}

// peakOfPointsWide's peak with most points left out, the same to the bit. A rough pass in floats
// reads every point's peak r within a bound e of the exact one, in a quarter of the time; R, the
// largest r, lies within e of an exact point's peak, so a point whose r is below R - 2 e has an
// exact peak below R - e and cannot be the largest. The exact sums are worked out only for the
// others, as peakOfPointsWide works them out, and for the last points that do not fill a group of
// the rough pass. Of a tone that leaves the few points around each crest.
//
// The bound: floats and fused multiply-adds round by at most u = 2^-24 each, so each of the 48
// products of a rough E or O (mirroredRoughTaps), a rounded weight times a rounded sum or
// difference of two rounded samples, is off by under 3.01 u of w (|x[a]| + |x[b]|), and 48
// roundings of the sum add under 48.01 u of the sum of those: under 51.1 u of 2 max |x| L, where
// L is a phase's largest sum of |taps|. A phase's rough peak, (|E| + |O|) / 2 rounded once more,
// is then off by under 104 u max |x| L; 110 u is taken. Taps that are not exactly mirrored, or a
// tap 0 of phases 1 .. 7 that is not 0, would add their distance from that (m) times max |x|: the
// windowed sinc is even, so m is 0, and it is added all the same. Phase 0, read as the sample,
// is off by at most (u + d) max |x| (d: see below), far less.
// Below the normal floats each rounding may add up to 2^-150 instead, under 1e-40 over a sum.
// e is twice that, which also covers the exact sums' own roundings (under 1e-14 of the sum of
// |products|). Signals beyond the floats' range, too small for the bound to mean much, or
// not finite are summed exactly at every point.
__attribute__ ((target ("avx512f,fma"))) double peakOfPointsPruned (std::span<const double> signal, const TruePeakPhaseTaps& taps,
                                                                   int first, int end)
{
    const double* x = signal.data();
    const int n = (int) signal.size();
    const int wideEnd = first + (end - first) / 8 * 8; // peakOfPointsWide's groups of eight
    const int roughCount = (wideEnd - first) / roughLanes * roughLanes;
    if (roughCount == 0)
        return peakOfPointsWide (x, taps, first, end);

    // The samples as floats in the rough pass's rows, their largest magnitude and whether all are
    // finite (x - x is 0 for a finite x, NaN for the rest, and a NaN stays in a sum), the rows'
    // pass taking those of the samples it reads.
    thread_local std::vector<float> rowStore, peaks;
    thread_local std::vector<int> candidates;
    const int stretch = roughCount / roughLanes;
    rowStore.resize ((size_t) ((stretch + truePeakSpan - 1) * roughLanes + roughLanes));
    const auto misaligned = (int) (reinterpret_cast<std::uintptr_t> (rowStore.data()) / sizeof (float) % roughLanes);
    float* const rows = rowStore.data() + (roughLanes - misaligned) % roughLanes; // rows start on a cache line
    double largestSample = 0.0, finiteSum = 0.0;
    roughRows (x + (first - truePeakReach), stretch, rows, largestSample, finiteSum);
    const int rowsEnd = first - truePeakReach + roughCount + truePeakSpan - 1; // past the last sample the rows hold
    for (const auto& [from, to] : { std::pair { 0, first - truePeakReach }, std::pair { rowsEnd, n } })
        for (int i = from; i < to; ++i)
        {
            largestSample = std::max (largestSample, std::abs (x[i]));
            finiteSum += x[i] - x[i];
        }
    if (finiteSum != 0.0 || ! (largestSample >= 1e-30 && largestSample <= 1e30))
        return peakOfPointsWide (x, taps, first, end);

    peaks.resize ((size_t) roughCount);
    static const std::vector<float> roughTaps = mirroredRoughTaps (taps);
    roughPeaks (rows, roughTaps.data(), stretch, peaks.data());

    __m512 largestPeaks = _mm512_setzero_ps();
    for (int j = 0; j < roughCount; j += 16)
        largestPeaks = _mm512_max_ps (_mm512_loadu_ps (peaks.data() + j), largestPeaks);
    // Sixteen rough peaks at a time against the threshold: a few more candidates at most, never fewer.
    const __m512 threshold = _mm512_set1_ps (roughThreshold (_mm512_reduce_max_ps (largestPeaks), taps, largestSample));
    candidates.clear();
    for (int j = 0; j < roughCount; j += 16)
        for (auto mask = (unsigned) _mm512_cmp_ps_mask (_mm512_loadu_ps (peaks.data() + j), threshold, _CMP_GE_OQ); mask != 0;
             mask &= mask - 1)
        {
            const int lane = std::countr_zero (mask);
            candidates.push_back (first + lane * stretch + j / roughLanes);
        }
    for (int q = first + roughCount; q < wideEnd; ++q)
        candidates.push_back (q);
    double peak = 0.0;
    for (size_t c = 0; c < candidates.size(); c += 8)
    {
        // A group that the candidates do not fill repeats its last point, which changes no peak.
        int points[8];
        for (size_t j = 0; j < 8; ++j)
            points[j] = candidates[std::min (c + j, candidates.size() - 1)];
        peak = std::max (peak, peakOfEightPoints (x, taps, points));
    }
    return std::max (peak, peakOfPoints (x, taps, wideEnd, end));
}

constexpr int narrowLanes = 8; // points per register of the rough pass on 256-bit registers

/** The rough peaks of narrowRoughCandidates for groups of eight neighbouring points, group g's
    samples from in + 8 g on (point i's are in[i + 1 .. i + truePeakSpan - 1]), stored from
    peaks on; returns largest with the peaks taken in. Only points before i read in[i], and a
    group's peaks are stored once its sums are done, so peaks may be in itself: point i's peak then
    takes the place of in[i]. Point i's sums as in roughPeaksOfRows, tap u
    and its mirror truePeakSpan - u taking one multiply-add per phase pair: first those of the taps'
    sums (E and phase 4), then those of their differences (O), so that each weight, read once,
    serves every group. Each sum adds its taps in order, as one group at a time would. */
template <int groups>
__attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 narrowRoughPeaks (const float* in, const float* weights,
                                                                                    float* peaks, __m256 largest)
{
    constexpr int evenSums = 4; // E of pairs 1 .. 3 and phase 4: weights 0, 1, 2 and 6 of a tap
    constexpr int oddSums = 3;  // O of pairs 1 .. 3: weights 3, 4 and 5
    constexpr int evenWeight[(size_t) evenSums] = { 0, 1, 2, 6 };
    __m256 even[(size_t) groups][(size_t) evenSums], odd[(size_t) groups][(size_t) oddSums];
    for (int g = 0; g < groups; ++g)
    {
        for (auto& sum : even[g])
            sum = _mm256_setzero_ps();
        for (auto& sum : odd[g])
            sum = _mm256_setzero_ps();
    }
    for (int u = 1; u <= mirroredTaps; ++u)
    {
        __m256 sum[(size_t) groups];
        for (int g = 0; g < groups; ++g)
            sum[g] = _mm256_add_ps (_mm256_loadu_ps (in + g * narrowLanes + u), _mm256_loadu_ps (in + g * narrowLanes + truePeakSpan - u));
        const float* w = weights + (u - 1) * roughTapStride;
        for (int k = 0; k < evenSums; ++k)
        {
            const __m256 h = _mm256_set1_ps (w[evenWeight[k]]);
            for (int g = 0; g < groups; ++g)
                even[g][k] = _mm256_fmadd_ps (sum[g], h, even[g][k]);
        }
    }
    for (int u = 1; u <= mirroredTaps; ++u)
    {
        __m256 difference[(size_t) groups];
        for (int g = 0; g < groups; ++g)
            difference[g] = _mm256_sub_ps (_mm256_loadu_ps (in + g * narrowLanes + u), _mm256_loadu_ps (in + g * narrowLanes + truePeakSpan - u));
        const float* w = weights + (u - 1) * roughTapStride;
        for (int k = 0; k < oddSums; ++k)
        {
            const __m256 h = _mm256_set1_ps (w[3 + k]);
            for (int g = 0; g < groups; ++g)
                odd[g][k] = _mm256_fmadd_ps (difference[g], h, odd[g][k]);
        }
    }
    // |v| as v with its sign bit cleared; phases p and 8 - p: the larger of |E + O| / 2 and
    // |E - O| / 2 is (|E| + |O|) / 2.
    const __m256 half = _mm256_set1_ps (0.5f), magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    for (int g = 0; g < groups; ++g)
    {
        __m256 peak = _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (in + g * narrowLanes + truePeakReach), magnitude),
                                     _mm256_and_ps (even[g][3], magnitude));
        for (int p = 0; p < 3; ++p)
            peak = _mm256_max_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_and_ps (even[g][p], magnitude), _mm256_and_ps (odd[g][p], magnitude)),
                                                 half),
                                  peak);
        _mm256_storeu_ps (peaks + g * narrowLanes, peak);
        largest = _mm256_max_ps (peak, largest);
    }
    return largest;
}

/** peakOfPointsPruned's rough pass on processors with 256-bit registers and fused multiply-adds:
    eight neighbouring points per register, whose samples are eight neighbouring floats, read
    unaligned. Puts in candidates the points first .. first + count - 1 (count a multiple of eight)
    whose exact peak may be the largest, in order; false, with no candidates, where the signal
    must be summed exactly at every point (as peakOfPointsPruned: not finite, or beyond the
    floats' range).
    The points are taken a stretch at a time, in storage of a few kilobytes that stays in the
    nearest cache, where the whole signal as floats would take as much again as the signal's
    samples: each stretch keeps the points at or above the threshold of the largest rough peak so
    far. The threshold only rises as stretches go by, so the points kept hold every one at or above
    the last, to which they are narrowed at the end: the same points as one pass over all. */
__attribute__ ((target ("avx2,fma"))) bool narrowRoughCandidates (std::span<const double> signal, const TruePeakPhaseTaps& taps,
                                                                  int first, int count, std::vector<int>& candidates)
{
    const double* x = signal.data();
    const auto n = signal.size();
    // The largest magnitude among the samples and whether all are finite (x - x is 0 for a finite
    // x, NaN for the rest, and a NaN stays in a sum).
    __m256d largestSamples = _mm256_setzero_pd(), notFiniteSum = _mm256_setzero_pd();
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d v = _mm256_loadu_pd (x + i);
        largestSamples = _mm256_max_pd (_mm256_and_pd (v, magnitude), largestSamples);
        notFiniteSum = _mm256_add_pd (notFiniteSum, _mm256_sub_pd (v, v));
    }
    double lanes[4], largestSample = 0.0, notFinite = 0.0;
    _mm256_storeu_pd (lanes, largestSamples);
    for (const double lane : lanes)
        largestSample = std::max (largestSample, lane);
    _mm256_storeu_pd (lanes, notFiniteSum);
    for (const double lane : lanes)
        notFinite += lane;
    for (; i < n; ++i)
    {
        largestSample = std::max (largestSample, std::abs (x[i]));
        notFinite += x[i] - x[i];
    }
    candidates.clear();
    if (notFinite != 0.0 || ! (largestSample >= 1e-30 && largestSample <= 1e30))
        return false;

    // Point q's samples: in[t] = x[q - truePeakReach + t]. Its sums as in roughPeaksOfRows, tap u
    // and its mirror truePeakSpan - u taking one multiply-add per phase pair.
    static const std::vector<float> weights = mirroredRoughTaps (taps);
    constexpr int stretch = 3 * narrowLanes * 128; // points, a whole number of three groups
    std::array<float, (size_t) (stretch + truePeakSpan - 1)> floats;
    struct Kept
    {
        int point;
        float peak;
    };
    std::vector<Kept> kept;
    __m256 largestPeaks = _mm256_setzero_ps();
    float largestSoFar = -1.0f, threshold = 0.0f;
    for (int from = 0; from < count; from += stretch)
    {
        const int points = std::min (stretch, count - from);
        // The stretch's samples as floats: point first + from + j reads floats[j .. j + truePeakSpan - 1].
        const double* in = x + (first + from - truePeakReach);
        const int samples = points + truePeakSpan - 1;
        int s = 0;
        for (; s + 4 <= samples; s += 4)
            _mm_storeu_ps (floats.data() + s, _mm256_cvtpd_ps (_mm256_loadu_pd (in + s)));
        for (; s < samples; ++s)
            floats[(size_t) s] = (float) in[s];

        // Point j's rough peak takes the place of its sample, floats[j]: once a group's peaks are
        // stored, no later group reads the samples they replace.
        float* const rough = floats.data();
        int done = 0;
        for (; done + 3 * narrowLanes <= points; done += 3 * narrowLanes)
            largestPeaks = narrowRoughPeaks<3> (rough + done, weights.data(), rough + done, largestPeaks);
        for (; done + 2 * narrowLanes <= points; done += 2 * narrowLanes)
            largestPeaks = narrowRoughPeaks<2> (rough + done, weights.data(), rough + done, largestPeaks);
        for (; done < points; done += narrowLanes)
            largestPeaks = narrowRoughPeaks<1> (rough + done, weights.data(), rough + done, largestPeaks);

        float peakLanes[narrowLanes];
        _mm256_storeu_ps (peakLanes, largestPeaks);
        if (const float largest = *std::max_element (peakLanes, peakLanes + narrowLanes); largest != largestSoFar)
        {
            largestSoFar = largest;
            threshold = roughThreshold (largest, taps, largestSample);
        }
        const __m256 atLeast = _mm256_set1_ps (threshold);
        for (int j = 0; j < points; j += narrowLanes)
            for (auto mask = (unsigned) _mm256_movemask_ps (_mm256_cmp_ps (_mm256_loadu_ps (rough + j), atLeast, _CMP_GE_OQ));
                 mask != 0; mask &= mask - 1)
            {
                const int at = j + std::countr_zero (mask);
                kept.push_back ({ first + from + at, rough[at] });
            }
    }
    for (const auto& k : kept)
        if (k.peak >= threshold)
            candidates.push_back (k.point);
    return true;
}

/** peakOfPoints's sums for the four points q[0] .. q[3], anywhere, on 256-bit registers: each
    point's eight phases in two registers, four points side by side so that eight chains of
    additions overlap. Each product is rounded before its addition and each phase adds its taps in
    order, as peakOfPoints does: the same sums to the bit. A NaN sum is passed over, as std::max
    passes it over (the instruction returns its second operand when either is NaN). */
__attribute__ ((target ("avx2"), optimize ("fp-contract=off"))) double peakOfFourPoints (const double* x, const TruePeakPhaseTaps& taps,
                                                                                         const int* q)
{
    constexpr int points = 4;
    __m256d low[points], high[points];
    const double* in[points];
    for (int j = 0; j < points; ++j)
    {
        low[j] = high[j] = _mm256_setzero_pd();
        in[j] = x + (q[j] - truePeakReach);
    }
    for (int t = 0; t < truePeakSpan; ++t)
    {
        const double* h = taps[(size_t) t].data();
        const __m256d hLow = _mm256_loadu_pd (h), hHigh = _mm256_loadu_pd (h + 4);
        for (int j = 0; j < points; ++j)
        {
            const __m256d v = _mm256_broadcast_sd (in[j] + t);
            low[j] = _mm256_add_pd (low[j], _mm256_mul_pd (v, hLow));
            high[j] = _mm256_add_pd (high[j], _mm256_mul_pd (v, hHigh));
        }
    }
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
    __m256d largest = _mm256_setzero_pd();
    for (int j = 0; j < points; ++j)
    {
        largest = _mm256_max_pd (_mm256_and_pd (low[j], magnitude), largest);
        largest = _mm256_max_pd (_mm256_and_pd (high[j], magnitude), largest);
    }
    double lanes[4];
    _mm256_storeu_pd (lanes, largest);
    return std::max ({ lanes[0], lanes[1], lanes[2], lanes[3] });
}

/** peakOfPoints's peak with most points left out, the same to the bit: the rough pass of
    narrowRoughCandidates picks the points that may hold it, which are then summed as
    peakOfPoints sums every point (four at a time), as are the last points that do not fill a
    register. */
double peakOfPointsNarrowPruned (std::span<const double> signal, const TruePeakPhaseTaps& taps, int first, int end)
{
    const double* x = signal.data();
    const int count = (end - first) / narrowLanes * narrowLanes;
    // Let go at the end, for the caller's next storage.
    std::vector<int> candidates;
    if (count == 0 || ! narrowRoughCandidates (signal, taps, first, count, candidates))
        return peakOfPoints (x, taps, first, end);
    double peak = 0.0;
    for (size_t c = 0; c < candidates.size(); c += 4)
    {
        // A group that the candidates do not fill repeats its last point, which changes no peak.
        int points[4];
        for (size_t j = 0; j < 4; ++j)
            points[j] = candidates[std::min (c + j, candidates.size() - 1)];
        peak = std::max (peak, peakOfFourPoints (x, taps, points));
    }
    return std::max (peak, peakOfPoints (x, taps, first + count, end));
}
#endif
} // namespace

namespace
{
/** The windowed sinc h[i], i = -384 .. 384 (raised cosine times sinc(i / 8)), split by phase:
    output point 8q + p is the sum over t of x[q - truePeakReach + t] * taps[t][p], with
    taps[t][p] = h[8 (truePeakReach - t) + p], zero where that index lies beyond the filter. */
TruePeakPhaseTaps makePhaseTaps()
{
    constexpr double pi = std::numbers::pi;
    TruePeakPhaseTaps taps ((size_t) truePeakSpan);
    for (int t = 0; t < truePeakSpan; ++t)
        for (int p = 0; p < oversampling; ++p)
        {
            const int i = oversampling * (truePeakReach - t) + p;
            if (std::abs (i) > truePeakHalfTaps)
                continue;
            const double u = (double) i / oversampling;
            const double sinc = i == 0 ? 1.0 : std::sin (pi * u) / (pi * u);
            taps[(size_t) t][(size_t) p] = 0.5 * (1.0 + std::cos (pi * i / (truePeakHalfTaps + 1))) * sinc;
        }
    return taps;
}
} // namespace

double truePeakOversampled (std::span<const double> x)
{
    const int n = (int) x.size();
    if (n <= 2 * truePeakReach)
        return 0.0;

    // Made once: the 776 sines and cosines cost more than a short signal's sums.
    static const TruePeakPhaseTaps taps = makePhaseTaps();

    // Every output point whose whole filter lies on the signal: 8q + p for q = truePeakReach .. n - 1 - truePeakReach.
#if VH_WIDE_TRUE_PEAK
    if (__builtin_cpu_supports ("avx512f"))
        return peakOfPointsPruned (x, taps, truePeakReach, n - truePeakReach);
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return peakOfPointsNarrowPruned (x, taps, truePeakReach, n - truePeakReach);
#endif
    return peakOfPoints (x.data(), taps, truePeakReach, n - truePeakReach);
}

namespace
{
// sin(2 pi i / N) for i = 0 .. N - 1, made once per length N and shared by every tone of it: a
// run reads many tones of one length, and the sines cost more than the rest of the stimulus. The
// usual length's table was made when the program was built.
const double* unitSineTable (int fftSize)
{
    if (fftSize == vhBuiltInSineLength)
        return vhBuiltInUnitSines;
    static std::mutex lock;
    static std::map<int, std::vector<double>> tables; // never shrinks: the tables stay where they are
    const std::lock_guard<std::mutex> guard (lock);
    auto& table = tables[fftSize];
    if (table.empty())
    {
        table.resize ((size_t) fftSize);
        for (int i = 0; i < fftSize; ++i)
            table[(size_t) i] = vhUnitSine (i, fftSize);
    }
    return table.data();
}

/** Storage for a period of `size` samples, whatever it held before. A run plays a few tones of
    one length in turn: storage that every render of an earlier tone has let go is written again,
    where fresh storage was cleared first, only to be overwritten, and mapped page by page. */
std::shared_ptr<std::vector<double>> periodStorage (std::size_t size)
{
    thread_local std::array<std::shared_ptr<std::vector<double>>, 4> kept;
    for (auto& period : kept)
    {
        if (period != nullptr && period.use_count() == 1 && period->size() == size)
        {
            // Whoever let it go last, on whatever thread, has finished reading it.
            std::atomic_thread_fence (std::memory_order_acquire);
            return period;
        }
    }
    auto made = std::make_shared<std::vector<double>> (size);
    for (auto& period : kept)
    {
        if (period == nullptr || period.use_count() == 1)
        {
            period = made;
            break;
        }
    }
    return made;
}

/** The sample `value` into `to`: in place of what it held, or added to it (the sample held plus the
    value, rounded once) when `adding`. */
template <bool adding>
inline void place (double& to, double value)
{
    to = adding ? to + value : value;
}

/** out[i] = amplitude x sine[(k i) mod n] for i = 0 .. n - 1, n a power of two and k odd, in an
    order that reads each line of the table about once instead of once per sample: in sample order,
    each sample reads another line, k entries on, of a table the render has pushed out of the
    caches. With m = 1 / k mod n, the samples m d, d = 0 .. S - 1, read entries d: S streams of
    samples starting there advance together, reading S neighbouring entries d + k s at each step
    s. Each stream runs up to the next one's start, so that they share out the period; their
    lengths take at most three values, and S is the count that lets the streams run together for
    the largest part of the period. The values and the samples they go to are those of the plain
    order. Returns false, having written nothing, where no count lets the streams run together
    for half the period (k next to a small fraction of n, whose plain order reads the table
    nearly in a row). Each sample is placed as `adding` says. */
template <bool adding>
bool binSineInStreams (const double* sine, double* out, std::int64_t n, std::int64_t k, double amplitude)
{
    constexpr int most = 64, fewest = 8; // streams
    constexpr std::int64_t stepsAtOnce = 32;
    const std::int64_t mask = n - 1;
    // 1 / k mod 2^64 (so mod n too), each step doubling the low bits that are right: k k = 1 mod 8.
    auto m = (std::uint64_t) k;
    for (int i = 0; i < 6; ++i)
        m *= 2 - (std::uint64_t) k * m;
    const auto startOf = [m, mask] (int d) { return (std::int64_t) ((m * (std::uint64_t) d) & (std::uint64_t) mask); };

    // The starts m d in order, one stream added at a time, and the shortest distance between two.
    std::array<std::int64_t, most> starts {};
    int count = 1, streams = 0;
    std::int64_t shortest = n, together = 0;
    for (int added = 1; added < most; ++added)
    {
        const std::int64_t start = startOf (added);
        const auto at = std::upper_bound (starts.begin(), starts.begin() + count, start);
        const std::int64_t before = *(at - 1), after = at == starts.begin() + count ? n : *at;
        std::copy_backward (at, starts.begin() + count, starts.begin() + count + 1);
        *at = start;
        ++count;
        shortest = std::min ({ shortest, start - before, after - start });
        if (count >= fewest && count * shortest >= together)
        {
            together = count * shortest;
            streams = count;
        }
    }
    if (2 * together < n)
        return false;

    struct Stream { std::int64_t start, length, entry; };
    std::array<Stream, most> stream {};
    for (int d = 0; d < streams; ++d)
        stream[(size_t) d] = { startOf (d), 0, d };
    const auto end = stream.begin() + streams;
    std::sort (stream.begin(), end, [] (const Stream& a, const Stream& b) { return a.start < b.start; });
    for (auto s = stream.begin(); s != end; ++s)
        s->length = (s + 1 == end ? n : (s + 1)->start) - s->start;
    // Longest first, so that the streams still running at any step are the first ones.
    std::sort (stream.begin(), end, [] (const Stream& a, const Stream& b) { return a.length > b.length; });

    int running = streams;
    for (std::int64_t from = 0; from < stream[0].length; from += stepsAtOnce)
    {
        while (stream[(size_t) running - 1].length <= from)
            --running;
        // The next steps' lines are asked for ahead: the streams' next samples, and while every
        // stream runs, the table's neighbouring entries they read.
        const std::int64_t next = from + stepsAtOnce;
        for (int j = 0; j < running; ++j)
        {
            const auto& s = stream[(size_t) j];
            __builtin_prefetch (out + s.start + std::min (next + stepsAtOnce, s.length) - 1, 1);
        }
        if (running == streams)
            for (std::int64_t s = next; s < next + stepsAtOnce; ++s)
                for (int d = 0; d < streams + 7; d += 8)
                    __builtin_prefetch (sine + ((std::min (d, streams - 1) + k * s) & mask));

        for (int j = 0; j < running; ++j)
        {
            const auto& [start, length, entry] = stream[(size_t) j];
            double* samples = out + start;
            const std::int64_t to = std::min (length, next);
            for (std::int64_t s = from; s < to; ++s)
                place<adding> (samples[s], amplitude * sine[(entry + k * s) & mask]);
        }
    }
    return true;
}
} // namespace

namespace
{
/** out[i] = amplitude x sin(2 pi ((k i) mod n) / n) for i = 0 .. n - 1, from the table of n sines,
    placed as `adding` says. */
template <bool adding>
void fillBinSine (double amplitude, int toneBin, std::int64_t n, const double* sine, double* out)
{
    const auto k = (std::int64_t) toneBin;
    const auto step = k % n;
    if ((n & (n - 1)) == 0)
    {
        // A table of up to 128 KB stays in the caches, where the streams cost more than they save.
        if (n >= 32768 && step % 2 == 1 && binSineInStreams<adding> (sine, out, n, step, amplitude))
            return;
        // (k i) mod n of a power of two by a mask: every sample's phase stands on its own.
        for (std::int64_t i = 0; i < n; ++i)
            place<adding> (out[i], amplitude * sine[(step * i) & (n - 1)]);
        return;
    }
    // (k i) mod n, stepped by k mod n rather than divided out for every sample.
    std::int64_t phase = 0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        place<adding> (out[i], amplitude * sine[phase]);
        phase += step;
        phase = phase >= n ? phase - n : phase;
    }
}
} // namespace

VhPeriodicSamples makeBinSine (double amplitude, int toneBin, int fftSize)
{
    const auto n = (std::int64_t) std::max (1, fftSize);
    const double* table = unitSineTable ((int) n);
    auto period = periodStorage ((size_t) n);
    // Through plain pointers: stores into the period through push_back made the compiler read the
    // table's and the period's bounds from memory again for every sample.
    fillBinSine<false> (amplitude, toneBin, n, table, period->data());
    return { std::move (period) };
}

VhPeriodicSamples makeTwoBinSines (double firstAmplitude, int firstBin, double secondAmplitude, int secondBin, int fftSize)
{
    const auto n = (std::int64_t) std::max (1, fftSize);
    const double* table = unitSineTable ((int) n);
    // The second tone is added to the first's samples where they lie: no other period is written
    // (a fresh process maps every new one page by page).
    auto sum = periodStorage ((size_t) n);
    fillBinSine<false> (firstAmplitude, firstBin, n, table, sum->data());
    fillBinSine<true> (secondAmplitude, secondBin, n, table, sum->data());
    return { std::move (sum) };
}
