// A THD sweep's worst THD in the verdict, the window's row and the chart, over real level sweeps
// of our test effect: a point whose THD lies under its floor is never read as a number.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "charts/VhChartFeed.h"
#include "charts/VhDistortionCharts.h"
#include "support/OurEffectMeasured.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhSweepVerdicts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Our effect in a mode, swept at 999 Hz (bin 341 of 16384, 23 harmonics below Nyquist) over
    -60, -30 and 0 dBFS. */
VhThdSweepResult levelSweepOfOurs (testplugins::SettingsByText settings)
{
    VhHarmonicsAnalyzer::SweepParams params;
    params.againstLevel = true;
    params.levelFromDb = -60.0;
    params.levelToDb = 0.0;
    params.points = 3;
    return testplugins::measureOurEffect<VhThdSweepResult> (settings, [&] (VhPluginSlot& slot)
                                                            { return VhHarmonicsAnalyzer::runThdSweep (slot, params, nullptr, {}); });
}

/** The THD floor white noise of RMS s sets at a tone of amplitude A: a noise bin's median is
    s sqrt (N ln 2) against the tone's A N / 2, a harmonic counts only 12 dB above it, and 23
    harmonics just at that height make the THD. */
double noiseThdFloorDb (double noiseDb, double levelDb)
{
    const double n = 16384.0, s = std::pow (10.0, noiseDb / 20.0), a = std::pow (10.0, levelDb / 20.0);
    return 10.0 * std::log10 (23.0) + 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
}

const VhMetric* rowOf (const VhMetricRows& rows, const juce::String& label)
{
    for (const auto& row : rows)
        if (row.label == label)
            return &row;
    return nullptr;
}

/** The THD-against-level chart of these sweeps, every slot shown. */
VhChartModel levelSweepChart (const std::vector<VhThdSweepResult>& sweeps)
{
    const VhChartFeedContext context { .sampleRate = 48000.0, .isSlotShown = [] (int) { return true; } };
    auto model = freshChartModel (context.sampleRate);
    addDistortionChart (model, { .kind = VhDistortionKind::thdAgainstLevel, .thdSweeps = &sweeps }, context);
    return model;
}

/** The number after "< " in a below-floor text; NaN without one. */
double floorIn (const juce::String& text)
{
    return text.contains ("< ") ? text.fromFirstOccurrenceOf ("< ", false, false).getDoubleValue() : std::nan ("");
}
} // namespace

TEST (ThdSweepFloorsMeasured, NoiseReadsBelowTheHighestFloorAndAPolynomialItsWorstThd)
{
    // White noise and no harmonics: every point's THD lies under the floor its noise sets, the
    // highest at the lowest level, -60 dBFS: some -62 dB for noise of -110 dBFS, some -12 dB for
    // noise of -60 dBFS.
    for (const double noiseDb : { -110.0, -60.0 })
    {
        SCOPED_TRACE (noiseDb);
        const auto sweep = levelSweepOfOurs ({ { "Mode", "Noise" }, { "Noise Level", noiseDb < -100.0 ? "-110" : "-60" } });
        ASSERT_EQ (sweep.error, "");
        const double floorDb = noiseThdFloorDb (noiseDb, -60.0);

        const auto rows = thdSweepMetrics (sweep, {});
        const auto* row = rowOf (rows, "WORST THD");
        ASSERT_NE (row, nullptr);
        ASSERT_TRUE (row->value.startsWith ("< ") && row->value.endsWith (" dB")) << row->value;
        EXPECT_NEAR (floorIn (row->value), floorDb, 1.0) << row->value;

        // The loudest noise bin of the louder noise, beside a tone of -60 dBFS, is no aliasing: it
        // stands no higher above the bins around it than noise does.
        const auto verdict = thdSweepVerdict (sweep);
        EXPECT_EQ (verdict.grade, noiseDb < -100.0 ? vhgrade::good : vhgrade::ok);
        EXPECT_EQ (verdict.headline, noiseDb < -100.0 ? "Clean: distortion stays below audible territory across the range"
                                                      : "Its noise hides any harmonics - the distortion cannot be read under it");
        ASSERT_TRUE (verdict.detail.startsWith ("THD below the measurement floor (< ")
                     && verdict.detail.contains (" dB) at every point, aliasing below the measurement floor (< "))
            << verdict.detail;
        EXPECT_NEAR (floorIn (verdict.detail), floorDb, 1.0) << verdict.detail;
    }

    // y = x + 0.1 x^2 at amplitude A: H2 = 0.1 A^2 / 2 against A, a THD of 20 log10 (0.05 A),
    // the worst at 0 dBFS: -26.0 dB.
    const auto sweep = levelSweepOfOurs ({ { "Mode", "Polynomial" }, { "A2", "0.1" } });
    ASSERT_EQ (sweep.error, "");
    const auto verdict = thdSweepVerdict (sweep);
    EXPECT_EQ (verdict.headline, "Distortion is part of this sound - strongest at 0 dBFS");
    EXPECT_EQ (verdict.detail, "-26.0 dB, aliasing below the measurement floor (< -140 dB)");
    const auto rows = thdSweepMetrics (sweep, {});
    const auto* row = rowOf (rows, "WORST THD");
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->value, "-26.0 dB @ 0 dBFS");
}

TEST (ThdSweepFloorsMeasured, TheWorstThdIsTheWorstOfThePointsThatResolveTheirs)
{
    // The first point's harmonics stand no higher than its noise: its -70 dB is the noise's, not
    // a THD, and the worst THD is the second point's -90 dB.
    VhThdSweepResult r;
    r.axis = { 100.0f, 1000.0f, 10000.0f };
    r.thdDb = { -70.0f, -90.0f, -100.0f };
    r.thdNoiseLimitDb = { -65.0f, NAN, NAN };
    r.thdnDb = { -60.0f, -80.0f, -85.0f };
    r.worstSpurDb = { -120.0f, -120.0f, -120.0f };
    const auto worst = worstSweepThd (r);
    ASSERT_TRUE (worst.point.has_value());
    EXPECT_EQ (*worst.point, 1u);
    EXPECT_FALSE (worst.thd.belowFloor);
    const auto rows = thdSweepMetrics (r, {});
    ASSERT_NE (rowOf (rows, "WORST THD"), nullptr);
    EXPECT_EQ (rowOf (rows, "WORST THD")->value, "-90.0 dB @ 1.0 kHz");
}

TEST (ThdSweepFloorsMeasured, TheChartDrawsAPointBelowItsFloorOnALineLabelledAsTheFloor)
{
    // Noise of -110 dBFS: no point's THD is a reading, so the THD line has none, and the floor
    // line runs through every point's floor (set by the noise at that level). The polynomial's
    // points are its THD, 20 log10 (0.05 A), with no floor line.
    const auto noise = levelSweepOfOurs ({ { "Mode", "Noise" }, { "Noise Level", "-110" } });
    const auto polynomial = levelSweepOfOurs ({ { "Mode", "Polynomial" }, { "A2", "0.1" } });
    ASSERT_EQ (noise.error, "");
    ASSERT_EQ (polynomial.error, "");

    const auto noiseChart = levelSweepChart ({ noise });
    ASSERT_GE (noiseChart.traces.size(), 2u);
    const auto& empty = noiseChart.traces[noiseChart.traces.size() - 2];
    const auto& floor = noiseChart.traces.back();
    EXPECT_EQ (empty.label, "A  KeldaraTestEffect");
    EXPECT_TRUE (empty.points.empty());
    EXPECT_EQ (floor.label, "A  KeldaraTestEffect floor");
    ASSERT_EQ (floor.points.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (floor.points[i].second, noiseThdFloorDb (-110.0, -60.0 + 30.0 * static_cast<double> (i)), 1.0) << i;

    const auto polynomialChart = levelSweepChart ({ polynomial });
    ASSERT_FALSE (polynomialChart.traces.empty());
    const auto& thd = polynomialChart.traces.back();
    EXPECT_EQ (thd.label, "A  KeldaraTestEffect");
    ASSERT_EQ (thd.points.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (thd.points[i].second, 20.0 * std::log10 (0.05 * std::pow (10.0, (-60.0 + 30.0 * static_cast<double> (i)) / 20.0)), 0.02)
            << i;
}
