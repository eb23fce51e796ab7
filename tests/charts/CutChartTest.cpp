/*
 * Builds charts from small band readings and compares axes, traces and markers with numbers worked
 * out by hand. One y axis carries two scales: cuts are drawn at their own value from 6 down to
 * -24, while levels are shifted up so that their top lands at 60 and their floor, 48 dB lower, at
 * 12. The shift is 60 minus the top, which follows the loudest level, and readoutOffset keeps it
 * so that the true level can be recovered. The live chart tests start one stage earlier, from band
 * powers.
 */
#include "charts/VhCutChart.h"
#include "charts/VhLiveSpectrumChart.h"
#include "support/ChartTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// NaN stands for a band without a reading; it must neither affect the level scale nor become a
// point.
constexpr float noLevel = std::numeric_limits<float>::quiet_NaN();

juce::StringArray traceLabels (const VhChartModel& model)
{
    juce::StringArray result;
    for (const auto& t : model.traces)
        result.add (t.label);
    return result;
}
} // namespace

TEST (CutChart, EmptyChartKeepsBothScalesTheZeroLineAndAnEmptyInTrace)
{
    const auto model = buildCutChart ({ .notice = "MEASURE TO READ THE SPECTRUM" });

    EXPECT_TRUE (model.xAxis.log);
    EXPECT_EQ (model.xAxis.min, 20.0);
    EXPECT_EQ (model.xAxis.max, 20000.0);
    EXPECT_EQ (model.xAxis.title, "Hz");
    EXPECT_FALSE (model.yAxis.log);
    EXPECT_EQ (model.yAxis.min, -25.0);
    EXPECT_EQ (model.yAxis.max, 62.0);
    EXPECT_EQ (model.yAxis.title, "dB");
    EXPECT_EQ (model.notice, "MEASURE TO READ THE SPECTRUM");

    // No level at all: the level scale's top is -54 (the floor of -60 with 3 dB of room, rounded up to 6).
    const std::vector<VhChartTick> expected = { { 0, "0 cut" }, { -6, "-6" }, { -12, "-12" }, { -18, "-18" },
                                                { -24, "-24" }, { 9, "=" },   { 60, "-54" },  { 48, "-66" },
                                                { 36, "-78" },  { 24, "-90" } };
    // The level ticks lie 12 dB apart and are shifted by 60 - (-54) = 114, so the one at 48 is
    // labelled -66. The "=" at 9 sits in the gap between the top of the cut scale at 6 and the
    // level floor at 12.
    ASSERT_EQ (model.yAxis.ticks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (model.yAxis.ticks[i].value, expected[i].value) << i;
        EXPECT_EQ (model.yAxis.ticks[i].label, expected[i].label) << i;
    }

    // The zero line has no label, and the readout passes over unlabelled traces. "in" stays in the
    // list although it has no points.
    ASSERT_EQ (traceLabels (model), juce::StringArray ({ "", "in" }));
    const auto& zero = model.traces[0];
    EXPECT_EQ (zero.points, (std::vector<std::pair<double, double>> { { 20.0, 0.0 }, { 20000.0, 0.0 } }));
    EXPECT_EQ (zero.lineWidth, 1.0f);
    EXPECT_FALSE (zero.glow);
    EXPECT_EQ (zero.colour, 0x806a7285u) << "the muted text colour darkened, half transparent";
    EXPECT_TRUE (model.traces[1].points.empty());
    EXPECT_TRUE (model.markers.empty());
}

TEST (CutChart, XAxisEndsBelowNyquistAtLowRates)
{
    // The top is 0.45 times the sample rate, but at most 20000: 44100 gives 19845, while 48000
    // would give 21600 and is held at the limit.
    const struct { double rate, top; } cases[] = { { 48000.0, 20000.0 }, { 44100.0, 19845.0 }, { 22050.0, 9922.5 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (buildCutChart ({ .sampleRate = c.rate }).xAxis.max, c.top) << c.rate;
}

TEST (CutChart, LevelScaleTopsTheLoudestFiniteLevelWithRoom)
{
    // top = 6 ceil((L + 3) / 6), L the loudest finite level of the input and the outputs, at least -60.
    const struct { float inputDb, outputDb; double top; } cases[] = {
        { -80.0f, -70.0f, -54.0 }, { -3.0f, -40.0f, 0.0 }, { -2.9f, -40.0f, 6.0 },
        { -40.0f, 10.0f, 18.0 },   { noLevel, -9.0f, -6.0 },    { -21.0f, noLevel, -18.0 },
    };
    // -3.0 and -2.9 lie on either side of a step: 0 / 6 rounds up to 0, but 0.1 / 6 rounds up to 1
    // and lifts the top to 6. With -80 and -70 the lower limit of -60 takes over. A NaN on one
    // side leaves the other to decide.
    for (const auto& c : cases)
    {
        VhCutChartInput input { .bandHz = { 1000.0f }, .inputDb = { c.inputDb } };
        input.series.push_back ({ .label = "A  eq", .colour = 0xff5fb6d6, .levels = { c.outputDb } });
        const auto model = buildCutChart (input);
        const auto scale = VhLevelScale::fitting (input);
        EXPECT_DOUBLE_EQ (scale.top, c.top) << c.inputDb << " " << c.outputDb;
        // Ticks 0 to 4 belong to the cuts and 5 is the "=", so 6 is the top of the level scale and
        // 9 lies three steps of 12 dB below it.
        EXPECT_EQ (model.yAxis.ticks[6].value, 60.0);
        EXPECT_EQ (model.yAxis.ticks[6].label, juce::String ((int) c.top));
        EXPECT_EQ (model.yAxis.ticks[9].label, juce::String ((int) c.top - 36));
    }
}

TEST (CutChart, LevelsSitOnTheLevelScaleAndReadBackTrue)
{
    // Loudest level -10: top -6, shift 66. Levels below -54 rest on the scale's floor at 12.
    const VhCutChartInput input { .bandHz = { 100.0f, 1000.0f, 10000.0f, 15000.0f },
                                  .inputDb = { -10.0f, -30.0f, -70.0f, noLevel } };
    const auto model = buildCutChart (input);
    const auto* in = testsupport::traceLabelled (model, "in");
    ASSERT_NE (in, nullptr);
    // With the shift of 66, -10 becomes 56 and -30 becomes 36. -70 would land at -4, among the
    // cuts, so it is held at 12. The NaN band at 15000 Hz gives no point, hence three points for
    // four bands.
    EXPECT_EQ (in->points, (std::vector<std::pair<double, double>> { { 100.0, 56.0 }, { 1000.0, 36.0 }, { 10000.0, 12.0 } }));
    EXPECT_EQ (in->readoutOffset, 66.0);
    EXPECT_EQ (in->lineWidth, 1.0f);
    EXPECT_FALSE (in->glow);
    EXPECT_EQ (in->colour, 0xbfffffffu) << "white at three quarters";
}

TEST (CutChart, TracesComeInLegendOrderWithTheirStyles)
{
    VhCutChartInput input { .bandHz = { 100.0f, 1000.0f, 5000.0f }, .inputDb = { -20.0f, -20.0f, -20.0f } };
    input.series.push_back ({ .label = "A  eq", .colour = 0xff5fb6d6, .levels = { -20.0f, -26.0f, -20.0f },
                              .cut = { 0.0f, -6.0f, 0.0f }, .heldCut = { -1.0f, -9.0f, -2.0f } });
    // B has no held cuts, so no held line may appear for it in the list below.
    input.series.push_back ({ .label = "B  comp", .colour = 0xfff09a86, .levels = { -21.0f, -21.0f, -21.0f },
                              .cut = { -1.0f, -1.0f, -1.0f } });
    const auto model = buildCutChart (input);

    ASSERT_EQ (traceLabels (model), juce::StringArray ({ "", "A  eq  out", "B  comp  out", "in", "A  eq  deepest cut (held 1 s)",
                                                    "A  eq  cut", "B  comp  cut" }));
    const struct { int index; std::uint32_t colour; float width; bool glow; } styles[] = {
        { 1, 0xff5fb6d6, 1.6f, true }, { 2, 0xfff09a86, 1.6f, true }, { 4, 0x8c5fb6d6, 1.0f, false },
        { 5, 0xff5fb6d6, 2.2f, true }, { 6, 0xfff09a86, 2.2f, true },
    };
    // The zero line at index 0 and the input at 3 have their styles checked in other tests. The
    // held line takes the series colour with its alpha lowered to 0x8c, about 55 %.
    for (const auto& s : styles)
    {
        const auto& t = model.traces[(size_t) s.index];
        EXPECT_EQ (t.colour, s.colour) << t.label;
        EXPECT_EQ (t.lineWidth, s.width) << t.label;
        EXPECT_EQ (t.glow, s.glow) << t.label;
    }
    // Cut lines sit on the cut scale as they are; the held line draws the held values.
    EXPECT_EQ (model.traces[5].points, (std::vector<std::pair<double, double>> { { 100, 0 }, { 1000, -6 }, { 5000, 0 } }));
    EXPECT_EQ (model.traces[5].readoutOffset, 0.0);
    EXPECT_EQ (model.traces[4].points, (std::vector<std::pair<double, double>> { { 100, -1 }, { 1000, -9 }, { 5000, -2 } }));
    // The output level -26 on a top of -12 (shift 72) sits at 46.
    EXPECT_EQ (model.traces[1].points[1], (std::pair<double, double> { 1000.0, 46.0 }));
}

TEST (CutChart, CutsAreClampedToTheirScaleAndGapsLeftOut)
{
    VhCutChartInput input { .bandHz = { 100.0f, 200.0f, 300.0f, 400.0f, 500.0f } };
    input.series.push_back ({ .label = "A  x", .cut = { 10.0f, -30.0f, noLevel, -3.5f } });
    const auto model = buildCutChart (input);
    const auto* cut = testsupport::traceLabelled (model, "A  x  cut");
    ASSERT_NE (cut, nullptr);
    // 10 is held at 6 and -30 at -24. The NaN at 300 Hz is skipped, not turned into a cut of zero.
    EXPECT_EQ (cut->points, (std::vector<std::pair<double, double>> { { 100, 6 }, { 200, -24 }, { 400, -3.5 } }));
}

TEST (CutChart, ResonanceMarkersSitOnTheInputNearestInRatio)
{
    // 350 Hz lies between 300 and 400 Hz; in ratio it is nearer 400 (ln 8/7 < ln 7/6) although
    // 300 and 400 are equally far in Hz. 2500 lies exactly midway in ratio between 2000 and 3125:
    // the first band wins. 6300 finds a band without a finite input level.
    const VhCutChartInput input { .bandHz = { 300.0f, 400.0f, 1250.0f, 2000.0f, 3125.0f, 6000.0f },
                                  .inputDb = { -10.0f, -20.0f, -90.0f, -30.0f, -40.0f, noLevel },
                                  .markResonances = true };
    const auto model = buildCutChart (input);
    // Loudest -10: top -6, shift 66, floor at -54.
    const struct { double x, y; const char* label; } expected[] = {
        { 350, 46, "350 Hz" }, { 1250, 12, "1.25 kHz" }, { 2500, 36, "2.5 kHz" }, { 6300, 60, "6.3 kHz" },
    };
    // A marker keeps its own frequency in x and takes its height from the chosen band. 350 Hz uses
    // the 400 Hz band: -20 + 66 = 46. At 1250 Hz, -90 falls under the floor and rests at 12. 6300
    // Hz finds no level to sit on and goes to the top of the scale, 60.
    ASSERT_EQ (model.markers.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (model.markers[i].x, expected[i].x) << i;
        EXPECT_EQ (model.markers[i].y, expected[i].y) << i;
        EXPECT_EQ (model.markers[i].label, expected[i].label) << i;
        EXPECT_FALSE (model.markers[i].alert);
        EXPECT_FALSE (model.markers[i].ring);
    }

    auto unmarked = input;
    unmarked.markResonances = false;
    EXPECT_TRUE (buildCutChart (unmarked).markers.empty());
    EXPECT_TRUE (buildCutChart ({ .markResonances = true }).markers.empty()) << "no bands, no markers";
}

TEST (LiveSpectrumChart, SeriesFollowTheActiveSlotsAndTheirPowers)
{
    VhLiveSnapshot reading;
    reading.sampleRate = 44100.0;
    reading.bandHz = { 100.0f, 1000.0f, 10000.0f };
    // Input and output alternate, A's pair before B's, and the values are powers: 10 log10 (1e-2)
    // is -20 dB.
    reading.bandPower[0] = { 1e-2, 1e-2, 1e-13 }; // A in
    reading.bandPower[1] = { 1e-2, 1e-3, 1e-20 }; // A out
    reading.cutDb[0] = { -1.0f, -12.0f, 0.0f };
    reading.bandPower[2] = { 1e-4, 1e-4, 1e-4 }; // B in
    reading.bandPower[3] = { 1e-5, 1e-4, 1e-4 }; // B out

    const VhLiveSpectrumLook lookA { "A  eq", 0xff5fb6d6 }, lookB { "B  comp", 0xfff09a86 };
    struct Case
    {
        bool activeA, activeB;
        juce::String labelB;
        juce::StringArray labels;
        double firstInputDb; // "in" at 100 Hz, before the level shift
    };
    const Case cases[] = {
        { true, true, lookB.label,
          { "", "A  eq  out", "B  comp  out", "in", "A  eq  deepest cut (held 1 s)", "A  eq  cut", "B  comp  cut" }, -20.0 },
        { false, true, lookB.label, { "", "B  comp  out", "in", "B  comp  cut" }, -40.0 },
        { true, true, {}, { "", "A  eq  out", "in", "A  eq  deepest cut (held 1 s)", "A  eq  cut" }, -20.0 },
        { false, false, lookB.label, { "", "in" }, -40.0 },
    };
    // The input trace is A's while A runs and B's otherwise, even when neither ran. A slot that
    // ran but has an empty label is left out, as B is in the third case. No held cuts are set for
    // B, and no held line is expected for it.
    for (const auto& c : cases)
    {
        reading.slotRan = { c.activeA, c.activeB };
        const auto model = buildLiveSpectrumChart (reading, lookA, { c.labelB, lookB.colour }, false, "LIVE");
        EXPECT_EQ (traceLabels (model), c.labels) << c.activeA << c.activeB;
        EXPECT_EQ (model.notice, "LIVE");
        EXPECT_DOUBLE_EQ (model.xAxis.max, 19845.0);
        const auto* in = testsupport::traceLabelled (model, "in");
        ASSERT_NE (in, nullptr);
        ASSERT_FALSE (in->points.empty());
        // Taking the offset away makes the check independent of the shift, which changes with the
        // case: 72 when A's -20 dB is the loudest level, 96 when B's -40 dB is.
        EXPECT_NEAR (in->points[0].second - in->readoutOffset, c.firstInputDb, 1e-5);
    }

    // The last case left both slots switched off.
    reading.slotRan = { true, true };
    const auto model = buildLiveSpectrumChart (reading, lookA, lookB, false, {});
    // A: 0 dB and -10 dB in the first two bands; the third band's input lies below 1e-12 and reads no
    // cut although its output is far lower. B: -10 dB, then nothing.
    const auto* cutA = testsupport::traceLabelled (model, "A  eq  cut");
    const auto* cutB = testsupport::traceLabelled (model, "B  comp  cut");
    ASSERT_TRUE (cutA != nullptr && cutB != nullptr);
    const double expectedA[] = { 0.0, -10.0, 0.0 }, expectedB[] = { -10.0, 0.0, 0.0 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (cutA->points[i].second, expectedA[i], 1e-5) << i;
        EXPECT_NEAR (cutB->points[i].second, expectedB[i], 1e-5) << i;
    }
    // Output powers are floored at 1e-14 (-140 dB) before the logarithm; that is below the level
    // scale's floor, so the point rests there. The loudest level, A's -20 dB, gives a top of -12.
    const auto* outA = testsupport::traceLabelled (model, "A  eq  out");
    ASSERT_NE (outA, nullptr);
    EXPECT_NEAR (outA->points[2].second, 12.0, 1e-9);
    EXPECT_NEAR (outA->points[0].second - outA->readoutOffset, -20.0, 1e-5);
    const auto* held = testsupport::traceLabelled (model, "A  eq  deepest cut (held 1 s)");
    ASSERT_NE (held, nullptr);
    // The held line comes from cutDb; the powers in this band would give -10.
    EXPECT_EQ (held->points[1].second, -12.0);
}

TEST (LiveSpectrumChart, ResonanceMarkersFollowTheFlag)
{
    VhLiveSnapshot reading;
    // The bands fall on the four marked frequencies, and A's equal input and output powers give
    // each a finite level of -30 dB. The second look is empty, so B plays no part.
    reading.bandHz = { 350.0f, 1250.0f, 2500.0f, 6300.0f };
    reading.bandPower[0] = reading.bandPower[1] = { 1e-3, 1e-3, 1e-3, 1e-3 };
    reading.slotRan[0] = true;
    EXPECT_EQ (buildLiveSpectrumChart (reading, { "A  x", 0xffffffff }, {}, true, {}).markers.size(), 4u);
    EXPECT_TRUE (buildLiveSpectrumChart (reading, { "A  x", 0xffffffff }, {}, false, {}).markers.empty());
}
