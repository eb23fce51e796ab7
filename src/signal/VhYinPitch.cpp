#include "signal/VhYinPitch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double windowSeconds = 0.04;
constexpr double goldenSection = 0.6180339887498949;
constexpr int goldenSteps = 40;

double sampleAt (const std::vector<float>& x, long i) noexcept
{
    return i >= 0 && i < (long) x.size() ? (double) x[(size_t) i] : 0.0;
}

// d(t) = sum over the window of (x[k] - x[k + t])^2 for t = 1 .. maxLag. Eight lags run side by
// side, each summed in window order, so the sums are the plain sequential ones while the
// processor overlaps eight independent chains: this loop is the tracker's whole cost.
std::vector<double> differenceFunction (const std::vector<double>& x, int window, int maxLag)
{
    std::vector<double> d ((size_t) maxLag + 1, 0.0);
    constexpr int lanes = 8;
    int t = 1;
    for (; t + lanes - 1 <= maxLag; t += lanes)
    {
        double sums[lanes] = {};
        for (int k = 0; k < window; ++k)
        {
            const double s = x[(size_t) k];
            const double* later = x.data() + k + t;
            for (int j = 0; j < lanes; ++j)
            {
                const double e = s - later[j];
                sums[j] += e * e;
            }
        }
        for (int j = 0; j < lanes; ++j)
            d[(size_t) (t + j)] = sums[j];
    }
    for (; t <= maxLag; ++t)
    {
        double sum = 0.0;
        for (int k = 0; k < window; ++k)
        {
            const double e = x[(size_t) k] - x[(size_t) (k + t)];
            sum += e * e;
        }
        d[(size_t) t] = sum;
    }
    return d;
}

// YIN's cumulative-mean normalised difference: n(0) = 1, n(t) = t d(t) / (d(1) + ... + d(t)).
std::vector<double> normalisedDifference (const std::vector<double>& d)
{
    std::vector<double> n (d.size(), 1.0);
    double running = 0.0;
    for (size_t t = 1; t < d.size(); ++t)
    {
        running += d[t];
        n[t] = running > 0.0 ? (double) t * d[t] / running : 1.0;
    }
    return n;
}

struct LagSearch
{
    const std::vector<double>& n;
    int minLag;
    int maxLag;

    bool isDip (int t) const
    {
        return n[(size_t) t] <= n[(size_t) std::max (1, t - 1)] && n[(size_t) t] <= n[(size_t) std::min (t + 1, maxLag)];
    }

    /** The first dip within a margin of the deepest one; 0 when there is no dip. */
    int firstClearDip() const
    {
        int best = 0;
        for (int t = minLag; t <= maxLag; ++t)
            if (isDip (t) && (best == 0 || n[(size_t) t] < n[(size_t) best]))
                best = t;
        if (best == 0)
            return 0;

        const double deepest = n[(size_t) best];
        const double threshold = deepest + std::clamp (0.35 * deepest, 0.005, 0.03);
        for (int t = minLag; t <= maxLag; ++t)
            if (isDip (t) && n[(size_t) t] <= threshold)
                return t;
        return best;
    }

    /** The lowest normalised difference reached from k by walking down within three lags. */
    int lowestNear (int k) const
    {
        int a = k;
        for (int p = std::max (minLag, k - 3); p <= std::min (maxLag, a + 3); ++p)
            if (n[(size_t) p] < n[(size_t) a])
                a = p;
        return a;
    }
};
} // namespace

double periodicityAt (const std::vector<float>& signal, long start, int length, double lag)
{
    // Every sample of the window sits the same fraction past a whole sample, so the Catmull-Rom
    // cubic through p0 .. p3 (y = p1 + f (p2 - p0) / 2 + f^2 (p0 - 2.5 p1 + 2 p2 - 0.5 p3)
    // + f^3 (1.5 (p1 - p2) + 0.5 (p3 - p0))) comes down to four fixed weights.
    const double whole = std::floor (lag);
    const double f = lag - whole, f2 = f * f, f3 = f2 * f;
    const double w0 = -0.5 * f + f2 - 0.5 * f3;
    const double w1 = 1.0 - 2.5 * f2 + 1.5 * f3;
    const double w2 = 0.5 * f + 2.0 * f2 - 1.5 * f3;
    const double w3 = -0.5 * f2 + 0.5 * f3;
    const long offset = (long) whole;

    double sy = 0.0, ss = 0.0, yy = 0.0;
    const auto add = [&] (double s, double p0, double p1, double p2, double p3)
    {
        const double y = w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
        sy += s * y;
        ss += s * s;
        yy += y * y;
    };
    const long first = start + offset - 1, last = start + length - 1 + offset + 2;
    if (start >= 0 && start + length <= (long) signal.size() && first >= 0 && last < (long) signal.size())
    {
        const float* x = signal.data();
        for (long k = 0; k < length; ++k)
        {
            const float* p = x + start + k + offset;
            add (x[start + k], p[-1], p[0], p[1], p[2]);
        }
    }
    else
    {
        for (long k = 0; k < length; ++k)
        {
            const long i = start + k + offset;
            add (sampleAt (signal, start + k), sampleAt (signal, i - 1), sampleAt (signal, i), sampleAt (signal, i + 1),
                 sampleAt (signal, i + 2));
        }
    }
    return ss > 0.0 && yy > 0.0 ? sy / std::sqrt (ss * yy) : 0.0;
}

VhPitchEstimate yinPitch (const std::vector<float>& signal, double sampleRate, long centre, VhPitchRange range)
{
    const int maxLag = (int) (sampleRate / range.lowestHz);
    const int minLag = std::max (2, (int) (sampleRate / range.highestHz));
    const int window = (int) (windowSeconds * sampleRate);
    const long start = centre - window / 2;
    if (start < 1 || (long) signal.size() <= window + 2 + start + maxLag || maxLag < minLag)
        return {};

    std::vector<double> x ((size_t) (window + maxLag));
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = signal[(size_t) start + k];
    const auto difference = differenceFunction (x, window, maxLag);
    // Without any difference (silence, or a constant) the normalised difference is flat at 1,
    // where every lag would pass for a dip: there is no pitch.
    if (std::all_of (difference.begin(), difference.end(), [] (double v) { return v <= 0.0; }))
        return {};
    const auto n = normalisedDifference (difference);
    const LagSearch search { n, minLag, maxLag };

    const int chosen = search.firstClearDip();
    if (chosen == 0)
        return {};

    const auto periodicity = [&] (double lag) { return periodicityAt (signal, start, window, lag); };

    // A period's multiples are periods too: where a sub-multiple of the chosen lag correlates
    // about as well, the chosen lag was an octave (or more) low.
    const double chosenPeriodicity = periodicity (chosen);
    int lag = chosen;
    for (int j = 2; j <= 6; ++j)
    {
        const int k = chosen / j;
        if (k < minLag)
            break;
        const int a = search.lowestNear (k);
        const double p = periodicity (a);
        const bool accepted = p >= chosenPeriodicity - 0.02
                           || (p >= chosenPeriodicity - 0.05 && n[(size_t) a] <= n[(size_t) chosen] + 0.02);
        if (accepted && a < lag)
            lag = a;
    }

    double refined = lag;
    if (lag > minLag && lag < maxLag)
    {
        const double before = n[(size_t) lag - 1], here = n[(size_t) lag], after = n[(size_t) lag + 1];
        const double q = before - 2.0 * here + after;
        if (std::abs (q) > 1e-12)
            refined = lag + (before - after) * 0.5 / q;
    }

    double a = refined - 1.0, b = refined + 1.0;
    for (int step = 0; step < goldenSteps; ++step)
    {
        const double c = b - goldenSection * (b - a);
        const double d = a + goldenSection * (b - a);
        if (periodicity (d) < periodicity (c))
            b = d;
        else
            a = c;
    }
    return { sampleRate / (0.5 * (a + b)), 1.0 - n[(size_t) lag] };
}
