#include "signal/VhPhaseMaths.h"

#include "signal/VhBinMagnitudes.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhManyValues.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhWideLoops.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_PASSES 1
#endif

namespace
{
using std::numbers::pi;

/** floored[i] = the larger of floor and magnitudes[i] (floor where a magnitude is not a number). */
VH_WIDE_LOOPS void flooredMagnitudes (const double* magnitudes, double* floored, std::size_t count, double floor)
{
    for (std::size_t i = 0; i < count; ++i)
        floored[i] = std::max (floor, magnitudes[i]);
}

/** to[-i] = from[i] for i = 0 .. count - 1: values mirrored into the storage before to. */
VH_WIDE_LOOPS void mirroredInto (const double* __restrict from, double* __restrict to, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        *(to - i) = from[i];
}

#if VH_WIDE_PASSES
/** Whether the processor runs the passes below that take four values at a time. */
bool haveWidePasses()
{
    static const bool avx2 = __builtin_cpu_supports ("avx2");
    return avx2;
}

/** The real values of bins first .. first + count - 1 times scale, each written over double j of
    the bins' storage for bin j, four at a time but the last few; returns how many it did. Each
    group of four reads its bins before it writes, and later groups read only beyond what earlier
    ones wrote (bin j lies at doubles 2j and 2j + 1), for any first of 1 or more. */
__attribute__ ((target ("avx2"))) std::size_t foldedRealsWide (std::complex<double>* bins, std::size_t first, std::size_t count,
                                                              double scale)
{
    auto* const doubles = reinterpret_cast<double*> (bins);
    const __m256d factor = _mm256_set1_pd (scale);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const auto j = first + i;
        const __m256d low = _mm256_loadu_pd (doubles + 2 * j), high = _mm256_loadu_pd (doubles + 2 * j + 4);
        // The real values of bins j, j + 2, j + 1, j + 3, put in order.
        const __m256d reals = _mm256_permute4x64_pd (_mm256_unpacklo_pd (low, high), 0xd8);
        _mm256_storeu_pd (doubles + j, _mm256_mul_pd (reals, factor));
    }
    return i;
}
#endif

// minimumPhaseFromMagnitude for a caller that knows the largest of the magnitudes at bins 0 .. N/2
// (largestOf them, least 0): the phase of bin k is the imaginary value of bin k of c, read where
// it lies.
void minimumPhaseBelow (const std::vector<double>& magnitudes, int n, double relativeFloor, double largest, VhComplexSpectrum& c)
{
    const int half = n / 2;
    const double floor = std::max (1e-12, largest) * relativeFloor;

    // The log magnitude, its cepstrum, the folded cepstrum and its transform all live in c's
    // storage, each written whole before it is read.
    const auto logMagnitude = halfSpectrumSamples (c, n);
    // Their logarithms several at a time, mirrored into the upper half, a stretch of bins at a
    // time while it is in the cache. A stretch holds a multiple of four bins, so the vector
    // logarithm takes the same bins four at a time as over the lower half at once.
    constexpr int stretch = 1024;
    for (int from = 0; from <= half; from += stretch)
    {
        const int to = std::min (from + stretch, half + 1);
        const int given = std::clamp ((int) std::min (magnitudes.size(), (size_t) INT_MAX), from, to);
        flooredMagnitudes (magnitudes.data() + from, logMagnitude.data() + from, (size_t) (given - from), floor);
        for (int k = given; k < to; ++k)
            logMagnitude[(size_t) k] = std::max (floor, 0.0);
        const auto part = logMagnitude.subspan ((size_t) from, (size_t) (to - from));
        logarithmsOf (part, part);
        const int mirrorFrom = std::max (from, 1), mirrorTo = std::min (to, half);
        if (mirrorFrom < mirrorTo)
            mirroredInto (logMagnitude.data() + mirrorFrom, logMagnitude.data() + (n - mirrorFrom), (size_t) (mirrorTo - mirrorFrom));
    }
    toHalfSpectrumInPlace (c, n);

    // The log magnitude is real and even, so its cepstrum is real: its imaginary values are the
    // transform's rounding alone, and the folded cepstrum takes the real values. Being real, it
    // goes through a real transform, whose bins 0 .. N/2 are the complex transform's. Folded
    // sample j is written over the double j of the storage, which bin j / 2 held and which was read
    // before; bin j itself lies further on. n is a power of two, so 1 / n and 2 / n are exact.
    const auto folded = halfSpectrumSamples (c, n);
    const double once = 1.0 / n, twice = 2.0 / n;
    folded[0] = c[0].real() * once;
    int j = 1;
#if VH_WIDE_PASSES
    if (haveWidePasses() && half > 1)
        j += (int) foldedRealsWide (c.data(), 1, (std::size_t) half - 1, twice);
#endif
    for (; j < half; ++j)
        folded[(size_t) j] = c[(size_t) j].real() * twice;
    if (half > 0)
        folded[(size_t) half] = c[(size_t) half].real() * once;
    std::fill (folded.begin() + half + 1, folded.end(), 0.0);
    toHalfSpectrumInPlace (c, n);
}
} // namespace

namespace
{
#if VH_WIDE_PASSES
/** For i = 0 .. count - 1 but the last few, four at a time: where magnitude[i] is not below
    usableFrom, handed[i] = angle[i] and angle[i] less the imaginary value of phase[i]; elsewhere
    handed[i] = noAngle and angle[i] = 0. Returns how many it did (a multiple of four). */
__attribute__ ((target ("avx2"))) std::size_t excessAnglesWide (double* angle, double* handed, const double* magnitude,
                                                               const std::complex<double>* phase, double usableFrom,
                                                               double noAngle, std::size_t count)
{
    const __m256d from = _mm256_set1_pd (usableFrom), none = _mm256_set1_pd (noAngle), zero = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const auto* parts = reinterpret_cast<const double*> (phase + i);
        // The imaginary values of phases i, i + 2, i + 1, i + 3, put in order.
        const __m256d imag = _mm256_permute4x64_pd (_mm256_unpackhi_pd (_mm256_loadu_pd (parts), _mm256_loadu_pd (parts + 4)), 0xd8);
        const __m256d unusable = _mm256_cmp_pd (_mm256_loadu_pd (magnitude + i), from, _CMP_LT_OQ);
        const __m256d a = _mm256_loadu_pd (angle + i);
        _mm256_storeu_pd (handed + i, _mm256_blendv_pd (a, none, unusable));
        _mm256_storeu_pd (angle + i, _mm256_blendv_pd (_mm256_sub_pd (a, imag), zero, unusable));
    }
    return i;
}

/** For i = 0 .. count - 1 but the last few, four at a time: phasors[i] = (cosines[i], sines[i])
    where magnitude[i] is not below usableFrom, 0 elsewhere. Returns how many it did (a multiple of
    four). */
__attribute__ ((target ("avx2"))) std::size_t excessPhasorsWide (std::complex<double>* phasors, const double* cosines,
                                                                const double* sines, const double* magnitude,
                                                                double usableFrom, std::size_t count)
{
    const __m256d from = _mm256_set1_pd (usableFrom);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d unusable = _mm256_cmp_pd (_mm256_loadu_pd (magnitude + i), from, _CMP_LT_OQ);
        const __m256d c = _mm256_andnot_pd (unusable, _mm256_loadu_pd (cosines + i));
        const __m256d s = _mm256_andnot_pd (unusable, _mm256_loadu_pd (sines + i));
        const __m256d evenPairs = _mm256_unpacklo_pd (c, s), oddPairs = _mm256_unpackhi_pd (c, s); // of i, i + 2 and i + 1, i + 3
        auto* out = reinterpret_cast<double*> (phasors + i);
        _mm256_storeu_pd (out, _mm256_permute2f128_pd (evenPairs, oddPairs, 0x20));
        _mm256_storeu_pd (out + 4, _mm256_permute2f128_pd (evenPairs, oddPairs, 0x31));
    }
    return i;
}

/** Whether every one of bins first .. first + count - 1 but the last few is a usable bin of an
    excess phase (isUsableBin), four at a time; the bins it did are left in done (a multiple of
    four). Each square is rounded on its own before their sum, as std::norm takes it. */
__attribute__ ((target ("avx2"), optimize ("fp-contract=off"))) bool
    everyBinUsableWide (const std::complex<double>* bins, std::size_t count, std::size_t& done)
{
    const auto* parts = reinterpret_cast<const double*> (bins);
    const __m256d quarter = _mm256_set1_pd (0.25);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d low = _mm256_loadu_pd (parts + 2 * i), high = _mm256_loadu_pd (parts + 2 * i + 4);
        const __m256d norms = _mm256_hadd_pd (_mm256_mul_pd (low, low), _mm256_mul_pd (high, high));
        if (_mm256_movemask_pd (_mm256_cmp_pd (norms, quarter, _CMP_GE_OQ)) != 0xf)
            return false;
    }
    done = i;
    return true;
}
#endif

/** Whether every one of bins first .. first + count - 1 is a usable bin of an excess phase. */
bool everyBinUsable (const VhComplexSpectrum& excessPhase, std::size_t first, std::size_t count)
{
    std::size_t i = 0;
#if VH_WIDE_PASSES
    if (haveWidePasses() && ! everyBinUsableWide (excessPhase.data() + first, count, i))
        return false;
#endif
    for (; i < count; ++i)
        if (! isUsableBin (excessPhase, (int) (first + i)))
            return false;
    return true;
}

/** Room for the points among bins 1 .. candidates, none added yet. */
VhExcessPhasePoints pointsFor (std::size_t candidates)
{
    VhExcessPhasePoints points;
    points.candidates = candidates;
    points.binWords.resize ((candidates + 1) / 64 + 1);
    // Each point's angle is written once, in order, into storage for every candidate.
    points.angles = std::make_unique_for_overwrite<double[]> (candidates);
    return points;
}

/** The usable bins among first .. first + count - 1 of an excess phase added to points, their
    angles at binAngle, their squares summed as Square in order of the bins. The running count and
    sum are kept in registers in a function of their own, not inlined: across the calls between a
    pass's stretches they would otherwise be kept in memory, written and read back at every step. */
template <typename Square>
__attribute__ ((noinline)) void addedPoints (const VhComplexSpectrum& excessPhase, std::span<const double> binAngle, std::size_t first,
                                             VhExcessPhasePoints& points)
{
    auto* const words = points.binWords.data();
    auto* const angles = points.angles.get();
    std::size_t added = points.count;
    auto sumCC = (Square) points.sumCC;
    // The bits of one word are gathered in a register and written when the bins move on to the next
    // word: each bin's bit would otherwise wait on the write of the bit before.
    std::size_t word = first / 64;
    std::uint64_t bits = words[word];
    for (std::size_t i = 0; i < binAngle.size(); ++i)
    {
        const auto c = first + i;
        if (! isUsableBin (excessPhase, (int) c))
            continue;
        if (c / 64 != word)
        {
            words[word] = bits;
            word = c / 64;
            bits = words[word];
        }
        bits |= std::uint64_t { 1 } << (c % 64);
        angles[added++] = binAngle[i];
        sumCC += (Square) c * (Square) c;
    }
    words[word] = bits;
    points.count = added;
    points.sumCC = (double) sumCC;
}

/** The sum of the squares of bins 1 .. m. */
std::uint64_t squaresUpTo (std::uint64_t m)
{
    return m * (m + 1) * (2 * m + 1) / 6;
}

/** addedPoints of bins first .. first + count - 1 of an excess phase, every one of them usable,
    their squares summed as whole numbers (squaresSumExactly): the bins' bits set a word at a time,
    their angles taken straight into the points' storage and the squares' sum taken in closed form,
    which is the sum added bin by bin, exactly. */
void addedConsecutivePoints (const VhComplexSpectrum& excessPhase, std::size_t first, std::size_t count, VhExcessPhasePoints& points)
{
    const auto end = first + count;
    for (std::size_t c = first; c < end;)
    {
        const auto bit = c % 64, run = std::min<std::size_t> (64 - bit, end - c);
        points.binWords[c / 64] |= (run == 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << run) - 1) << bit;
        c += run;
    }
    anglesOf (std::span (excessPhase).subspan (first, count), std::span (points.angles.get() + points.count, count));
    points.count += count;
    if (first < end)
        points.sumCC = (double) ((std::uint64_t) points.sumCC + squaresUpTo (end - 1) - squaresUpTo (first - 1));
}

/** Whether the squares of bins 1 .. candidates sum to no more than 2^53 (with a margin for the
    rounding of the test): every square of those bins and every sum of some of them is then a whole
    number that a double holds exactly, so that adding them as doubles in order of the bins gives
    the same sum as adding them as whole numbers, whose additions do not wait on each other as long. */
bool squaresSumExactly (std::size_t candidates)
{
    const auto m = (double) candidates;
    return m * (m + 1.0) * (2.0 * m + 1.0) / 6.0 <= 0x1p53 * (1.0 - 0x1p-20);
}

/** The points among bins from + 1 .. from + count of an excess phase added to points: their angles
    taken several at a time, into buffer (room for count of them) unless every bin is a point. */
void gatherPoints (const VhComplexSpectrum& excessPhase, std::size_t from, std::size_t count, std::vector<double>& buffer,
                   VhExcessPhasePoints& points)
{
    const bool exactly = squaresSumExactly (points.candidates);
    if (exactly && everyBinUsable (excessPhase, from + 1, count))
        return addedConsecutivePoints (excessPhase, from + 1, count, points);
    const auto binAngle = std::span (buffer).first (count); // of bin from + 1 + i at i
    anglesOf (std::span (excessPhase).subspan (from + 1, count), binAngle);
    if (exactly)
        addedPoints<std::uint64_t> (excessPhase, binAngle, from + 1, points);
    else
        addedPoints<double> (excessPhase, binAngle, from + 1, points);
}

/** Whether excessPhaseDelayInPlace reads the excess phase's delay line where its highest usable bin
    is top: only where the usable band reaches three quarters of the way to N/2. */
bool readsDelayLine (int top, int half)
{
    return top >= 0.75 * half;
}

/** How many bins excessPhaseDelayInPlace looks at for points below the highest usable one, top. */
std::size_t candidatesBelow (int top)
{
    return (std::size_t) std::max (0.0, std::floor (0.6 * top));
}
} // namespace

std::vector<double> minimumPhaseFromMagnitude (const std::vector<double>& magnitudes, int n, double relativeFloor)
{
    const auto bins = std::min ((size_t) n / 2 + 1, magnitudes.size());
    VhComplexSpectrum folded;
    minimumPhaseBelow (magnitudes, n, relativeFloor, largestOf (std::span (magnitudes).first (bins), 0.0), folded);
    std::vector<double> phase ((size_t) n / 2 + 1);
    for (size_t k = 0; k < phase.size(); ++k)
        phase[k] = folded[k].imag();
    return phase;
}

VhComplexSpectrum excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, std::vector<double>* angles,
                                       std::vector<double>* magnitudes)
{
    VhComplexSpectrum excess;
    excessPhaseSpectrum (spectrum, n, excess, angles, magnitudes);
    return excess;
}

void excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, VhComplexSpectrum& excess, std::vector<double>* angles,
                          std::vector<double>* magnitudes)
{
    const int half = n / 2;
    std::vector<double> ownMagnitudes;
    auto& magnitude = magnitudes != nullptr ? *magnitudes : ownMagnitudes;
    binMagnitudes (std::span (spectrum).first ((size_t) half + 1), magnitude);
    const double largestInside = half > 1 ? largestOf (std::span (magnitude).subspan (1, (size_t) half - 1), 0.0) : 0.0;
    excessPhaseSpectrum (spectrum, n, magnitude, largestInside, excess, angles);
}

void excessPhaseSpectrum (const VhComplexSpectrum& spectrum, int n, const std::vector<double>& magnitude, double largestInside,
                          VhComplexSpectrum& excess, std::vector<double>* angles, VhExcessPhasePoints* points)
{
    const int half = n / 2;
    const double peak = std::max (1e-12, largestInside);

    // The minimum phase's largest magnitude takes bins 0 and N/2 in too: the same maximum (a NaN
    // left out as there) without another pass over the bins.
    const double largest = std::max (std::max (largestInside, magnitude[0]), magnitude[(size_t) half]);
    // The minimum phase lies in excess's own storage: each stretch of bins below reads its minimum
    // phases before it writes its excess phasors over them.
    minimumPhaseBelow (magnitude, n, 1e-8, largest, excess);
    const auto* const minPhaseOf = excess.data(); // bin k's phase: imag()

    const double usableFrom = 0.001 * peak;
    const double* const magnitudeOf = magnitude.data();
    const auto usable = [&] (int k) { return ! (magnitudeOf[k] < usableFrom); };

    // A bin of the excess phase is usable only where the spectrum's bin is: the points are gathered
    // below 0.6 times the highest of those, where the delay line's points lie unless a higher bin
    // holds no phase after all, and only where the delay line is read at all.
    if (points != nullptr)
    {
        int top = half - 1;
        while (top >= 1 && ! usable (top))
            --top;
        *points = readsDelayLine (top, half) ? pointsFor (candidatesBelow (top)) : VhExcessPhasePoints();
    }

    // The excess phase of bins 1 .. N/2 - 1 (0 where a bin is not usable) from their angles,
    // then the cosines and sines of them, all taken several at a time, and the excess phasors
    // from those: a stretch of bins at a time in storage of a stretch's size, so that each stretch's
    // values are read back while still in the cache. A stretch holds a multiple of four bins, so
    // the vector maths takes the same bins four at a time as over the whole spectrum at once.
    constexpr double noAngle = std::numeric_limits<double>::quiet_NaN();
    constexpr std::size_t stretch = 1024;
    std::vector<double> excessAngles (stretch), cosines (stretch), sines (stretch), handed (stretch);
    // Every angle handed back is written below, each bin once: in order of the bins, appended a
    // stretch at a time, when the caller's storage holds nothing yet, so that it is not cleared
    // first.
    const bool appendAngles = angles != nullptr && angles->empty();
    if (appendAngles)
    {
        angles->reserve ((size_t) half + 1);
        angles->push_back (noAngle);
    }
    double* const handedBack = angles != nullptr && ! appendAngles ? (angles->resize ((size_t) half + 1), angles->data()) : nullptr;
    if (handedBack != nullptr)
    {
        handedBack[0] = noAngle;
        if (half > 0)
            handedBack[half] = noAngle;
    }

    // Each bin is written once, into the caller's storage: a long spectrum is not cleared first
    // only to be overwritten. Bins 0 and N/2 hold no minimum phase that is read.
    std::complex<double>* const excessBins = excess.data();
    excessBins[0] = {};
    if (half > 0)
        excessBins[half] = {};
    const auto bins = (std::size_t) std::max (0, half - 1);
    for (std::size_t from = 0; from < bins; from += stretch)
    {
        const std::size_t count = std::min (stretch, bins - from);
        const auto excessAngle = std::span (excessAngles).first (count); // of bin from + 1 + i at i
        anglesOf (std::span (spectrum).subspan (from + 1, count), excessAngle);
        // Where the angles go back to the caller: the caller's storage, or a stretch appended to it.
        double* const handedAngle = handedBack != nullptr ? handedBack + from + 1 : handed.data(); // of bin from + 1 + i at i
        std::size_t i = 0;
#if VH_WIDE_PASSES
        if (haveWidePasses())
            i = excessAnglesWide (excessAngle.data(), handedAngle, magnitudeOf + from + 1, minPhaseOf + from + 1, usableFrom,
                                  noAngle, count);
#endif
        for (; i < count; ++i)
        {
            const int k = (int) (from + 1 + i);
            const double angle = excessAngle[i];
            const bool counts = usable (k);
            handedAngle[i] = counts ? angle : noAngle;
            excessAngle[i] = counts ? angle - minPhaseOf[k].imag() : 0.0;
        }
        if (appendAngles)
            angles->insert (angles->end(), handed.begin(), handed.begin() + (std::ptrdiff_t) count);
        cosinesOf (excessAngle, std::span (cosines).first (count));
        sinesOf (excessAngle, std::span (sines).first (count));
        i = 0;
#if VH_WIDE_PASSES
        if (haveWidePasses())
            i = excessPhasorsWide (excessBins + from + 1, cosines.data(), sines.data(), magnitudeOf + from + 1, usableFrom, count);
#endif
        for (; i < count; ++i)
        {
            const auto k = from + 1 + i;
            excessBins[k] = usable ((int) k) ? std::complex<double> (cosines[i], sines[i]) : std::complex<double>();
        }
        // The stretch's excess angles are read: their storage takes the points' angles.
        if (points != nullptr && from < points->candidates)
            gatherPoints (excess, from, std::min (stretch, points->candidates - from), excessAngles, *points);
    }
    if (appendAngles && half > 0)
        angles->push_back (noAngle);
}

namespace
{
/** |X| summed over all n bins of a half spectrum given by binAt: the bins above n/2 mirror those
    below. */
double mirroredMagnitudeSum (const VhSpectrumBins& binAt, int n)
{
    const int half = n / 2;
    double sum = std::abs (binAt (0)) + std::abs (binAt (half));
    for (int k = 1; k < half; ++k)
        sum += 2.0 * std::abs (binAt (k));
    return sum;
}

/** value, or value / n * n where |value| lies below roundedBelow: a sample of an unscaled impulse
    as its search reads it (see peakOfUnscaledImpulse). */
double unscaledSample (double value, double roundedBelow, int n)
{
    return std::abs (value) < roundedBelow ? value / n * n : value;
}

#if VH_WIDE_PASSES
/** The first of samples 0 .. count - 1 of impulse whose unscaledSample has the largest magnitude
    (a value that is not a number never wins), and that magnitude, as the one-by-one search finds
    them, or none (-1) where every value is not a number; the values taken four at a time, a
    multiple of four of them: returns how many. */
__attribute__ ((target ("avx2"))) std::size_t
    largestUnscaledWide (const double* impulse, std::size_t count, double roundedBelow, int n, int& best, double& bestMagnitude)
{
    const __m256d below = _mm256_set1_pd (roundedBelow), size = _mm256_set1_pd ((double) n);
    const auto magnitudesAt = [&] (std::size_t i) __attribute__ ((target ("avx2")))
    {
        const __m256d magnitudeBits = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff));
        const __m256d value = _mm256_loadu_pd (impulse + i);
        const __m256d rounded = _mm256_mul_pd (_mm256_div_pd (value, size), size);
        const __m256d tiny = _mm256_cmp_pd (_mm256_and_pd (value, magnitudeBits), below, _CMP_LT_OQ);
        return _mm256_and_pd (_mm256_blendv_pd (value, rounded, tiny), magnitudeBits);
    };
    const std::size_t wide = count / 4 * 4;
    __m256d largest = _mm256_set1_pd (-1.0);
    for (std::size_t i = 0; i < wide; i += 4)
        largest = _mm256_max_pd (magnitudesAt (i), largest); // the second where the first is not a number
    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, largest);
    const double found = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    best = 0;
    bestMagnitude = found;
    if (found < 0.0)
        return wide;
    const __m256d wanted = _mm256_set1_pd (found);
    for (std::size_t i = 0; i < wide; i += 4)
        if (const int lanesEqual = _mm256_movemask_pd (_mm256_cmp_pd (magnitudesAt (i), wanted, _CMP_EQ_OQ)); lanesEqual != 0)
        {
            best = (int) i + __builtin_ctz ((unsigned) lanesEqual);
            break;
        }
    return wide;
}
#endif

/** impulsePeak read from impulse, the unscaled inverse transform of a spectrum (n times the
    impulse response); magnitudeSum gives the spectrum's mirroredMagnitudeSum, asked for only for
    the polarity, when inverted is given. */
double peakOfUnscaledImpulse (std::span<const double> impulse, const std::function<double()>& magnitudeSum, int n,
                              int searchLength, bool* inverted)
{
    // The samples read were once the impulse divided by n and multiplied back where read (the
    // search reads only its stretch of a long response). A power of two divides and multiplies
    // exactly, except where the division sank below the normal numbers and rounded: those keep
    // that rounding.
    const double roundedBelow = std::numeric_limits<double>::min() * n;
    const auto unscaled = [&] (int i) { return unscaledSample (impulse[(size_t) i], roundedBelow, n); };

    const int limit = std::clamp (searchLength, 1, n);
    int best = 0;
    double bestMagnitude = -1.0;
    int i = 0;
#if VH_WIDE_PASSES
    if (haveWidePasses())
        i = (int) largestUnscaledWide (impulse.data(), (std::size_t) limit, roundedBelow, n, best, bestMagnitude);
#endif
    for (; i < limit; ++i)
    {
        const double m = std::abs (unscaled (i));
        if (m > bestMagnitude)
        {
            bestMagnitude = m;
            best = i;
        }
    }

    // A peak that is not negative never lies below -0.8 times a sum of magnitudes, so the sum is
    // asked for only for a negative one.
    if (inverted != nullptr)
        *inverted = unscaled (best) < 0.0 && unscaled (best) < -0.8 * magnitudeSum();

    double offset = 0.0;
    if (best < searchLength - 1)
    {
        const double e = std::abs (unscaled ((best - 1 + n) % n));
        const double f = std::abs (unscaled (best));
        const double g = std::abs (unscaled ((int) ((size_t) (best + 1) % (size_t) n)));
        const double d = e - 2.0 * f + g;
        if (std::abs (d) > 1e-12)
            offset = std::clamp (0.5 * (e - g) / d, -0.5, 0.5);
    }
    return best + offset;
}

/** The bins of VhExcessPhasePoints::binWords from the lowest on, one at a time; next() must not be
    asked for more bins than the words hold. */
class PointBinReader
{
public:
    explicit PointBinReader (const std::vector<std::uint64_t>& w) : words (w.data()), bits (w.empty() ? 0 : w[0]) {}

    std::size_t next()
    {
        while (bits == 0)
            bits = words[++word];
        const auto bin = word * 64 + (std::size_t) std::countr_zero (bits);
        bits &= bits - 1;
        return bin;
    }

private:
    const std::uint64_t* words;
    std::size_t word = 0;
    std::uint64_t bits;
};

/** Bins 1, 2, 3 ... read as PointBinReader reads its bins. */
class ConsecutiveBins
{
public:
    std::size_t next() { return ++bin; }

private:
    std::size_t bin = 0;
};

/** Each of angles turned by the coarse delay's phase at its bin: angle + 2 pi c coarse / n, the
    division a multiplication by perBin = 1 / n where n is a power of two. Both round the same
    product, the reciprocal being exact, so they give the same values to the bit without the
    division's cost. */
struct DelayTurn
{
    DelayTurn (double coarseDelay, int n)
        : coarse (coarseDelay), size (n), perBin (1.0 / n), exactReciprocal (n > 0 && std::has_single_bit ((unsigned) n))
    {
    }

    double turned (double angle, int c) const
    {
        const double phase = 2.0 * pi * c * coarse;
        return angle + (exactReciprocal ? phase * perBin : phase / size);
    }

    double coarse;
    int size;
    double perBin;
    bool exactReciprocal;
};

/** The angles of bins firstBin, firstBin + 1 ... turned by DelayTurn, for a power of two n. */
VH_WIDE_LOOPS void turnedAtConsecutiveBins (double* angles, std::size_t count, int firstBin, double coarse, double perBin)
{
    for (std::size_t i = 0; i < count; ++i)
        angles[i] = angles[i] + 2.0 * pi * (firstBin + (int) i) * coarse * perBin;
}

// The running sums of the delay line's passes are taken in functions of their own, not inlined: a
// sum that lives across the calls between a pass's stretches is otherwise kept in memory, written
// and read back at every step, which costs several times the addition.

/** sum plus each value times its bin in turn, the bins read from bin. */
template <typename Bins>
__attribute__ ((noinline)) double summedAgainstBins (double sum, std::span<const double> values, Bins& bin)
{
    for (const double value : values)
        sum += (double) bin.next() * value;
    return sum;
}

/** sum plus the values in turn. */
__attribute__ ((noinline)) double summed (double sum, std::span<const double> values)
{
    for (const double value : values)
        sum += value;
    return sum;
}

/** summed into sum over values and summedAgainstBins into sumAgainstBins over binned (as many
    values, their bins read from bin), in one loop: each sum waits on its own additions alone. */
template <typename Bins>
__attribute__ ((noinline)) void summedBoth (double& sum, std::span<const double> values, double& sumAgainstBins,
                                            std::span<const double> binned, Bins& bin)
{
    double plain = sum, weighted = sumAgainstBins;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        plain += values[i];
        weighted += (double) bin.next() * binned[i];
    }
    sum = plain;
    sumAgainstBins = weighted;
}

/** The excess phase's delay line through the points (their angles, in order of their bins, which
    bins reads from the first): the angles turned by the coarse delay, their mean's half turn taken
    out and wrapped, then the slope of the least-squares line through 0 and its RMS deviation.
    sumCC holds the sum of the bins' squares in that order; scratch has room for as many values
    as there are points. The angles are used up: they are left turned, or fitted where a half turn
    was taken out. */
template <typename Bins>
std::pair<double, double> phaseLine (std::span<double> pointAngles, const Bins& bins, double coarse, int n, double sumCC,
                                     std::span<double> scratch)
{
    constexpr std::size_t stretch = 1024;
    const std::size_t points = pointAngles.size();
    std::vector<double> values (stretch);
    // The coarse delay's phase is taken out of a stretch of points at a time, just before their
    // cosines, which are summed in order: the real part of the sum of the points' unit phasors.
    // The same pass wraps the turned angles less no offset into scratch and sums them against
    // their bins, as the fit below takes them where the mean phasor needs no half turn (nearly
    // always): both sums then share one loop. The turned angles stay as they are for the sines.
    double real = 0.0, sumCA = 0.0;
    const auto lessNothing = scratch.first (points); // the fitted angles where no half turn is taken out
    {
        const DelayTurn turn (coarse, n);
        auto bin = bins, fitBin = bins;
        for (std::size_t from = 0; from < points; from += stretch)
        {
            const auto count = std::min (stretch, points - from);
            const auto part = pointAngles.subspan (from, count);
            if (std::is_same_v<Bins, ConsecutiveBins> && turn.exactReciprocal)
                turnedAtConsecutiveBins (part.data(), count, (int) from + 1, coarse, turn.perBin);
            else
                for (auto& angle : part)
                    angle = turn.turned (angle, (int) bin.next());
            const auto cosines = std::span (values).first (count);
            cosinesOf (part, cosines);
            const auto fitted = lessNothing.subspan (from, count);
            for (std::size_t i = 0; i < count; ++i)
                fitted[i] = part[i] - 0.0;
            wrapEachToPi (fitted);
            summedBoth (real, cosines, sumCA, fitted, fitBin);
        }
    }
    // The mean phasor's angle lies more than a quarter turn from 0 only where the real part of the
    // sum is not above 0 (a sum that is not a number has no angle beyond it): only then are the
    // sines summed, in the same order, for its imaginary part and the angle itself.
    double offset = 0.0;
    if (! (real > 0.0) && ! std::isnan (real))
    {
        double imag = 0.0;
        for (std::size_t from = 0; from < points; from += stretch)
        {
            const auto count = std::min (stretch, points - from);
            const auto sines = std::span (values).first (count);
            sinesOf (pointAngles.subspan (from, count), sines);
            imag = summed (imag, sines);
        }
        offset = std::abs (std::atan2 (imag, real)) > pi / 2.0 ? pi : 0.0;
    }
    // With a half turn, the points' angles less it, wrapped many at a time, a stretch at a time,
    // and summed against their bins while the stretch is in the cache.
    if (offset != 0.0)
    {
        sumCA = 0.0;
        auto bin = bins;
        for (std::size_t from = 0; from < points; from += stretch)
        {
            const auto part = pointAngles.subspan (from, std::min (stretch, points - from));
            for (auto& angle : part)
                angle -= offset;
            wrapEachToPi (part);
            sumCA = summedAgainstBins (sumCA, part, bin);
        }
    }
    const double slope = sumCC != 0.0 ? sumCA / sumCC : 0.0;

    double squares = 0.0;
    {
        auto bin = bins;
        for (const double angle : offset != 0.0 ? pointAngles : lessNothing)
        {
            const double c = (double) bin.next();
            squares += (angle - slope * c) * (angle - slope * c);
        }
    }
    return { slope, points == 0 ? 0.0 : std::sqrt (squares / (double) points) };
}
} // namespace

double impulsePeak (const VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted)
{
    // The inverse transform, unscaled: n times the impulse response. The transform works in a copy
    // of the bins.
    VhComplexSpectrum scratch (spectrum.begin(), spectrum.begin() + n / 2 + 1);
    const auto impulse = unscaledInverseHalfSpectrumInPlace (n, scratch);
    const auto binAt = [&] (int k) { return spectrum[(size_t) k]; };
    return peakOfUnscaledImpulse (impulse, [&] { return mirroredMagnitudeSum (binAt, n); }, n, searchLength, inverted);
}

double impulsePeakInPlace (VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted, const VhSpectrumBins& binsAsGiven)
{
    const auto impulse = unscaledInverseHalfSpectrumInPlace (n, spectrum);
    return peakOfUnscaledImpulse (impulse, [&] { return mirroredMagnitudeSum (binsAsGiven, n); }, n, searchLength,
                                  binsAsGiven ? inverted : nullptr);
}

double impulsePeakInPlace (VhComplexSpectrum& spectrum, int n, int searchLength, bool* inverted,
                           const std::function<double()>& magnitudeSum)
{
    const auto impulse = unscaledInverseHalfSpectrumInPlace (n, spectrum);
    return peakOfUnscaledImpulse (impulse, magnitudeSum, n, searchLength, inverted);
}

double excessPhaseDelay (const VhComplexSpectrum& excessPhase, int n, int searchLength)
{
    VhComplexSpectrum copy (excessPhase.begin(), excessPhase.begin() + n / 2 + 1);
    return excessPhaseDelayInPlace (copy, n, searchLength);
}

double excessPhaseDelayInPlace (VhComplexSpectrum& excessPhase, int n, int searchLength, VhExcessPhasePoints* gathered)
{
    const int half = n / 2;

    int top = 0;
    for (int j = half - 1; j >= 1; --j)
        if (isUsableBin (excessPhase, j))
        {
            top = j;
            break;
        }

    // Below that band the impulse's peak alone gives the delay: no point is read.
    if (! readsDelayLine (top, half))
        return std::round (impulsePeakInPlace (excessPhase, n, searchLength));

    // The usable bins up to 0.6 x top and their angles, read before the impulse's transform takes
    // the spectrum's storage (unless they were gathered for these bins already); their unit phasors
    // are summed in order once the coarse delay's phase is taken out of them. The angles, cosines
    // and sines are taken several at a time, a stretch at a time in storage of a stretch's size: a
    // stretch holds a multiple of four values, so the vector maths takes the same values four at a
    // time as over all of them at once. Each pass over the points reads their bins from a bit per
    // bin, a word of them at a time.
    constexpr std::size_t stretch = 1024;
    const auto candidates = candidatesBelow (top); // bins 1 .. candidates
    VhExcessPhasePoints own;
    const bool readGathered = gathered != nullptr && gathered->candidates == candidates;
    if (! readGathered)
    {
        if (gathered != nullptr)
            *gathered = VhExcessPhasePoints();
        own = pointsFor (candidates);
        std::vector<double> angles (stretch);
        for (std::size_t from = 0; from < candidates; from += stretch)
            gatherPoints (excessPhase, from, std::min (stretch, candidates - from), angles, own);
    }
    auto& points = readGathered ? *gathered : own;
    const std::span<double> pointAngles (points.angles.get(), points.count);

    const double coarse = std::round (impulsePeakInPlace (excessPhase, n, searchLength));
    // The impulse is read: the spectrum's storage holds the fit's scratch (more doubles than there are
    // candidates). Where every candidate is a point, as for most responses, their bins are counted
    // instead of read.
    const std::span<double> scratch (reinterpret_cast<double*> (excessPhase.data()), 2 * excessPhase.size());
    std::vector<double> ownScratch (scratch.size() < points.count ? points.count : 0);
    const auto fitScratch = ownScratch.empty() ? scratch : std::span (ownScratch);
    const auto [slope, rms] = points.count == candidates
                                  ? phaseLine (pointAngles, ConsecutiveBins(), coarse, n, points.sumCC, fitScratch)
                                  : phaseLine (pointAngles, PointBinReader (points.binWords), coarse, n, points.sumCC, fitScratch);

    if (points.count > 0 && rms < 0.08726646259971647)
        return coarse - n * slope / (2.0 * pi);
    return coarse;
}
