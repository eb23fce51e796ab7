#include "signal/VhCompressorFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double noThreshold = std::numeric_limits<double>::quiet_NaN();

struct Levels
{
    std::vector<float> in, out;
};

/** Steps from startDb to endDb, each output given by the curve. */
Levels staircase (double startDb, double endDb, double stepDb, const std::function<double (double)>& curve)
{
    Levels l;
    for (double x = startDb; x <= endDb + 1e-9; x += stepDb)
    {
        l.in.push_back ((float) x);
        l.out.push_back ((float) curve (x));
    }
    return l;
}

/** A compressor written out from its definition: 1 dB more out per `ratio` dB in above the
    threshold, a quadratic knee of width w centred on it, and makeup. */
double compressor (double x, double threshold, double ratio, double knee, double makeup)
{
    const double over = x - threshold, s = 1.0 - 1.0 / ratio;
    double reduction = over > 0.0 ? over * s : 0.0;
    if (knee > 0.0 && std::abs (over) < knee / 2.0)
        reduction = std::pow (over + knee / 2.0, 2.0) * s / (2.0 * knee);
    return x + makeup - reduction;
}
} // namespace

TEST (CompressorFit, ReadsKnownCurves)
{
    struct Case
    {
        const char* what;
        std::function<double (double)> curve;
        double makeup, threshold, ratio, knee;
    };
    const Case cases[] = {
        { "unity gain: no compression, so no threshold", [] (double x) { return x; }, 0.0, noThreshold, 1.0, 0.0 },
        { "4:1 hard knee at -20", [] (double x) { return compressor (x, -20.0, 4.0, 0.0, 0.0); }, 0.0, -20.0, 4.0, 0.0 },
        { "4:1 with a 6 dB knee", [] (double x) { return compressor (x, -20.0, 4.0, 6.0, 0.0); }, 0.0, -20.0, 4.0, 6.0 },
        { "2:1 at -30 with +3 dB makeup", [] (double x) { return compressor (x, -30.0, 2.0, 0.0, 3.0); }, 3.0, -30.0, 2.0, 0.0 },
        { "8:1 with a 12 dB knee", [] (double x) { return compressor (x, -24.0, 8.0, 12.0, 0.0); }, 0.0, -24.0, 8.0, 12.0 },
        { "+6 dB of plain gain", [] (double x) { return x + 6.0; }, 6.0, noThreshold, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto l = staircase (-60.0, 6.0, 1.5, c.curve);
        const auto fit = fitCompressorCurve (l.in, l.out, 1.5);
        EXPECT_NEAR (fit.makeupDb, c.makeup, 1e-4) << c.what;
        if (std::isnan (c.threshold))
            EXPECT_TRUE (std::isnan (fit.thresholdDb)) << c.what << ": " << fit.thresholdDb;
        else
            EXPECT_NEAR (fit.thresholdDb, c.threshold, 1e-3) << c.what;
        EXPECT_NEAR (fit.ratio, c.ratio, 1e-3) << c.what;
        EXPECT_NEAR (fit.kneeDb, c.knee, 0.05) << c.what;
    }
}

TEST (CompressorFit, FlatTopsGentleSlopesAndTooFewSteps)
{
    // A limiter that holds -10 dBFS above -10: the slope is 0, read as the largest ratio.
    const auto flat = staircase (-60.0, 6.0, 1.5, [] (double x) { return std::min (x, -10.0); });
    EXPECT_DOUBLE_EQ (fitCompressorCurve (flat.in, flat.out, 1.5).ratio, 1000.0);

    // 0.6 dB of reduction at the top never counts as an onset: the onset is the last step, the
    // slope is measured from there, so the curve reads as no compression, which has no threshold.
    const auto gentle = staircase (-60.0, 6.0, 1.5, [] (double x) { return x > -6.0 ? x - 0.05 * (x + 6.0) : x; });
    const auto fit = fitCompressorCurve (gentle.in, gentle.out, 1.5);
    EXPECT_DOUBLE_EQ (fit.ratio, 1.0);
    EXPECT_TRUE (std::isnan (fit.thresholdDb)) << "ratio under 1.05: no compression, no threshold";
    EXPECT_DOUBLE_EQ (fit.kneeDb, 0.0);

    for (const auto& [in, out] : { std::pair<std::vector<float>, std::vector<float>> { { -10.0f }, { -10.0f } },
                                   { { -10.0f, -8.0f }, { -10.0f } },
                                   { {}, {} } })
    {
        const auto defaults = fitCompressorCurve (in, out, 1.5);
        EXPECT_EQ (defaults.ratio, 1.0);
        EXPECT_EQ (defaults.thresholdDb, 0.0);
        EXPECT_EQ (defaults.makeupDb, 0.0);
    }
}
