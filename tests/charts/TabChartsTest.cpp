/*
 * Checks how measurement results become chart models: axis ranges and ticks, trace names and
 * order, colours, points and markers. The chart tests build small results by hand, take a fresh
 * model, pass both to one of the add functions together with the slots to show, and read back the
 * filled model; no pixels are drawn. Response charts also take a VhStickyRange, which remembers a
 * range between calls and is tested on its own too. ringMarkersFor works on markers the model
 * already holds, so it has to come after they are added.
 */
#include "charts/VhTabCharts.h"
#include "uikit/VhSlotLooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Slots 0 and 1 follow a and b, and any other slot counts as shown. The flags are captured by
// value because the lambda outlives this call.
VhChartFeedContext shownSlots (bool a, bool b)
{
    return { .sampleRate = 48000.0, .isSlotShown = [a, b] (int slot) { return slot == 0 ? a : slot == 1 ? b : true; } };
}

// Four points a decade apart with one gain throughout. The phase falls 90 degrees per decade and
// ends at -270, so it is not wrapped.
VhCurveResult flatCurve (int slot, double levelDb, float gainDb)
{
    VhCurveResult r;
    r.slot = slot;
    r.pluginName = "Alpha";
    r.levelDb = levelDb;
    r.hz = { 20, 200, 2000, 20000 };
    r.db = { gainDb, gainDb, gainDb, gainDb };
    r.deg = { 0, -90, -180, -270 };
    return r;
}

// Names come in model order and unnamed traces are kept, so a joined list that starts with a bar
// has an unnamed first trace.
juce::StringArray traceLabelsOf (const VhChartModel& model)
{
    juce::StringArray labels;
    for (const auto& trace : model.traces)
        labels.add (trace.label);
    return labels;
}
} // namespace

TEST (TabCharts, EmptyResponseViewsShowTheirFallbackRanges)
{
    const std::vector<VhCurveResult> none;
    // One range object serves all three views, and the expected limits show that nothing of an
    // earlier view carries over into the next.
    VhStickyRange range;
    auto magnitude = freshChartModel (48000.0);
    addResponseChart (magnitude, none, VhFrequencyView::magnitude, shownSlots (true, true), false, range);
    EXPECT_EQ (magnitude.yAxis.title, "dB");
    EXPECT_DOUBLE_EQ (magnitude.yAxis.min, -18.0) << "-12 .. 12 spread by 0.65 x 24 and put on the 3 dB grid";
    EXPECT_DOUBLE_EQ (magnitude.yAxis.max, 18.0);

    auto delay = freshChartModel (48000.0);
    addResponseChart (delay, none, VhFrequencyView::groupDelay, shownSlots (true, true), false, range);
    EXPECT_EQ (delay.yAxis.title, "excess group delay (ms)");
    // With no curves the limits are those of a largest delay of 1 ms: 1.25 x 1 on both sides of
    // zero.
    EXPECT_DOUBLE_EQ (delay.yAxis.min, -1.25);
    EXPECT_NEAR (delay.yAxis.max, 1.25, 1e-5) << "1.25 x the largest delay";

    auto phase = freshChartModel (48000.0);
    addResponseChart (phase, none, VhFrequencyView::phase, shownSlots (true, true), false, range);
    // 180 degrees plus a margin of 15. The frequency axis ends at half the 48 kHz rate.
    EXPECT_DOUBLE_EQ (phase.yAxis.min, -195.0);
    EXPECT_DOUBLE_EQ (phase.xAxis.max, 24000.0);
    EXPECT_EQ (phase.xAxis.title, "Hz");
}

TEST (TabCharts, LevelsOfOneSlotAreNamedByLevelAndBrightenInOrder)
{
    const std::vector<VhCurveResult> curves { flatCurve (0, -20.0, -1.0f), flatCurve (0, -6.5, 0.0f), flatCurve (1, -6.0, 2.0f) };
    VhStickyRange range;
    auto model = freshChartModel (48000.0);
    addResponseChart (model, curves, VhFrequencyView::magnitude, shownSlots (true, true), false, range);

    // Slot A has two curves, so each is named by its level; slot B has one and is named by its
    // plug-in. The level is rounded to a whole number, and the halfway case -6.5 comes out as -6.
    EXPECT_EQ (traceLabelsOf (model).joinIntoString ("|"), "A -20 dB|A -6 dB|B  Alpha");
    const auto base = traceColourPair (0, 0);
    // Within a slot the quieter level is darkened to 0.55 of the brightness, and the loudest keeps
    // the slot's own colour.
    EXPECT_EQ (model.traces[0].colour, base.withMultipliedBrightness (0.55f).getARGB());
    EXPECT_EQ (model.traces[1].colour, base.getARGB());
    EXPECT_EQ (model.traces[2].colour, traceColourPair (0, 1).getARGB());
    // Points from -1 to 2 dB: span 8 around 0.5, so -4.7 .. 5.7 onto the 3 dB grid.
    EXPECT_DOUBLE_EQ (model.yAxis.min, -6.0);
    EXPECT_DOUBLE_EQ (model.yAxis.max, 6.0);
}

TEST (TabCharts, PhaseWrapsAndGroupDelayFollowsTheSlope)
{
    // A pure delay of 1 ms turns the phase by -360 degrees per kHz: -0.36 degrees per Hz.
    VhCurveResult r = flatCurve (0, -12.0, 0.0f);
    // Only the points are replaced; slot, name and level stay as flatCurve set them. The three
    // lists must stay equally long.
    r.hz.clear(), r.deg.clear(), r.db.clear();
    // The frequencies run from 100 to 590 Hz and the phase from -36 to -212.4 degrees, so the
    // curve does cross the wrap: 510 Hz has -183.6, which is drawn as 176.4.
    for (int i = 0; i < 50; ++i)
    {
        r.hz.push_back (100.0f + 10.0f * (float) i);
        r.deg.push_back (-0.36f * r.hz.back());
        r.db.push_back (0.0f);
    }
    const std::vector<VhCurveResult> curves { r };
    VhStickyRange range;
    auto phase = freshChartModel (48000.0);
    addResponseChart (phase, curves, VhFrequencyView::phase, shownSlots (true, true), false, range);
    for (const auto& [hz, deg] : phase.traces[0].points)
        EXPECT_LE (std::abs (deg), 180.0) << hz;

    auto delay = freshChartModel (48000.0);
    addResponseChart (delay, curves, VhFrequencyView::groupDelay, shownSlots (true, true), false, range);
    // Between neighbours the phase falls 3.6 degrees over 10 Hz, and 3.6 / (360 x 10) is 0.001 s.
    // Slopes taken from wrapped phase would jump where the curve crosses -180.
    for (const auto& [hz, ms] : delay.traces[0].points)
        EXPECT_NEAR (ms, 1.0, 1e-3) << hz;
    EXPECT_NEAR (delay.yAxis.max, 1.25, 1e-5) << "1.25 x the largest delay";
}

TEST (TabCharts, LiveMagnitudeRangeWidensAtOnceAndNarrowsSlowly)
{
    VhStickyRange range;
    // With nothing remembered yet, the first range is taken as it is, even when easing is on.
    EXPECT_EQ (range.follow (-12.0, 12.0, true), juce::Range<double> (-12.0, 12.0));
    // The two ends move independently: the lower one widens from -12 to -30 at once, while the
    // upper one goes only 4 % of the way from 12 to 6, to 11.76.
    const auto eased = range.follow (-30.0, 6.0, true);
    EXPECT_DOUBLE_EQ (eased.getStart(), -30.0);
    EXPECT_NEAR (eased.getEnd(), 12.0 - 0.04 * 6.0, 1e-12);
    EXPECT_EQ (range.follow (-30.0, 6.0, false), juce::Range<double> (-30.0, 6.0)) << "precision results take it at once";
    // Without this the next call would ease from -30 .. 6 and give about -28.92 .. 5.88 instead of
    // -3 .. 3.
    range.forget();
    EXPECT_EQ (range.follow (-3.0, 3.0, true), juce::Range<double> (-3.0, 3.0));
}

TEST (TabCharts, KneeRingsOnlyTheThresholdMarkers)
{
    VhDynamicsResult a;
    a.pluginName = "Squash";
    a.inDb = { -40, -30, -20, -10, 0 };
    a.outDb = { -40, -30, -22, -24.5f, -27 };
    a.outDownDb = a.outDb;
    // The threshold lies between two steps, and the marker goes to the first step at or above it,
    // here -20.
    a.thresholdDb = -25.0;
    a.ratio = 4.0;
    auto b = a;
    b.slot = 1;
    b.thresholdDb = 10.0; // above every step: the first step is marked
    // A ratio of 1 means no compression, so this result gets no threshold marker, yet both its
    // traces are still drawn.
    auto flat = a;
    flat.slot = 1;
    flat.ratio = 1.0;
    const std::vector<VhDynamicsResult> results { a, b, flat };

    auto model = freshChartModel (48000.0);
    addTransferChart (model, results, -60.0, 6.0, shownSlots (true, true));
    // A marker of another kind, added by hand, shows that KNEE leaves it without a ring.
    model.markers.push_back ({ .x = 1000.0, .y = -40.0, .label = "H2" });
    ringMarkersFor (model, "KNEE");

    juce::StringArray ringed;
    for (const auto& m : model.markers)
        ringed.add (m.label + (m.ring ? "*" : "") + "@" + juce::String (juce::roundToInt (m.x)));
    // Each entry is the label, a star if ringed, and the x position rounded to a whole number.
    EXPECT_EQ (ringed.joinIntoString (" "), "THR A*@-20 THR B*@-40 H2@1000");

    EXPECT_EQ (model.xAxis.title, "in (dBFS)");
    EXPECT_DOUBLE_EQ (model.xAxis.min, -60.0);
    EXPECT_DOUBLE_EQ (model.yAxis.max, 6.0);
    EXPECT_EQ (traceLabelsOf (model).joinIntoString ("|"), "|A  Squash|A  down|B  Squash|B  down|B  Squash|B  down");
}

TEST (TabCharts, RingingFollowsTheReadoutFamilies)
{
    VhChartModel model;
    model.markers = { { .label = "H2" }, { .label = "SPUR A", .alert = true }, { .label = "THR A" } };
    struct Case
    {
        const char* readout;
        const char* ringed;
    };
    // The flags stand for H2, SPUR A and THR A in that order. Alias readouts and D2 ring the
    // marker with the alert, THD readouts the two without it, RATIO only the threshold, and LEVEL
    // none.
    const Case cases[] = { { "ALIAS", "010" }, { "WORST ALIAS", "010" }, { "THD dB", "101" }, { "WORST THD+N", "101" },
                           { "RATIO", "001" },  { "D2", "010" },          { "LEVEL", "000" } };
    for (const auto& c : cases)
    {
        // Each readout starts from a fresh copy, so rings set for one case cannot show in the
        // next.
        auto copy = model;
        ringMarkersFor (copy, c.readout);
        juce::String flags;
        for (const auto& m : copy.markers)
            flags << (m.ring ? "1" : "0");
        EXPECT_EQ (flags, c.ringed) << c.readout;
    }
}

TEST (TabCharts, AttackReleaseDrawsTheInputOnceAndEachSlotsOutputAndReduction)
{
    VhDynamicsResult a;
    a.pluginName = "Squash";
    a.burstTimeS = { -0.4f, 0.0f, 1.0f, 3.0f };
    a.burstInDb = { -30, -6, -6, -30 };
    a.burstOutDb = { -30, -10, -16, -50 };
    a.burstGainDb = { 0, -4, -10, -20 };
    auto b = a;
    b.slot = 1;
    const std::vector<VhDynamicsResult> results { a, b };
    auto model = freshChartModel (48000.0);
    addAttackReleaseChart (model, results, 4.5, shownSlots (true, false));
    // Both results carry the same input, which appears once; slot B is hidden, so neither its
    // output nor its reduction is added.
    EXPECT_EQ (traceLabelsOf (model).joinIntoString ("|"), "input|A out|A GR");
    EXPECT_DOUBLE_EQ (model.xAxis.min, -0.4);
    // The end of the axis is the 4.5 s passed in, not the last burst time of 3 s.
    EXPECT_DOUBLE_EQ (model.xAxis.max, 4.5);
    EXPECT_DOUBLE_EQ (model.yAxis.min, -54.0) << "-50 - 3 on the 6 dB grid";
    EXPECT_DOUBLE_EQ (model.yAxis.max, 3.0);
}

TEST (TabCharts, NullChartWithSlotBHiddenKeepsAAndTheDifference)
{
    VhNullResult r;
    r.nameA = "Alpha";
    r.nameB = "Beta";
    r.sampleRate = 96000.0;
    r.spectrumHz = { 100, 1000 };
    r.spectrumADb = r.spectrumBDb = r.spectrumResidualDb = { -40, -50 };
    const std::vector<VhNullResult> one { r };
    auto model = freshChartModel (48000.0);
    addNullChart (model, one, shownSlots (true, false));
    // A single result gives A, B and their difference. Hiding slot B removes only B's own trace,
    // since the difference belongs to neither slot.
    EXPECT_EQ (traceLabelsOf (model).joinIntoString ("|"), "A  Alpha|A - B difference");
    EXPECT_DOUBLE_EQ (model.xAxis.max, 48000.0) << "half the result's rate, no 24 kHz cap";
    EXPECT_TRUE (model.traces[1].fillUnder);

    // left keeps the default channel name, which the labels below show to be "left". With two
    // results only the differences are drawn, one per channel, in different colours.
    auto left = r, right = r;
    right.channel = "right";
    const std::vector<VhNullResult> two { left, right };
    auto stereo = freshChartModel (48000.0);
    addNullChart (stereo, two, shownSlots (true, true));
    EXPECT_EQ (traceLabelsOf (stereo).joinIntoString ("|"), "A - B difference  (left)|A - B difference  (right)");
    EXPECT_NE (stereo.traces[0].colour, stereo.traces[1].colour);
}

TEST (TabCharts, CpuTicksDoubleFromTheSmallestBlock)
{
    VhPerfResult r;
    r.pluginName = "Alpha";
    r.blockSizes = { 64, 128, 256, 512, 1024, 2048 };
    r.percentOfRealtime = { 8, 4, 2, 1, 0.5f, 0.25f };
    const std::vector<VhPerfResult> results { r };
    auto model = freshChartModel (48000.0);
    addCpuChart (model, results, shownSlots (true, true));
    juce::StringArray ticks;
    for (const auto& t : model.xAxis.ticks)
        ticks.add (t.label);
    // The ticks start at 32, half the smallest size measured here, which leaves room to the left
    // of the first point.
    EXPECT_EQ (ticks.joinIntoString (" "), "32 64 128 256 512 1024 2048");
    EXPECT_DOUBLE_EQ (model.yAxis.max, 10.0);
    // Dividing by 1.15 gives about 27.8, an even margin on a log axis that lies just left of the
    // first tick.
    EXPECT_NEAR (model.xAxis.min, 32.0 / 1.15, 1e-9);
    // One marker per measured block size: six, against seven ticks.
    EXPECT_EQ (model.markers.size(), 6u);
}

TEST (TabCharts, HonestyRangeFollowsTheNoise)
{
    VhChecksResult r;
    r.pluginName = "Alpha";
    r.noiseSpectrumHz = { 100, 1000, 10000 };
    // One band above the -140 floor and one on each side of it below, so both the clamping and the
    // untouched value are tested.
    r.noiseSpectrumDb = { -150, -95, -200 };
    const std::vector<VhChecksResult> results { r };
    auto model = freshChartModel (48000.0);
    addHonestyChart (model, results, shownSlots (true, true));
    // Bands below the -140 dBFS floor are drawn on it: the axis stops 10 dB under the floor, which
    // is a marked line, instead of zooming into -200 dBFS of arithmetic.
    EXPECT_DOUBLE_EQ (model.yAxis.min, -150.0);
    EXPECT_DOUBLE_EQ (model.yAxis.max, -80.0);
    ASSERT_EQ (model.traces.size(), 1u);
    EXPECT_EQ (model.traces[0].label, "A  Alpha idle");
    EXPECT_TRUE (model.traces[0].fillUnder);
    ASSERT_EQ (model.traces[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ (model.traces[0].points[0].second, -140.0);
    EXPECT_DOUBLE_EQ (model.traces[0].points[1].second, -95.0);
    EXPECT_DOUBLE_EQ (model.traces[0].points[2].second, -140.0);
    juce::StringArray ticks;
    for (const auto& t : model.yAxis.ticks)
        ticks.add (juce::String (t.value) + ":" + t.label);
    // The floor's tick is added after the regular ones, so it comes last although its value is the
    // lowest.
    EXPECT_EQ (ticks.joinIntoString (" "), "-120:-120 -100:-100 -80:-80 -140:=floor");
}

TEST (TabCharts, WaveformTimeAndTransferViews)
{
    VhScopeResult r;
    r.pluginName = "Alpha";
    r.timeMs = { 0, 1, 2 };
    r.input = { 0, 1, -1 };
    r.output = { 0, 1.5f, -1.5f };
    const std::vector<VhScopeResult> results { r };

    auto time = freshChartModel (48000.0);
    addWaveformChart (time, results, false, shownSlots (true, true));
    // Two unnamed traces come first, then the input and the slot's output.
    EXPECT_EQ (traceLabelsOf (time).joinIntoString ("|"), "||input|A  Alpha");
    EXPECT_DOUBLE_EQ (time.xAxis.max, 4.0);
    // The limit follows the larger peak, the output's 1.5, and not the input's 1: 1.15 x 1.5 =
    // 1.725.
    EXPECT_DOUBLE_EQ (time.yAxis.max, 1.15 * 1.5);

    auto shape = freshChartModel (48000.0);
    addWaveformChart (shape, results, true, shownSlots (true, true));
    EXPECT_EQ (shape.xAxis.title, "in");
    // The input axis also reaches past the output's peak, 1.05 x 1.5 = 1.575, although the input
    // itself stops at 1.
    EXPECT_DOUBLE_EQ (shape.xAxis.max, 1.05 * 1.5);
    EXPECT_EQ (traceLabelsOf (shape).joinIntoString ("|"), "|A  Alpha");
}

TEST (TabCharts, DecayWaterfallSpansTheRangeBelowTheLoudestCell)
{
    VhDecayResult r;
    r.pluginName = "Hall";
    r.gridFrames = 2;
    r.gridRows = 2;
    r.gridDb = { -10, -20, -30, -40 };
    // The loudest value is given separately from the cells. The chart's ceiling goes up from -7 to
    // 0, and the floor lies the requested 200 dB below that ceiling.
    r.gridMaxDb = -7.0f;
    r.gridSeconds = 3.0;
    r.gridTopHz = 24000.0;
    auto model = freshChartModel (48000.0);
    addDecayWaterfallChart (model, &r, 200.0, 48000.0);
    EXPECT_FLOAT_EQ (model.grid.ceiling, 0.0f);
    EXPECT_FLOAT_EQ (model.grid.floor, -200.0f);
    EXPECT_DOUBLE_EQ (model.xAxis.max, 3.0);
    EXPECT_EQ (model.notice, "A  Hall");
    EXPECT_EQ (model.yAxis.ticks.size(), 13u);

    auto empty = freshChartModel (48000.0);
    // A null result is allowed: the grid stays invalid, so there is nothing to draw in it, but the
    // axes still get their titles.
    addDecayWaterfallChart (empty, nullptr, 200.0, 48000.0);
    EXPECT_FALSE (isValidGrid (empty.grid));
    EXPECT_EQ (empty.xAxis.title, "s after onset");
}
