#include "signal/VhResponseGrid.h"

#include "signal/VhBinMagnitudes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

namespace
{
struct CellExtreme
{
    double value, hz;
    int bin = -1; // the bin that set it, -1 while it is the grid point itself
};

// Levels closer than this are the same level: rounding in the transforms moves a bin's level by
// far less (some 1e-9 dB for a bin 100 dB below the loudest), and the listings show a millionth of
// a dB. A cell's extreme moves to a bin only where that bin is further out by more, and a bin's
// neighbours bend a parabola only where they bend by more, so that the frequencies of a flat cell's
// extremes are its grid point's, not whichever bin's rounding fell lowest or highest.
constexpr double sameLevelWithinDb = 1e-7;

// Far more than the few units in the last place by which the logarithm of a larger magnitude may
// come out below that of a smaller one, and far less than the same level's width.
constexpr double levelMargin = 1e-9;

// The smallest and largest of some magnitudes, and whether all of them are numbers.
struct MagnitudeRange
{
    double smallest = 0.0, largest = 0.0;
    bool numbers = false;
};

// Four running extremes, so that a long cell's pass does not wait on each comparison before the
// next; a value that is not a number is noted apart.
MagnitudeRange magnitudeRange (std::span<const double> magnitudes)
{
    std::array<double, 4> smallest, largest;
    smallest.fill (magnitudes[0]);
    largest.fill (magnitudes[0]);
    bool numbers = ! std::isnan (magnitudes[0]);
    std::size_t i = 0;
    for (; i + 4 <= magnitudes.size(); i += 4)
        for (std::size_t j = 0; j < 4; ++j)
        {
            const double m = magnitudes[i + j];
            smallest[j] = m < smallest[j] ? m : smallest[j];
            largest[j] = m > largest[j] ? m : largest[j];
            numbers = numbers && m == m;
        }
    for (; i < magnitudes.size(); ++i)
    {
        const double m = magnitudes[i];
        smallest[0] = m < smallest[0] ? m : smallest[0];
        largest[0] = m > largest[0] ? m : largest[0];
        numbers = numbers && m == m;
    }
    return { std::min (std::min (smallest[0], smallest[1]), std::min (smallest[2], smallest[3])),
             std::max (std::max (largest[0], largest[1]), std::max (largest[2], largest[3])), numbers };
}

// A function's results for the values seen lately, for values that recur to the bit, as most of a
// flat response's magnitudes and levels do: the result worked out before for the same value
// instead of another logarithm or power.
class RecentResults
{
public:
    template <typename Function>
    double of (double value, Function&& function)
    {
        const auto bits = std::bit_cast<std::uint64_t> (value);
        auto& slot = slots[(bits ^ (bits >> 29)) % slots.size()];
        if (! slot.set || slot.bits != bits)
            slot = { bits, function (value), true };
        return slot.result;
    }

private:
    struct Slot
    {
        std::uint64_t bits = 0;
        double result = 0.0;
        bool set = false;
    };
    std::array<Slot, 64> slots {};
};
} // namespace

double responseGridFrequency (double index, double sampleRate)
{
    const double low = std::log10 (20.0);
    const double high = std::log10 (0.495 * sampleRate);
    return std::pow (10.0, low + index * (high - low) / (responseGridPoints - 1));
}

int smoothingHalfWidth (double octaveFraction, double sampleRate)
{
    const double pointsPerOctave = responseGridPoints / std::log2 (0.495 * sampleRate / 20.0);
    return std::max (1, (int) std::lround (pointsPerOctave * octaveFraction * 0.5));
}

std::vector<float> smoothPowerDb (const std::vector<float>& curveDb, int halfWidth)
{
    const int n = (int) curveDb.size();
    // Each point's power once, summed in every window that holds it in the same order as before.
    // A flat curve's levels, and so its windows' mean powers, recur: each is converted once.
    RecentResults powerOfDb, dbOfPower;
    std::vector<double> powers ((size_t) n);
    for (int j = 0; j < n; ++j)
        powers[(size_t) j] = powerOfDb.of (curveDb[(size_t) j], [] (double db) { return std::pow (10.0, db / 10.0); });
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const int from = std::max (0, i - halfWidth);
        const int to = std::min (i + halfWidth, n - 1);
        double power = 0.0;
        for (int j = from; j <= to; ++j)
            power += powers[(size_t) j];
        out[(size_t) i] = (float) dbOfPower.of (power / (to - from + 1),
                                                [] (double mean) { return 10.0 * std::log10 (std::max (1e-30, mean)); });
    }
    return out;
}

void analyseResponse (VhCurveResult& result, const VhResponseCurves& curves, int period,
                      double delaySamples, int smoothHalfWidth)
{
    const int n = period;
    const int m = curves.paddedSize;
    const double rate = result.sampleRate;
    const double binHz = rate / m;
    const bool floorMeasured = result.hasMeasurementFloor();
    const auto floorRaised = [&] (double db) { return floorMeasured ? std::max (db, result.floorDb) : db; };
    const auto rawDbAt = [&] (double hz) {
        return floorRaised (magnitudeDb (std::abs (interpolateSpectrum (curves.rawSpectrum, m, hz, rate))));
    };
    // Each windowed bin's magnitude is taken once: the unwrapped phase's threshold and the cells'
    // extremes both read it. It goes a stretch of bins at a time, written whole every call, into
    // storage this thread keeps instead of a fresh array cleared first. The bins' angles are taken
    // by the unwrapping, where it reads them, into storage this thread keeps too.
    thread_local std::vector<double> windowedMagnitudes, windowedAngles;
    const auto bins = curves.windowedSpectrum.size();
    windowedMagnitudes.resize (bins);
    constexpr size_t stretch = 1024;
    for (size_t from = 0; from < bins; from += stretch)
    {
        const auto count = std::min (stretch, bins - from);
        binMagnitudes (std::span (curves.windowedSpectrum).subspan (from, count), std::span (windowedMagnitudes).subspan (from, count));
    }
    RecentResults recentDb;
    const auto levelOf = [&] (double magnitude)
    { return recentDb.of (magnitude, [&] (double value) { return floorRaised (magnitudeDb (value)); }); };
    const auto windowedBinDb = [&] (int k) { return levelOf (windowedMagnitudes[(size_t) k]); };

    const double turns = std::round ((delaySamples - curves.peakIndex) / n);
    // The phase is read at the two bins around each grid point's frequency alone: every bin is
    // unwrapped, but only those are kept.
    const auto points = (size_t) responseGridPoints;
    const auto binBelow = [&] (double f) { return (size_t) std::floor (std::clamp (f / binHz, 0.0, (double) (m / 2 - 1))); };
    std::vector<double> gridHz (points);
    // The grid points rise, and so do the bins below them: each point adds those of its two bins
    // not kept already, and the kept bins rise with no repeats.
    std::vector<size_t> phaseBins;
    phaseBins.reserve (2 * points);
    for (size_t i = 0; i < points; ++i)
    {
        gridHz[i] = responseGridFrequency ((double) i, rate);
        const auto below = binBelow (gridHz[i]);
        for (const auto bin : { below, below + 1 })
            if (phaseBins.empty() || bin > phaseBins.back())
                phaseBins.push_back (bin);
    }
    const auto phaseAtBins = unwrappedPhaseAt (curves.windowedSpectrum, m, delaySamples - curves.peakIndex - turns * n, phaseBins,
                                               nullptr, &windowedMagnitudes, nullptr, &windowedAngles);
    // The place of a point's bin among the kept ones moves on from the last point's; the bin
    // above it is kept next.
    size_t belowAt = 0;

    result.floorClampCount = 0;
    for (auto* curve : { &result.hz, &result.db, &result.deg, &result.cellMin, &result.cellMax, &result.cellMinHz,
                         &result.cellMaxHz })
        curve->assign (points, 0.0f);
    std::vector<float> windowedCurve (points, 0.0f); // what the display shows before any smoothing
    result.res.assign (points, 0.0f);
    result.unresolvedCount = 0;

    // A flat response's points recur in their magnitudes as its bins do: their levels and
    // resolutions are worked out once per magnitude.
    RecentResults rawLevels, noiseResolutions;
    // A cell's upper edge is the next cell's lower edge: each edge is worked out once.
    double cellLowHz = responseGridFrequency (-0.5, rate);
    for (int i = 0; i < responseGridPoints; ++i)
    {
        // At high frequencies the points' bins lie too far apart for the processor to fetch them
        // ahead by itself: the four around the point after next are asked for now.
        if (i + 2 < responseGridPoints)
        {
            const auto ahead = std::max<size_t> (binBelow (gridHz[(size_t) i + 2]), 1) - 1;
            for (const auto* spectrum : { &curves.rawSpectrum, &curves.windowedSpectrum })
            {
                __builtin_prefetch (spectrum->data() + ahead);
                __builtin_prefetch (spectrum->data() + ahead + 3);
            }
        }
        const double f = gridHz[(size_t) i];
        const auto raw = interpolateSpectrum (curves.rawSpectrum, m, f, rate);
        const auto win = interpolateSpectrum (curves.windowedSpectrum, m, f, rate);

        const double rawMagnitude = std::abs (raw);
        double db = rawLevels.of (rawMagnitude, magnitudeDb);
        if (floorMeasured && result.floorDb > db)
        {
            db = result.floorDb;
            ++result.floorClampCount;
        }
        const double shown = levelOf (std::abs (win));

        const double bin = std::clamp (f / binHz, 0.0, (double) (m / 2 - 1));
        const auto below = binBelow (f);
        const double frac = bin - (double) below;
        while (phaseBins[belowAt] < below)
            ++belowAt;
        const double radians = phaseAtBins[belowAt] + frac * (phaseAtBins[belowAt + 1] - phaseAtBins[belowAt]);

        // Extremes inside the grid cell, refined by a parabola through the neighbouring bins.
        const double cellHighHz = responseGridFrequency (i + 0.5, rate);
        CellExtreme low { shown, f }, high { shown, f };
        const int firstBin = std::max (1, (int) std::ceil (cellLowHz / binHz));
        const int lastBin = std::min ((int) std::floor (cellHighHz / binHz), m / 2);
        // A cell whose bins all lie within the same level as the grid point moves neither extreme:
        // its bins' levels are not taken one by one.
        const auto range = firstBin <= lastBin ? magnitudeRange (std::span (windowedMagnitudes).subspan (
                                                     (size_t) firstBin, (size_t) (lastBin - firstBin + 1)))
                                               : MagnitudeRange {};
        const bool extremesMove = ! range.numbers
                                  || ! (levelOf (range.smallest) > shown - sameLevelWithinDb + levelMargin
                                        && levelOf (range.largest) < shown + sameLevelWithinDb - levelMargin);
        for (int k = firstBin; extremesMove && k <= lastBin; ++k)
        {
            const double value = windowedBinDb (k);
            if (value < low.value - sameLevelWithinDb)
                low = { value, k * binHz, k };
            if (value > high.value + sameLevelWithinDb)
                high = { value, k * binHz, k };
        }
        for (auto* extreme : { &low, &high })
        {
            const int k = extreme->bin;
            if (k <= 0 || k >= m / 2)
                continue;
            const double yMinus = windowedBinDb (k - 1), y0 = windowedBinDb (k), yPlus = windowedBinDb (k + 1);
            const double curvature = yMinus - 2.0 * y0 + yPlus;
            if (std::abs (curvature) < sameLevelWithinDb)
                continue;
            const double p = std::clamp (0.5 * (yMinus - yPlus) / curvature, -0.5, 0.5);
            extreme->hz = std::clamp ((k + p) * binHz, cellLowHz, cellHighHz);
            extreme->value = y0 - 0.25 * (yMinus - yPlus) * p;
        }

        double resolution;
        if (curves.diffuse)
            resolution = 0.5 * std::abs (rawDbAt (f + rate / n) - rawDbAt (std::max (0.0, f - rate / n)));
        else
            resolution = noiseResolutions.of (rawMagnitude, [&] (double magnitude) {
                return 20.0 * std::log10 (1.0 + std::sqrt ((double) n) * curves.noiseRms / std::max (1e-9, magnitude));
            });
        resolution = std::max (std::abs (shown - db), resolution);
        if (resolution > 1.0)
            ++result.unresolvedCount;

        const auto idx = (size_t) i;
        result.hz[idx] = (float) f;
        result.db[idx] = (float) db;
        windowedCurve[idx] = (float) shown;
        result.deg[idx] = (float) (radians * 180.0 / std::numbers::pi);
        result.cellMin[idx] = (float) low.value;
        result.cellMinHz[idx] = (float) low.hz;
        result.cellMax[idx] = (float) high.value;
        result.cellMaxHz[idx] = (float) high.hz;
        result.res[idx] = (float) resolution;
        cellLowHz = cellHighHz;
    }

    // Noise-like or gated output: the display shows the curve smoothed in power.
    if (curves.clearImpulse)
    {
        result.shown = std::move (windowedCurve);
    }
    else
    {
        result.shown = smoothPowerDb (windowedCurve, smoothHalfWidth);
        for (size_t i = 0; i < points; ++i)
        {
            const float s = result.shown[i];
            result.cellMin[i] = result.cellMax[i] = s;
            result.cellMinHz[i] = result.cellMaxHz[i] = result.hz[i];
            const double d = std::abs ((double) s - result.db[i]);
            if (result.res[i] <= 1.0f && d > 1.0)
                ++result.unresolvedCount;
            result.res[i] = std::max (result.res[i], (float) d);
        }
    }

    result.gainAt1kDb = rawDbAt (1000.0);
}
