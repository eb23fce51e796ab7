#include "analyzers/VhDecayMaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
constexpr double tiny = 1e-300;

int samplesPer (double sampleRate, double perSecond)
{
    return std::max (1, (int) std::lround (sampleRate / perSecond));
}

double energyDb (double value) { return 10.0 * std::log10 (std::max (value, tiny)); }

/** Slope and intercept of the least-squares line through (x, y); NaN slope when x does not vary. */
struct Line
{
    double slope = std::numeric_limits<double>::quiet_NaN();
    double intercept = 0.0;
};

Line fitLine (const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = (double) x.size();
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double denominator = n * sxx - sx * sx;
    Line line;
    if (std::abs (denominator) <= 1e-12)
        return line;
    line.slope = (n * sxy - sx * sy) / denominator;
    line.intercept = (sy - line.slope * sx) / n;
    return line;
}

/** -60 dB over the slope, NaN when the slope is NaN or not falling. */
double sixtyDbTime (double slope)
{
    return std::isnan (slope) || slope >= 0.0 ? std::numeric_limits<double>::quiet_NaN() : -60.0 / slope;
}

double sum (const std::vector<double>& e, size_t from, size_t to)
{
    double total = 0.0;
    for (size_t k = from; k < to; ++k)
        total += e[k];
    return total;
}

/** Least-squares slope of the points from the first at or below fromDb to the first at or below
    toDb; NaN when none reaches toDb or fewer than `fewest` points lie between. */
template <typename Time, typename Level>
double slopeBetween (size_t count, Time timeAt, Level levelAt, double fromDb, double toDb, size_t fewest)
{
    const auto firstAtOrBelow = [&] (double db)
    {
        size_t i = 0;
        while (i < count && levelAt (i) > db)
            ++i;
        return i;
    };
    const auto a = firstAtOrBelow (fromDb);
    const auto b = firstAtOrBelow (toDb);
    if (a == count || b == count || b + 1 < a + fewest)
        return std::numeric_limits<double>::quiet_NaN();

    std::vector<double> x, y;
    for (auto i = a; i <= b; ++i)
    {
        x.push_back (timeAt (i));
        y.push_back (levelAt (i));
    }
    return fitLine (x, y).slope;
}

constexpr size_t fewestFittedBlocks = 4;

/** The points a decay line is fitted to, in seconds and dB; for a train of echoes also where each
    echo is, at its loudest sample. */
struct DecayPoints
{
    std::vector<double> times, levels;
    std::vector<size_t> echoSamples;
};

/** The 20 ms blocks from the loudest on while each stays above the floor, each at its centre.
    When they fall below it sooner than that but sound comes back, the response is a train of
    echoes further apart than a block, with silence between them: then the points follow the
    echoes, found as the blocks above the floor that are louder than every block after them,
    each point the mean of the blocks from one echo to the next, at their middle. Empty when
    neither gives fewestFittedBlocks points. */
DecayPoints decayFitPoints (const std::vector<double>& energy, const std::vector<double>& blocks, size_t loudest,
                            double floor, int blockLength, double sampleRate)
{
    DecayPoints points;
    size_t end = loudest;
    while (end + 1 < blocks.size() && blocks[end + 1] > floor)
        ++end;
    if (end - loudest + 1 >= fewestFittedBlocks)
    {
        for (size_t b = loudest; b <= end; ++b)
        {
            points.times.push_back (((double) b + 0.5) * blockLength / sampleRate);
            points.levels.push_back (energyDb (blocks[b]));
        }
        return points;
    }

    std::vector<size_t> echoes;
    double louderAfter = 0.0;
    for (size_t b = blocks.size(); b-- > loudest;)
    {
        if (blocks[b] > floor && blocks[b] > louderAfter)
            echoes.push_back (b);
        louderAfter = std::max (louderAfter, blocks[b]);
    }
    if (echoes.size() < fewestFittedBlocks)
        return points;
    std::reverse (echoes.begin(), echoes.end());
    for (size_t i = 0; i < echoes.size(); ++i)
    {
        // The last echo's stretch is as long as the one before it.
        const size_t from = echoes[i];
        const size_t to = i + 1 < echoes.size() ? echoes[i + 1] : std::min (blocks.size(), 2 * from - echoes[i - 1]);
        points.times.push_back (0.5 * (double) (from + to) * blockLength / sampleRate);
        points.levels.push_back (energyDb (sum (blocks, from, to) / (double) (to - from)));
        const auto first = energy.begin() + (std::ptrdiff_t) (from * (size_t) blockLength);
        const auto last = energy.begin() + (std::ptrdiff_t) ((from + 1) * (size_t) blockLength);
        points.echoSamples.push_back ((size_t) (std::max_element (first, last) - energy.begin()));
    }
    return points;
}
} // namespace

VhDecayAnalysis analyseDecay (const std::vector<double>& energy, double sampleRate)
{
    VhDecayAnalysis a;
    const int step = samplesPer (sampleRate, 1000.0);
    const int blockLength = samplesPer (sampleRate, 50.0);
    const auto n = energy.size();
    if (n < 20 * (size_t) blockLength)
        return a;

    double noise = sum (energy, n - n / 10, n) / (double) (n / 10);

    std::vector<double> blocks (n / (size_t) blockLength);
    for (size_t b = 0; b < blocks.size(); ++b)
        blocks[b] = sum (energy, b * (size_t) blockLength, (b + 1) * (size_t) blockLength) / blockLength;
    const auto loudest = (size_t) (std::max_element (blocks.begin(), blocks.end()) - blocks.begin());
    const double loudestMean = blocks[loudest];
    if (loudestMean <= 0.0)
        return a;
    a.noiseFloorDb = energyDb (noise) - 10.0 * std::log10 (loudestMean);
    // Nothing more than 120 dB below the loudest block is sound: a single-precision render's
    // rounding lies there, and a dry spike's rounding would otherwise pass for a decay.
    noise = std::max (noise, loudestMean * 1e-12);

    // A tail that still falls by about 1 dB between 75-80 % and the last 5 % never reached its
    // noise: nothing is subtracted and the fit runs to the end.
    const size_t h = n / 20;
    const double last = sum (energy, n - h, n);
    const double earlier = sum (energy, n - 5 * h, n - 4 * h);
    if (earlier > 1.26 * last && last / (double) h > loudestMean * 1e-8)
    {
        a.stillDecaying = true;
        noise = 0.0;
    }

    const auto points = decayFitPoints (energy, blocks, loudest, 10.0 * noise, blockLength, sampleRate);
    if (points.times.empty())
        return a;

    const auto line = fitLine (points.times, points.levels);
    if (! (line.slope < 0.0))
        return a;

    const double w = std::clamp ((energyDb (noise) - line.intercept) / line.slope, 0.0, (double) n / sampleRate);
    a.truncationSeconds = w;
    const auto cut = (size_t) std::clamp ((double) (std::int64_t) (w * sampleRate), 1.0, (double) n);

    // The line's energy beyond the cut: a geometric series with per-sample ratio e^(-k).
    const double k = std::numbers::ln10 * -line.slope / 10.0 / sampleRate;
    double running = std::pow (10.0, (line.slope * w + line.intercept) / 10.0) / k;
    std::vector<double> integral (cut);
    for (size_t i = cut; i-- > 0;)
    {
        running += std::max (energy[i] - noise, 0.0);
        integral[i] = running;
    }

    for (size_t i = 0; i < cut; i += (size_t) step)
        a.curve.push_back ((float) (10.0 * std::log10 (std::max (integral[i], tiny) / integral[0])));

    if (points.echoSamples.empty())
    {
        const double stepSeconds = step / sampleRate;
        a.edtSeconds = sixtyDbTime (decaySlope (a.curve, stepSeconds, 0.0, -10.0));
        a.t20Seconds = sixtyDbTime (decaySlope (a.curve, stepSeconds, -5.0, -25.0));
        a.t30Seconds = sixtyDbTime (decaySlope (a.curve, stepSeconds, -5.0, -35.0));
    }
    else
    {
        // Along a train of echoes the backward integral falls in steps, one at each echo: its
        // level at each echo lies on the decay, the flat stretches between them do not. So the
        // times are fitted to those levels alone, and two of them, at the range's two ends, do.
        std::vector<double> times, levels;
        for (const size_t at : points.echoSamples)
            if (at < cut)
            {
                times.push_back ((double) at / sampleRate);
                levels.push_back (10.0 * std::log10 (std::max (integral[at], tiny) / integral[0]));
            }
        const auto echoSlope = [&] (double fromDb, double toDb)
        {
            return slopeBetween (
                times.size(), [&times] (size_t i) { return times[i]; }, [&levels] (size_t i) { return levels[i]; },
                fromDb, toDb, 2);
        };
        a.edtSeconds = sixtyDbTime (echoSlope (0.0, -10.0));
        a.t20Seconds = sixtyDbTime (echoSlope (-5.0, -25.0));
        a.t30Seconds = sixtyDbTime (echoSlope (-5.0, -35.0));
    }
    a.ok = true;
    return a;
}

double decaySlope (const std::vector<float>& curve, double step, double fromDb, double toDb)
{
    return slopeBetween (
        curve.size(), [step] (size_t i) { return (double) i * step; }, [&curve] (size_t i) { return curve[i]; }, fromDb,
        toDb, 3);
}

std::vector<double> octaveBandCentres (double sampleRate)
{
    std::vector<double> centres;
    const double top = 0.45 * sampleRate;
    for (double centre = 125.0; centre <= 8000.0 && centre * std::numbers::sqrt2 <= top; centre *= 2.0)
        centres.push_back (centre);
    return centres;
}

double octaveBandWeight (double frequencyHz, double centreHz)
{
    if (frequencyHz <= 0.0)
        return 0.0;
    const double r = std::abs (std::log2 (frequencyHz / centreHz));
    if (r <= 0.35)
        return 1.0;
    if (r >= 0.65)
        return 0.0;
    const double c = std::cos ((r - 0.35) * (std::numbers::pi / 2.0) / 0.3);
    return c * c;
}
