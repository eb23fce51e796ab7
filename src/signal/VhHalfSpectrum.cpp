#include "signal/VhHalfSpectrum.h"

#include "signal/VhFft.h"
#include "signal/VhManyValues.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhWideLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_PASSES 1
#endif

namespace
{
/** The bins whose squared magnitudes may be the largest's, gathered as the squares are taken: each
    square at least the bound below the largest so far is kept with its bin, and those that a new
    largest square leaves below its bound are dropped. A bin whose square is within the bound of the
    largest of all squares was within it of the largest seen before it, so it is among those kept at
    the end. Room for a few bins, and for a few hundred offers: beyond that (many bins of one
    magnitude, or magnitudes that rise bin after bin) it takes no more, and the caller looks at every
    bin again. */
class LargestSquareCandidates
{
public:
    /** The least square that offer() takes, rounded as the caller's bound takes it. */
    double least() const { return overflowed ? std::numeric_limits<double>::infinity() : bound; }

    /** Takes bin with its square, which is at least least(). */
    void offer (std::size_t bin, double square)
    {
        if (overflowed || ++offers > maxOffers)
        {
            overflowed = true;
            return;
        }
        if (square > largestSeen)
        {
            largestSeen = square;
            bound = largestSeen * (1.0 - 1e-12);
            held = (std::size_t) (std::remove_if (kept.begin(), kept.begin() + (std::ptrdiff_t) held,
                                                  [this] (const Kept& k) { return k.square < bound; })
                                  - kept.begin());
        }
        if (held == kept.size())
            overflowed = true;
        else
            kept[held++] = { bin, square };
    }

    /** Whether every bin whose square reaches the bound of the largest square is held. */
    bool complete() const { return ! overflowed; }

    /** The largest std::abs of the bins held whose squares are at least candidate. */
    double largestAbove (std::span<const std::complex<double>> bins, double candidate) const
    {
        double largest = 0.0;
        for (std::size_t i = 0; i < held; ++i)
            if (kept[i].square >= candidate)
                largest = std::max (largest, std::abs (bins[kept[i].bin]));
        return largest;
    }

private:
    struct Kept
    {
        std::size_t bin;
        double square;
    };
    static constexpr int maxOffers = 256;
    std::array<Kept, 16> kept {};
    std::size_t held = 0;
    int offers = 0;
    double largestSeen = -1.0;
    double bound = -1.0; // below every square until one is seen
    bool overflowed = false;
};

#if VH_WIDE_PASSES
/** Whether the processor runs the passes below that take four bins at a time. */
bool haveWidePasses()
{
    static const bool avx2 = __builtin_cpu_supports ("avx2");
    return avx2;
}

/** The largest squared magnitude (std::norm) of bins 0 .. count - 1 four at a time, as the
    comparisons in largestMagnitude take it (a square that is not a number never wins), into
    largestSquare, and whether their sum is finite into finite, the squares near the largest
    offered to candidates; returns how many bins it did (a multiple of four). Each square's
    products are rounded on their own before their sum. */
__attribute__ ((target ("avx2"), optimize ("fp-contract=off"))) std::size_t
    largestSquareWide (const std::complex<double>* bins, std::size_t count, double& largestSquare, bool& finite,
                       LargestSquareCandidates& candidates)
{
    const double* interleaved = reinterpret_cast<const double*> (bins); // each bin's real value, then its imaginary one
    // The lanes of a group hold bins i, i + 2, i + 1 and i + 3.
    constexpr std::size_t binOfLane[4] = { 0, 2, 1, 3 };
    __m256d largest = _mm256_setzero_pd(), sums = _mm256_setzero_pd(), least = _mm256_set1_pd (candidates.least());
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d low = _mm256_loadu_pd (interleaved + 2 * i), high = _mm256_loadu_pd (interleaved + 2 * i + 4);
        const __m256d squares = _mm256_hadd_pd (_mm256_mul_pd (low, low), _mm256_mul_pd (high, high));
        largest = _mm256_max_pd (squares, largest); // the second where either is not a number
        sums = _mm256_add_pd (sums, squares);
        if (const auto lanes = (unsigned) _mm256_movemask_pd (_mm256_cmp_pd (squares, least, _CMP_GE_OQ)); lanes != 0)
        {
            alignas (32) double laneSquares[4];
            _mm256_store_pd (laneSquares, squares);
            for (unsigned lane = 0; lane < 4; ++lane)
                if ((lanes >> lane & 1) != 0 && laneSquares[lane] >= candidates.least())
                    candidates.offer (i + binOfLane[lane], laneSquares[lane]);
            least = _mm256_set1_pd (candidates.least());
        }
    }
    alignas (32) double lanes[4], laneSums[4];
    _mm256_store_pd (lanes, largest);
    _mm256_store_pd (laneSums, sums);
    largestSquare = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    finite = std::isfinite ((laneSums[0] + laneSums[1]) + (laneSums[2] + laneSums[3]));
    return i;
}

/** The largest std::abs of the bins among 0 .. count - 1 whose square is at least candidate,
    four squares at a time; returns how many bins it did (a multiple of four). */
__attribute__ ((target ("avx2"), optimize ("fp-contract=off"))) std::size_t
    largestCandidateWide (const std::complex<double>* bins, std::size_t count, double candidate, double& largest)
{
    const double* interleaved = reinterpret_cast<const double*> (bins); // each bin's real value, then its imaginary one
    const __m256d threshold = _mm256_set1_pd (candidate);
    // The lanes of a group hold bins i, i + 2, i + 1 and i + 3.
    constexpr std::size_t binOfLane[4] = { 0, 2, 1, 3 };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d low = _mm256_loadu_pd (interleaved + 2 * i), high = _mm256_loadu_pd (interleaved + 2 * i + 4);
        const __m256d squares = _mm256_hadd_pd (_mm256_mul_pd (low, low), _mm256_mul_pd (high, high));
        auto lanes = (unsigned) _mm256_movemask_pd (_mm256_cmp_pd (squares, threshold, _CMP_GE_OQ));
        for (; lanes != 0; lanes &= lanes - 1)
            largest = std::max (largest, std::abs (bins[i + binOfLane[__builtin_ctz (lanes)]]));
    }
    return i;
}
#endif
} // namespace

double magnitudeDb (double magnitude) { return 20.0 * std::log10 (std::max (1e-9, magnitude)); }

double largestOf (std::span<const double> values, double least)
{
    std::array<double, 4> largest { least, least, least, least };
    std::size_t i = 0;
    for (; i + 4 <= values.size(); i += 4)
        for (std::size_t j = 0; j < 4; ++j)
            largest[j] = std::max (largest[j], values[i + j]);
    for (; i < values.size(); ++i)
        largest[0] = std::max (largest[0], values[i]);
    return std::max (std::max (largest[0], largest[1]), std::max (largest[2], largest[3]));
}

double largestMagnitude (std::span<const std::complex<double>> bins)
{
    // The squared magnitudes, a few roundings each, pick out the bins that can hold the largest
    // magnitude; only those are taken with the library's hypot. Its result and the squares are
    // both within a few units in the last place of the true values, so the bin with the largest
    // magnitude squares to within 1e-12 of the largest square. A square that overflows, is not a
    // number or lies where the relative bound fails (tiny squares) takes every bin as before.
    // The squares are kept and summed four bins apart, so that a long pass does not wait on each
    // sum before the next: only whether the sum is finite is read (a square that is infinite or
    // not a number makes every order's sum so), and the largest square is the same in any order.
    // The bins that may hold the largest magnitude are gathered in the same pass, so that the
    // bins are read once, unless too many of them share it.
    double largestSquare = 0.0;
    bool finite = true;
    LargestSquareCandidates candidates;
    std::size_t i = 0;
#if VH_WIDE_PASSES
    if (haveWidePasses())
        i = largestSquareWide (bins.data(), bins.size(), largestSquare, finite, candidates);
#endif
    std::array<double, 4> largestSquares {}, sums {};
    const auto offered = [&] (std::size_t k, double square)
    {
        if (square >= candidates.least())
            candidates.offer (k, square);
        return square;
    };
    for (; i + 4 <= bins.size(); i += 4)
        for (std::size_t j = 0; j < 4; ++j)
        {
            const double square = offered (i + j, std::norm (bins[i + j]));
            largestSquares[j] = std::max (largestSquares[j], square);
            sums[j] += square;
        }
    for (; i < bins.size(); ++i)
    {
        const double square = offered (i, std::norm (bins[i]));
        largestSquares[0] = std::max (largestSquares[0], square);
        sums[0] += square;
    }
    largestSquare = std::max (largestSquare, std::max (std::max (largestSquares[0], largestSquares[1]),
                                                       std::max (largestSquares[2], largestSquares[3])));
    finite = finite && std::isfinite ((sums[0] + sums[1]) + (sums[2] + sums[3]));

    double largest = 0.0;
    if (! finite || largestSquare < 1e-280)
    {
        for (const auto& bin : bins)
            largest = std::max (largest, std::abs (bin));
        return largest;
    }
    const double candidate = largestSquare * (1.0 - 1e-12);
    if (candidates.complete())
        return candidates.largestAbove (bins, candidate);
    std::size_t done = 0;
#if VH_WIDE_PASSES
    if (haveWidePasses())
        done = largestCandidateWide (bins.data(), bins.size(), candidate, largest);
#endif
    for (std::size_t k = done; k < bins.size(); ++k)
        if (std::norm (bins[k]) >= candidate)
            largest = std::max (largest, std::abs (bins[k]));
    return largest;
}

std::complex<double> interpolateBins (const VhComplexSpectrum& half, int fftSize, double bin)
{
    const int last = fftSize / 2;
    const double x = std::clamp (bin, 0.0, (double) last);
    const int i = std::min (last - 1, (int) std::floor (x));
    const double t = x - i;
    const auto& p0 = half[(size_t) std::max (i - 1, 0)];
    const auto& p1 = half[(size_t) i];
    const auto& p2 = half[(size_t) (i + 1)];
    const auto& p3 = half[(size_t) std::min (i + 2, last)];
    return p1 + 0.5 * t * (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
}

std::complex<double> interpolateSpectrum (const VhComplexSpectrum& half, int fftSize, double frequencyHz, double sampleRate)
{
    return interpolateBins (half, fftSize, frequencyHz / sampleRate * fftSize);
}

namespace
{
#if VH_WIDE_PASSES
/** movesNoOffset's tests of values 1 .. count - 1 four at a time; returns how many values it got
    to (1 and a multiple of four on), and whether any of them failed into rough. */
__attribute__ ((target ("avx2"))) std::size_t roughWide (const double* phases, const double* magnitudes, std::size_t count,
                                                         double threshold, bool& rough)
{
    const __m256d halfTurn = _mm256_set1_pd (std::numbers::pi), least = _mm256_set1_pd (threshold);
    const __m256d signBit = _mm256_set1_pd (-0.0);
    __m256d failed = _mm256_setzero_pd();
    std::size_t i = 1;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d phase = _mm256_loadu_pd (phases + i);
        const __m256d step = _mm256_andnot_pd (signBit, _mm256_sub_pd (phase, _mm256_loadu_pd (phases + i - 1)));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (step, halfTurn, _CMP_GT_OQ));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (_mm256_loadu_pd (magnitudes + i), least, _CMP_NGE_UQ));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (phase, phase, _CMP_UNORD_Q));
    }
    rough = _mm256_movemask_pd (failed) != 0;
    return i;
}
#endif

/** Whether the unwrapping below moves its offset nowhere in a stretch of bins: every bin's
    magnitude at least threshold, every phase a number, and none more than half a turn from the one
    before it (from *previous for the first, when a bin before the stretch counted). A step is beyond
    half a turn either way where its magnitude is (a step that is not a number is neither). The
    tests take no branch per bin, four bins at a time where the processor allows. */
bool movesNoOffset (std::span<const double> phases, const double* magnitudes, double threshold, const double* previous)
{
    if (phases.empty())
        return true;
    const auto beyondHalfTurn = [] (double step) { return std::abs (step) > std::numbers::pi; };
    const auto fails = [&] (std::size_t i) { return ! (magnitudes[i] >= threshold) || std::isnan (phases[i]); };
    if (fails (0) || (previous != nullptr && beyondHalfTurn (phases[0] - *previous)))
        return false;
    std::size_t i = 1;
#if VH_WIDE_PASSES
    if (haveWidePasses())
    {
        bool rough = false;
        i = roughWide (phases.data(), magnitudes, phases.size(), threshold, rough);
        if (rough)
            return false;
    }
#endif
    for (; i < phases.size(); ++i)
        if (fails (i) || beyondHalfTurn (phases[i] - phases[i - 1]))
            return false;
    return true;
}

/** phases[k - from] = angles[k] + 2 pi k delaySamples / fftSize for bins from .. to - 1, a
    power-of-two size dividing as a multiplication by its exact reciprocal does, to the bit. */
VH_WIDE_LOOPS void delayedPhases (const double* angles, double* phases, int from, int to, double delaySamples, int fftSize)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    // The size's test is made once for the stretch, so that the loop can go several bins at a time.
    if (fftSize > 0 && (fftSize & (fftSize - 1)) == 0)
    {
        const double reciprocal = 1.0 / fftSize;
        for (int k = from; k < to; ++k)
            phases[k - from] = angles[k] + twoPi * k * delaySamples * reciprocal;
    }
    else
    {
        for (int k = from; k < to; ++k)
            phases[k - from] = angles[k] + twoPi * k * delaySamples / fftSize;
    }
}

constexpr double nearZeroLimit = 0.5 * std::numbers::pi - 1e-6; // a phase within it is less than a quarter turn from 0
constexpr double nearZeroRatio = 1e3; // a bin's real value over its imaginary one beyond it: 1e-3 inside a quarter turn

#if VH_WIDE_PASSES
/** phasesNearZero's tests of bins from .. to - 1 four at a time; returns the bin it got to (from
    and a multiple of four on), and whether any of them failed into far. */
__attribute__ ((target ("avx2"))) int phasesNearZeroWide (const double* angles, const double* magnitudes, int from, int to,
                                                          double turnPerBin, double threshold, bool& far)
{
    const __m256d perBin = _mm256_set1_pd (turnPerBin), limit = _mm256_set1_pd (nearZeroLimit), least = _mm256_set1_pd (threshold);
    const __m256d signBit = _mm256_set1_pd (-0.0), four = _mm256_set1_pd (4.0);
    __m256d bins = _mm256_set_pd (from + 3.0, from + 2.0, from + 1.0, from);
    __m256d failed = _mm256_setzero_pd();
    int k = from;
    for (; k + 4 <= to; k += 4)
    {
        const __m256d phase = _mm256_add_pd (_mm256_loadu_pd (angles + k), _mm256_mul_pd (bins, perBin));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (_mm256_andnot_pd (signBit, phase), limit, _CMP_NLT_UQ));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (_mm256_loadu_pd (magnitudes + k), least, _CMP_NGE_UQ));
        bins = _mm256_add_pd (bins, four);
    }
    far = _mm256_movemask_pd (failed) != 0;
    return k;
}

/** binsNearZero's tests of the first count bins four at a time; returns how many it did (a
    multiple of four), and whether any of them failed into far. */
__attribute__ ((target ("avx2"))) std::size_t binsNearZeroWide (const std::complex<double>* bins, const double* magnitudes,
                                                                std::size_t count, double threshold, bool& far)
{
    const __m256d ratio = _mm256_set1_pd (nearZeroRatio), least = _mm256_set1_pd (threshold);
    const __m256d signBit = _mm256_set1_pd (-0.0);
    __m256d failed = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const auto* parts = reinterpret_cast<const double*> (bins + i);
        const __m256d low = _mm256_loadu_pd (parts), high = _mm256_loadu_pd (parts + 4);
        // Real and imaginary values of bins i, i + 2, i + 1, i + 3: each bin's pair in one lane.
        const __m256d re = _mm256_unpacklo_pd (low, high), im = _mm256_unpackhi_pd (low, high);
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (_mm256_andnot_pd (signBit, im), _mm256_mul_pd (re, ratio), _CMP_NLT_UQ));
        failed = _mm256_or_pd (failed, _mm256_cmp_pd (_mm256_loadu_pd (magnitudes + i), least, _CMP_NGE_UQ));
    }
    far = _mm256_movemask_pd (failed) != 0;
    return i;
}
#endif

/** Whether every one of bins from .. to - 1 has a phase (its angle turned by turnPerBin a bin)
    less than a quarter turn from 0, by a margin far beyond any rounding, and a magnitude of at
    least threshold; a phase that is not a number does not. */
bool phasesNearZero (const double* angles, const double* magnitudes, int from, int to, double turnPerBin, double threshold)
{
    int k = from;
#if VH_WIDE_PASSES
    if (haveWidePasses())
    {
        bool far = false;
        k = phasesNearZeroWide (angles, magnitudes, from, to, turnPerBin, threshold, far);
        if (far)
            return false;
    }
#endif
    for (; k < to; ++k)
        if (! (std::abs (angles[k] + k * turnPerBin) < nearZeroLimit) || ! (magnitudes[k] >= threshold))
            return false;
    return true;
}

/** Whether every one of count bins has an angle well within a quarter turn of 0 (its real value
    over nearZeroRatio times its imaginary one, and so positive: the angle lies more than 1e-3
    inside) and a magnitude of at least threshold; a bin that holds a value that is not a number
    does not. */
bool binsNearZero (const std::complex<double>* bins, const double* magnitudes, std::size_t count, double threshold)
{
    std::size_t i = 0;
#if VH_WIDE_PASSES
    if (haveWidePasses())
    {
        bool far = false;
        i = binsNearZeroWide (bins, magnitudes, count, threshold, far);
        if (far)
            return false;
    }
#endif
    for (; i < count; ++i)
        if (! (std::abs (bins[i].imag()) < bins[i].real() * nearZeroRatio) || ! (magnitudes[i] >= threshold))
            return false;
    return true;
}

/** The angles of a half spectrum's bins as anglesOf takes them over stretches of `stretch` bins
    from bin 0 (several at a time, the last few of the last stretch one at a time), taken only where
    they are read: a whole stretch into room, or a few bins on their own, each the same value to the
    bit (the several-at-a-time arc tangent gives each bin the same value in whatever company). */
class AnglesWhereRead
{
public:
    static constexpr std::size_t stretch = 1024;

    AnglesWhereRead (const VhComplexSpectrum& spectrum, std::vector<double>& storage) : half (spectrum), room (storage)
    {
        room.resize (half.size());
        taken.assign ((half.size() + stretch - 1) / stretch, false);
        const auto lastFrom = half.empty() ? 0 : (half.size() - 1) / stretch * stretch;
        singleFrom = lastFrom + (half.size() - lastFrom) / 4 * 4;
    }

    /** room, holding the angles of bins from .. to - 1. */
    const std::vector<double>& over (std::size_t from, std::size_t to)
    {
        for (auto s = from / stretch; s * stretch < to; ++s)
            if (! taken[s])
            {
                const auto first = s * stretch, count = std::min (stretch, half.size() - first);
                anglesOf (std::span (half).subspan (first, count), std::span (room).subspan (first, count));
                taken[s] = true;
            }
        return room;
    }

    /** The angle of each of the given bins into room: the ones several at a time where the whole
        stretch would take them so, gathered four at a time. */
    const std::vector<double>& at (std::span<const std::size_t> bins)
    {
        gathered.clear();
        gatheredAt.clear();
        for (const auto k : bins)
        {
            if (taken[k / stretch])
                continue;
            if (k >= singleFrom)
            {
                room[k] = std::arg (half[k]);
                continue;
            }
            gathered.push_back (half[k]);
            gatheredAt.push_back (k);
        }
        if (gathered.empty())
            return room;
        // Four at a time throughout: the last group is filled up with its first bin again.
        while (gathered.size() % 4 != 0)
            gathered.push_back (gathered[gathered.size() / 4 * 4]);
        angles.resize (gathered.size());
        anglesOf (gathered, angles);
        for (std::size_t i = 0; i < gatheredAt.size(); ++i)
            room[gatheredAt[i]] = angles[i];
        return room;
    }

private:
    const VhComplexSpectrum& half;
    std::vector<double>& room;
    std::vector<bool> taken;
    std::size_t singleFrom = 0; // bins from here on are taken one at a time by anglesOf
    VhComplexSpectrum gathered;
    std::vector<std::size_t> gatheredAt;
    std::vector<double> angles;
};

// The unwrapped phase of bins 0 .. fftSize/2 handed to take (k, phase) bin by bin, in order; a
// stretch of bins from .. to - 1 that moves the unwrapping's offset nowhere is handed whole to
// takeStretch (from, to, phases, offset) instead, bin k's unwrapped phase being
// phases[k - from] + offset, read only at the wanted bins among them (ascending).
// The angles are knownAngles, or with angleRoom, the spectrum's angles as anglesOf takes them over
// stretches of 1024 bins from bin 0, taken into angleRoom where they are read; or else each bin's
// own std::atan2.
template <typename Take, typename TakeStretch>
void unwrapPhase (const VhComplexSpectrum& half, int fftSize, double delaySamples, const std::vector<double>* knownAngles,
                  const std::vector<double>* knownMagnitudes, const double* knownLargest, std::vector<double>* angleRoom,
                  std::span<const size_t> wanted, Take&& take, TakeStretch&& takeStretch)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const int last = fftSize / 2;
    take (0, 0.0);

    // Each bin's magnitude is taken once, unless known already, and kept for the threshold test.
    thread_local std::vector<double> ownMagnitudes;
    const bool known = knownMagnitudes != nullptr && (int) knownMagnitudes->size() >= last;
    if (! known)
    {
        ownMagnitudes.resize ((size_t) std::max (last, 0));
        for (int k = 1; k < last; ++k)
            ownMagnitudes[(size_t) k] = std::abs (half[(size_t) k]);
    }
    const auto& magnitudes = known ? *knownMagnitudes : ownMagnitudes;
    // The largest of bins 1 .. last - 1 known already (taken from 0 up) gives the same reference as
    // taking it from 1e-12 up.
    const double ref = known && knownLargest != nullptr ? std::max (*knownLargest, 1e-12)
                       : last > 1                      ? largestOf (std::span (magnitudes).subspan (1, (size_t) last - 1), 1e-12)
                                                       : 1e-12;
    const double threshold = 1e-5 * ref;

    // A power-of-two size divides as a multiplication by its exact reciprocal does, to the bit.
    const bool powerOfTwo = fftSize > 0 && (fftSize & (fftSize - 1)) == 0;
    const double reciprocal = 1.0 / fftSize;
    const auto perSize = [&] (double x) { return powerOfTwo ? x * reciprocal : x / fftSize; };

    std::optional<AnglesWhereRead> anglesWhereRead;
    if (knownAngles == nullptr && angleRoom != nullptr && (int) half.size() > last && last > 1)
    {
        anglesWhereRead.emplace (half, *angleRoom);
        knownAngles = angleRoom;
    }
    const auto phaseOf = [&] (int k)
    {
        const auto& x = half[(size_t) k];
        const double knownAngle = knownAngles != nullptr && (size_t) k < knownAngles->size() ? (*knownAngles)[(size_t) k]
                                                                                        : std::numeric_limits<double>::quiet_NaN();
        const double angle = std::isnan (knownAngle) ? std::atan2 (x.imag(), x.real()) : knownAngle;
        return wrapToPi (angle + perSize (twoPi * k * delaySamples));
    };
    // With the angles known, their phases are worked out and wrapped many at a time first, the
    // same to the bit, a stretch of bins at a time so that the unwrapping reads them while they
    // are in the cache; a bin whose angle is not known (NaN there) takes the one-by-one way below.
    constexpr int stretch = 1024;
    thread_local std::vector<double> phases;
    thread_local std::vector<size_t> readHere;
    const bool anglesKnown = knownAngles != nullptr && (int) knownAngles->size() >= last && last > 1;
    if (anglesKnown)
        phases.resize ((size_t) stretch);
    // Where every phase of a stretch lies within a quarter turn of 0, no step between them reaches
    // half a turn: the phases are worked out only at the bins read (the wanted ones and the
    // stretch's last). With the angles taken here, a bin whose angle lies well within a quarter
    // turn (binsNearZero) does, under a delay that turns no bin of the stretch by more than half
    // that margin. turnPerBin is the delay's turn of one bin, near enough for these tests (whose
    // margins are far beyond its rounding); the phases read are worked out as delayedPhases does.
    const double turnPerBin = perSize (twoPi * delaySamples);
    constexpr double largestTurnNearZero = 0.5 / nearZeroRatio;
    double offset = 0.0, previous = 0.0, unwrapped = 0.0;
    bool counted = false;
    size_t nextWanted = 0;
    for (int from = 1; from < last; from += stretch)
    {
        const int to = std::min (from + stretch, last);
        for (; nextWanted < wanted.size() && wanted[nextWanted] < (size_t) from; ++nextWanted) {}
        const double* widePhase = nullptr; // of bin k at k - from
        if (anglesKnown)
        {
            const auto count = (size_t) (to - from);
            const bool smooth = (! counted || std::abs (previous) < nearZeroLimit)
                                && (anglesWhereRead ? std::abs ((to - 1) * turnPerBin) < largestTurnNearZero
                                                          && binsNearZero (half.data() + from, magnitudes.data() + from, count, threshold)
                                                    : phasesNearZero (knownAngles->data(), magnitudes.data(), from, to, turnPerBin,
                                                                      threshold));
            if (smooth)
            {
                readHere.clear();
                for (auto i = nextWanted; i < wanted.size() && wanted[i] < (size_t) to; ++i)
                    readHere.push_back (wanted[i]);
                readHere.push_back ((size_t) to - 1);
                const auto& angles = anglesWhereRead ? anglesWhereRead->at (readHere) : *knownAngles;
                for (const auto k : readHere)
                    phases[k - (size_t) from] = wrapToPi (angles[k] + perSize (twoPi * (double) k * delaySamples));
                takeStretch (from, to, phases.data(), offset);
                previous = phases[count - 1];
                unwrapped = previous + offset;
                counted = true;
                continue;
            }
            const auto& angles = anglesWhereRead ? anglesWhereRead->over ((size_t) from, (size_t) to) : *knownAngles;
            delayedPhases (angles.data(), phases.data(), from, to, delaySamples, fftSize);
            wrapEachToPi (std::span (phases).first (count));
            widePhase = phases.data();
            if (movesNoOffset (std::span (phases).first (count), magnitudes.data() + from, threshold, counted ? &previous : nullptr))
            {
                takeStretch (from, to, widePhase, offset);
                previous = widePhase[to - 1 - from];
                unwrapped = previous + offset;
                counted = true;
                continue;
            }
        }
        for (int k = from; k < to; ++k)
        {
            if (magnitudes[(size_t) k] >= threshold)
            {
                double phi = widePhase != nullptr ? widePhase[k - from] : std::numeric_limits<double>::quiet_NaN();
                if (std::isnan (phi))
                    phi = phaseOf (k);
                if (counted)
                {
                    double delta = phi - previous;
                    while (delta > std::numbers::pi) { delta -= twoPi; offset -= twoPi; }
                    while (delta < -std::numbers::pi) { delta += twoPi; offset += twoPi; }
                }
                counted = true;
                previous = phi;
            }
            unwrapped = previous + offset;
            take (k, unwrapped);
        }
    }
    if (last >= 1)
        take (last, unwrapped);
}
} // namespace

std::vector<double> unwrappedPhaseAt (const VhComplexSpectrum& half, int fftSize, double delaySamples,
                                      std::span<const size_t> bins, const std::vector<double>* knownAngles,
                                      const std::vector<double>* knownMagnitudes, const double* knownLargest,
                                      std::vector<double>* angleRoom)
{
    std::vector<double> at (bins.size());
    size_t next = 0;
    // A smooth stretch's kept bins are read from its phases alone, not bin by bin.
    unwrapPhase (
        half, fftSize, delaySamples, knownAngles, knownMagnitudes, knownLargest, angleRoom, bins,
        [&] (int k, double phase)
        {
            for (; next < bins.size() && bins[next] == (size_t) k; ++next)
                at[next] = phase;
        },
        [&] (int from, int to, const double* phases, double offset)
        {
            for (; next < bins.size() && bins[next] < (size_t) to; ++next)
                at[next] = phases[bins[next] - (size_t) from] + offset;
        });
    return at;
}
