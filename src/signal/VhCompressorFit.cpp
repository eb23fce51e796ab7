/*
 * Models a compressor's static curve and recovers its settings from measured input and output
 * levels. The fit takes makeup from the lowest point, ratio from the slope at the top, then
 * threshold and knee, each step using the ones before.
 */
#include "signal/VhCompressorFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

double compressorGainReductionDb (double overDb, double ratio, double kneeDb)
{
    if (ratio <= 1.05)
        return 0.0;
    const double slope = 1.0 - 1.0 / ratio;
    if (kneeDb <= 0.0 || overDb >= kneeDb / 2.0)
        return overDb > 0.0 ? overDb * slope : 0.0;
    if (overDb <= -kneeDb / 2.0)
        return 0.0;
    // Quadratic that meets both straight parts: knee 6, ratio 4 gives 0.5625 dB at the threshold
    // and 2.25 dB at 3 dB over, the same as 3 * 0.75.
    return (kneeDb / 2.0 + overDb) * (kneeDb / 2.0 + overDb) * slope / (2.0 * kneeDb);
}

VhCompressorFit fitCompressorCurve (const std::vector<float>& in, const std::vector<float>& out, double stepDb)
{
    VhCompressorFit fit;
    const int n = (int) in.size();
    if (n <= 1 || out.size() != in.size())
        return fit;

    const auto gain = [&] (int i) { return (double) out[(size_t) i] - in[(size_t) i]; };
    fit.makeupDb = gain (0);

    int onset = n - 1;
    for (int i = 0; i < n; ++i)
        if (gain (i) < fit.makeupDb - 1.0)
        {
            onset = i;
            break;
        }

    const int top = n - 1;
    // Fits the top 12 dB but never starts below the onset. Without an onset lo equals top, so the
    // slope stays 1 and no threshold is named.
    const int lo = std::max (onset, top - (int) std::lround (12.0 / stepDb));
    double slope = 1.0;
    if (in[(size_t) top] > in[(size_t) lo])
        slope = std::max (0.001, ((double) out[(size_t) top] - out[(size_t) lo]) / ((double) in[(size_t) top] - in[(size_t) lo]));

    fit.ratio = std::clamp (1.0 / slope, 0.1, 1000.0);
    if (fit.ratio <= 1.05)
    {
        // No compression in the measured range: there is no threshold to name.
        fit.thresholdDb = std::numeric_limits<double>::quiet_NaN();
        return fit;
    }

    // Where the top line meets the makeup line: 0 in, -15 out, slope 0.25, no makeup gives -15 /
    // 0.75 = -20. The ratio test above keeps the divisor from zero.
    fit.thresholdDb = ((double) out[(size_t) top] - slope * in[(size_t) top] - fit.makeupDb) / (1.0 - slope);

    double deepest = 0.0, distance = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = in[(size_t) i];
        const double hardKnee = x + fit.makeupDb - std::max (0.0, x - fit.thresholdDb) * (1.0 - slope);
        const double deviation = hardKnee - out[(size_t) i];
        if (deviation > deepest)
        {
            deepest = deviation;
            distance = std::abs (x - fit.thresholdDb);
        }
    }

    if (deepest > 0.02)
    {
        // Solves the knee quadratic for its width, taking the larger root so the deepest point
        // lies inside the knee: 0.5625 dB at distance 0 with slope 0.25 gives c = 1.5 and a knee
        // of 6.
        const double c = 2.0 * deepest / (1.0 - slope) + distance;
        fit.kneeDb = 2.0 * (c + std::sqrt (std::max (0.0, c * c - distance * distance)));
    }
    return fit;
}
