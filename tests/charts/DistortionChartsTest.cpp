/*
 * These tests build chart models of distortion measurements from hand-made results and compare
 * axes, traces, markers and the heat grid with values worked out by hand. Most of them fill result
 * structs directly, pass pointers to the lists through a chart input that also names the chart
 * kind, and read the returned model. Levels are decibels, and the synthetic spectra use 1 Hz bins,
 * so that a bin index is also a frequency in hertz. The last test takes the long way instead: it
 * loads a plugin into a slot, runs the harmonics analyzer on it and charts what was measured.
 */
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhSlotManager.h"
#include "charts/VhDistortionCharts.h"
#include "support/ChartTraces.h"
#include "support/TestPlugins.h"
#include "uikit/VhSlotLooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Hides no slot, so a missing trace or marker can't be put down to visibility. The 48 kHz rate
// also decides the expected axis ends: half of it is the 24000 Hz at which the spectrum charts
// stop.
VhChartFeedContext everySlotShown()
{
    return { .sampleRate = 48000.0, .isSlotShown = [] (int) { return true; } };
}

// A steady-tone record on a 1 Hz bin grid up to 24 kHz: a fundamental of 0 dB at bin 1000 over a
// flat floor.
VhHarmonicsResult harmonicsWithFloor (int slot, float floorDb, const juce::String& channel = "left")
{
    VhHarmonicsResult r;
    r.slot = slot;
    r.pluginName = slot == 0 ? "Alpha" : "Beta";
    r.fundamentalBin = 1000;
    r.binHz = 1.0;
    // 24001 bins cover 0 to 24000 Hz with both ends included, so a test may write to any index up
    // to 24000.
    r.spectrumDb.assign (24001, floorDb);
    r.spectrumDb[1000] = 0.0f;
    // The floor is stored apart from the spectrum. Tests that raise single bins afterwards leave
    // this value alone, so the floor the chart is told stays flat however many lines are added.
    r.floorDb = floorDb;
    r.channel = channel;
    return r;
}

// Takes the two steps every test here needs: a fresh model for the context's sample rate, to which
// the distortion chart is then added. The input refers to the result lists by pointer, so a
// caller's lists must be alive until this returns.
VhChartModel distortionChart (const VhDistortionChartInput& input, const VhChartFeedContext& context = everySlotShown())
{
    auto model = freshChartModel (context.sampleRate);
    addDistortionChart (model, input, context);
    return model;
}

// Lowest and highest level among a trace's points. The start values lie far outside any level used
// here, so a trace without points gives the inverted pair (1e9, -1e9) and fails a comparison
// instead of passing by chance.
std::pair<double, double> levelSpan (const VhChartTrace& trace)
{
    double lo = 1e9, hi = -1e9;
    for (const auto& p : trace.points)
        lo = std::min (lo, p.second), hi = std::max (hi, p.second);
    return { lo, hi };
}
} // namespace

// All result lists are empty, so the axes must follow from the kind and the sample rate alone. A
// chart without results still has to show its titles and ranges.
TEST (DistortionCharts, EveryKindHasItsOwnAxes)
{
    const std::vector<VhHarmonicsResult> tones;
    const std::vector<VhThdSweepResult> thd;
    const std::vector<VhImdResult> imd;
    const std::vector<VhImpulseResult> sweeps;
    struct Case
    {
        VhDistortionKind kind;
        juce::String xTitle, yTitle;
        double xMin, xMax, yMin, yMax;
    };
    // 24000 Hz is half the 48 kHz rate. The exponential sweep ends at 12000 Hz, above which even a
    // second harmonic would lie past 24000 Hz. The last row casts a number that is no named kind
    // and must get the same axes as the first.
    const Case cases[] = {
        { VhDistortionKind::singleTone, "Hz", "dB re fundamental", 20, 24000, -160, 6 },
        { VhDistortionKind::thdAgainstFrequency, "Hz", "THD (dB re fundamental)", 20, 20000, -160, 0 }, // 0.45 x 48 kHz is above 20 kHz
        { VhDistortionKind::thdAgainstLevel, "in (dBFS)", "THD (dB re fundamental)", -60, 0, -160, 0 },
        { VhDistortionKind::imdSmpte, "Hz", "dB re fundamental", 20, 24000, -160, 6 },
        { VhDistortionKind::imdCcif, "Hz", "dB re fundamental", 20, 24000, -160, 6 },
        { VhDistortionKind::exponentialSweep, "Hz", "THD + H2..H5 (dB re fundamental)", 20, 12000, -160, 0 },
        { VhDistortionKind::map2d, "s into the sweep", "Hz", 0, 5, 0, 24000 },
        { static_cast<VhDistortionKind> (9), "Hz", "dB re fundamental", 20, 24000, -160, 6 }, // out of range: the steady tone
    };
    for (const auto& c : cases)
    {
        const auto model = distortionChart ({ .kind = c.kind, .tones = &tones, .thdSweeps = &thd,
                                              .intermodulation = &imd, .sweeps = &sweeps });
        // Adds the kind's number to any failure below, since all cases share the same
        // expectations.
        SCOPED_TRACE (static_cast<int> (c.kind));
        EXPECT_EQ (model.xAxis.title, c.xTitle);
        EXPECT_EQ (model.yAxis.title, c.yTitle);
        EXPECT_DOUBLE_EQ (model.xAxis.min, c.xMin);
        EXPECT_DOUBLE_EQ (model.xAxis.max, c.xMax);
        EXPECT_DOUBLE_EQ (model.yAxis.min, c.yMin);
        EXPECT_DOUBLE_EQ (model.yAxis.max, c.yMax);
        // Level and time are the linear axes: one runs from -60 to 0 and the other starts at 0,
        // and a logarithm has no place for zero or negative values. The frequency axes start at 20
        // Hz for the same reason.
        EXPECT_EQ (model.xAxis.log, c.kind != VhDistortionKind::thdAgainstLevel && c.kind != VhDistortionKind::map2d);
        EXPECT_TRUE (model.traces.empty());
        EXPECT_FALSE (isValidGrid (model.grid));
    }
}

TEST (DistortionCharts, TheSweepMapIsAHeatGridOnKiloTicks)
{
    VhSweepResult map;
    // Four frames of three rows need exactly the twelve cells listed below; the two sizes and the
    // list have to be changed together.
    map.frames = 4;
    map.rows = 3;
    map.db = { -90, -80, -70, -60, -50, -40, -30, -20, -10, -5, -3, -1.5f };
    // The colour range follows from this value: -1.5 rounds up to a ceiling of 0, and the heat
    // range of 100 dB below it gives the floor of -100.
    map.maxDb = -1.5f;
    map.seconds = 2.5;
    map.lowHz = 10.0;
    map.highHz = 24000.0;

    // The 5 s asked for here differ from the map's own 2.5 s on purpose, so the axis check below
    // shows which of the two wins once a map is present.
    const auto model = distortionChart ({ .kind = VhDistortionKind::map2d, .mapSeconds = 5.0, .heatRangeDb = 100.0, .shownMap = &map });
    ASSERT_TRUE (isValidGrid (model.grid));
    EXPECT_EQ (model.grid.cells, map.db);
    EXPECT_FLOAT_EQ (model.grid.ceiling, 0.0f) << "the loudest cell rounded up to a multiple of 10";
    EXPECT_FLOAT_EQ (model.grid.floor, -100.0f);
    EXPECT_DOUBLE_EQ (model.grid.y0, 10.0);
    EXPECT_DOUBLE_EQ (model.xAxis.max, 2.5) << "the map's own length";
    EXPECT_TRUE (model.traces.empty());

    // Steps of 2000 Hz from 0 to 24000 make 24000 / 2000 + 1 = 13 ticks.
    ASSERT_EQ (model.yAxis.ticks.size(), 13u) << "0, 2k .. 24k";
    EXPECT_EQ (model.yAxis.ticks.front().label, "0");
    EXPECT_EQ (model.yAxis.ticks[1].label, "2k");
    EXPECT_DOUBLE_EQ (model.yAxis.ticks.back().value, 24000.0);
}

// In the mirror view slot A keeps the upper half, 0 to -160, and slot B is drawn at -320 minus its
// level: its 0 dB peak lands on -320 and a level of -158 on -162. Both floors are set to -170,
// below the range, so they must be held at -158. Without that limit A would reach -170 and B -150,
// and each would cross the middle line into the other's half.
TEST (DistortionCharts, MirrorClampsAndTurnsTheLowerSlotUpsideDown)
{
    const std::vector<VhHarmonicsResult> tones { harmonicsWithFloor (0, -170.0f), harmonicsWithFloor (1, -170.0f) };
    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .spectrumView = VhToneSpectrumView::mirrorAB, .tones = &tones });

    EXPECT_EQ (model.yAxis.title, "dB re fundamental (A up / B down)");
    EXPECT_DOUBLE_EQ (model.yAxis.min, -320.0);
    EXPECT_DOUBLE_EQ (model.yAxis.max, 0.0);
    // Nine ticks 40 dB apart span the 320 dB. Labels below the middle count back towards 0 because
    // they give B's level, not the plotted value, and the middle one carries an equals sign as the
    // limit of both halves.
    juce::StringArray labels;
    for (const auto& tick : model.yAxis.ticks)
        labels.add (tick.label);
    EXPECT_EQ (labels.joinIntoString (" "), "0 -40 -80 -120 =-160 -120 -80 -40 0");

    const auto* a = testsupport::traceLabelled (model, "A  Alpha");
    const auto* b = testsupport::traceLabelled (model, "B  Beta");
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (levelSpan (*a), std::make_pair (-158.0, 0.0)) << "a -170 dB floor is drawn at -158";
    EXPECT_EQ (levelSpan (*b), std::make_pair (-320.0, -162.0)) << "and below the middle line at -162";
    // The shading between two spectra belongs to the normal view; -1 means that a trace has no
    // other trace to fill to.
    EXPECT_FALSE (a->fillUnder);
    EXPECT_EQ (a->fillTo, -1);
}

// A mirror needs two spectra. With one, the request falls back to the normal title and shading
// instead of leaving half the chart empty.
TEST (DistortionCharts, MirrorOfOneSpectrumIsTheNormalView)
{
    const std::vector<VhHarmonicsResult> tones { harmonicsWithFloor (0, -130.0f) };
    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .spectrumView = VhToneSpectrumView::mirrorAB, .tones = &tones });
    EXPECT_EQ (model.yAxis.title, "dB re fundamental");
    ASSERT_EQ (model.traces.size(), 1u);
    EXPECT_TRUE (model.traces[0].fillUnder) << "one spectrum alone is shaded";
}

TEST (DistortionCharts, TwoSpectraShadeTheSpaceBetweenThemThreeDoNot)
{
    // B has the higher floor, -120 against -130, so it has to come first in the trace list
    // although it is second in the input.
    const std::vector<VhHarmonicsResult> two { harmonicsWithFloor (0, -130.0f), harmonicsWithFloor (1, -120.0f) };
    const auto pair = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &two });
    ASSERT_EQ (pair.traces.size(), 2u);
    EXPECT_EQ (pair.traces[0].label, "B  Beta") << "the noisier spectrum first, the cleanest on top";
    // The fill target is an index into the trace list, here the cleaner spectrum at position 1. It
    // depends on the drawing order, so sorting the traces after the targets are set would shade
    // the wrong pair.
    EXPECT_EQ (pair.traces[0].fillTo, 1);
    EXPECT_FALSE (pair.traces[0].fillUnder);

    // Two channels of slot 0 and one of slot 1. With both channels present the labels gain an L or
    // R after the slot letter, which the pair above does without.
    const std::vector<VhHarmonicsResult> three { harmonicsWithFloor (0, -170.0f, "left"), harmonicsWithFloor (0, -125.0f, "right"), harmonicsWithFloor (1, -120.0f) };
    const auto trio = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &three });
    ASSERT_EQ (trio.traces.size(), 3u);
    for (const auto& trace : trio.traces)
    {
        EXPECT_EQ (trace.fillTo, -1);
        EXPECT_FALSE (trace.fillUnder);
    }
    ASSERT_NE (testsupport::traceLabelled (trio, "A R  Alpha"), nullptr);
    // Both channels of a slot share a base colour, and the right one is drawn at 0.7 of its
    // brightness. This keeps the slot recognisable and the two traces apart.
    EXPECT_EQ (testsupport::traceLabelled (trio, "A R  Alpha")->colour, traceColourPair (4, 0).withMultipliedBrightness (0.7f).getARGB());
    EXPECT_EQ (testsupport::traceLabelled (trio, "A L  Alpha")->colour, traceColourPair (4, 0).getARGB());
    EXPECT_DOUBLE_EQ (trio.yAxis.min, -180.0) << "a floor below -160 lowers the axis to the 20 dB step under it";
    EXPECT_DOUBLE_EQ (pair.yAxis.min, -160.0) << "floors above -160 leave the axis alone";
}

TEST (DistortionCharts, SpursOnlyLeavesOutTheHarmonicsAndTheirSkirts)
{
    auto t = harmonicsWithFloor (0, -150.0f);
    // Twenty multiples of 1000 Hz, the fundamental included, get seven bins each at -60 dB, from
    // 18 bins below to 18 above. One of them let through would fail the distance check, and would
    // also lift the top of the axis: -60 + 12 = -48 goes up to -40, not -80.
    for (int k = 1; k <= 20; ++k)
        for (int d = -18; d <= 18; d += 6)
            t.spectrumDb[(size_t) (1000 * k + d)] = -60.0f; // harmonics with skirts inside 20 bins
    t.spectrumDb[2500] = -95.0f;                           // a spur between the harmonics
    const std::vector<VhHarmonicsResult> tones { t };

    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .spectrumView = VhToneSpectrumView::spursOnly, .tones = &tones });
    EXPECT_EQ (model.yAxis.title, "spurs only (dB re fundamental)");
    ASSERT_EQ (model.traces.size(), 1u);
    EXPECT_EQ (model.traces[0].label, "A  Alpha spurs");
    EXPECT_FALSE (model.traces[0].fillUnder);
    EXPECT_TRUE (model.markers.empty()) << "no harmonic markers in the spurs view";

    bool spurSeen = false;
    for (const auto& [hz, level] : model.traces[0].points)
    {
        const auto bin = (int) std::lround (hz);
        // Bins below 500 would round to multiple 0 and be measured from 0 Hz, which is no
        // harmonic, so they are compared with the fundamental instead. The check also covers the
        // multiples from 21 to 24, which hold nothing but floor: the gaps follow the harmonic
        // positions, not the levels found there.
        const auto multiple = std::max (1, (int) std::lround (bin / 1000.0));
        EXPECT_GT (std::abs (bin - 1000 * multiple), 20) << hz;
        // An exact comparison works because -95 has an exact float and double form. It also
        // demands that the spur's own bin reaches the trace unaltered.
        spurSeen = spurSeen || (bin == 2500 && level == -95.0);
    }
    EXPECT_TRUE (spurSeen);
    // The range hugs the spurs: up to -95 + 12 on the 20 dB grid, down to the floor's step.
    EXPECT_DOUBLE_EQ (model.yAxis.max, -80.0);
    EXPECT_DOUBLE_EQ (model.yAxis.min, -160.0);
}

TEST (DistortionCharts, HarmonicMarkersStopAtTheSpectrumsEndAndSkipQuietOnes)
{
    auto t = harmonicsWithFloor (0, -150.0f);
    t.spectrumDb.resize (5500); // H2 .. H5 fit, H6 does not
    t.spectrumDb[2000] = -40.0f;
    t.spectrumDb[3000] = -145.0f; // too quiet for a marker
    t.spectrumDb[4000] = -70.0f;
    t.spectrumDb[5000] = -80.0f;
    // Slot 1 has one harmonic, at the same place as one of slot 0, so a name given twice at 2000
    // Hz would show up.
    auto second = harmonicsWithFloor (1, -150.0f);
    second.spectrumDb[2000] = -50.0f;
    const std::vector<VhHarmonicsResult> tones { t, second };

    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &tones });
    juce::StringArray labels;
    // Keeps the markers with a name, and those at 2000 Hz with or without one, so that B's
    // nameless H2 marker is seen next to A's.
    for (const auto& m : model.markers)
        if (std::abs (m.x - 2000.0) < 1 || m.label.isNotEmpty())
            labels.add (m.label + "@" + juce::String (juce::roundToInt (m.x)));
    // Both spectra share a floor, so the list order stands: A first with labels, B unlabelled.
    EXPECT_EQ (labels.joinIntoString (" "), "H2@2000 H4@4000 H5@5000 @2000");

    // A harmonic that does not pass the height the noise around it sets is no marker.
    auto noisy = t;
    // The four entries stand for H2 to H5, each the level its harmonic must pass. H2 at -40 and H5
    // at -80 pass their -100, H3 at -145 does not, and H4 at -70 fails its raised -60. Before this
    // list was set, H4 did get a marker.
    noisy.harmonicLineDb = { -100.0, -100.0, -60.0, -100.0 };
    const std::vector<VhHarmonicsResult> noisyTones { noisy };
    juce::StringArray noisyLabels;
    for (const auto& m : distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &noisyTones }).markers)
        noisyLabels.add (m.label);
    EXPECT_EQ (noisyLabels.joinIntoString (" "), "H2 H5");

    // Each harmonic carries its name once: on the first spectrum that marks it, whichever that is.
    // A spectrum whose harmonics all lie in its noise leaves the names to the next one.
    auto buried = t;
    // A limit of 0 dB is above all the harmonics set in this spectrum, so it yields no marker
    // while its trace remains in the chart.
    buried.harmonicLineDb = { 0.0, 0.0, 0.0, 0.0 };
    struct Order { const char* what; std::vector<VhHarmonicsResult> tones; const char* marks; };
    // In the first order the buried spectrum must not use up the name H2, which goes to the second
    // spectrum. In the second order the first spectrum takes the name, and the marker of the other
    // at 2000 Hz stays without one.
    const Order orders[] {
        { "harmonics in the noise first", { buried, second }, "H2@2000" },
        { "H2 and H5 clear first", { noisy, second }, "H2@2000 H5@5000 @2000" },
    };
    for (const auto& order : orders)
    {
        juce::StringArray marks;
        for (const auto& m : distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &order.tones }).markers)
            marks.add (m.label + "@" + juce::String (juce::roundToInt (m.x)));
        EXPECT_EQ (marks.joinIntoString (" "), order.marks) << order.what;
    }
}

TEST (DistortionCharts, ARealSpurIsMarkedInRed)
{
    // Slot 1 is what puts the B into the marker's label.
    auto t = harmonicsWithFloor (1, -150.0f);
    t.spectrumDb[3333] = -100.0f;
    t.worstSpurBin = 3333;
    t.worstSpurDb = -100.0;
    // Agrees with the spectrum: -100 is 50 dB above the floor of -150. The bin, the level and this
    // distance are set by hand because no analyzer runs here, and they must match the raised bin.
    t.spurAboveLocalFloorDb = 50.0;
    const std::vector<VhHarmonicsResult> tones { t };
    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &tones });
    const auto spur = std::find_if (model.markers.begin(), model.markers.end(), [] (const auto& m) { return m.label == "SPUR B"; });
    ASSERT_NE (spur, model.markers.end());
    EXPECT_TRUE (spur->alert);
    EXPECT_DOUBLE_EQ (spur->x, 3333.0);
    EXPECT_DOUBLE_EQ (spur->y, -100.0);
}

TEST (DistortionCharts, AHiddenSlotHasNoTrace)
{
    const std::vector<VhHarmonicsResult> tones { harmonicsWithFloor (0, -130.0f), harmonicsWithFloor (1, -120.0f) };
    // B is the noisier spectrum and would be drawn first, so the single trace left must be A's own
    // and not just whichever comes first.
    const VhChartFeedContext onlyA { .sampleRate = 48000.0, .isSlotShown = [] (int slot) { return slot == 0; } };
    const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &tones }, onlyA);
    ASSERT_EQ (model.traces.size(), 1u);
    EXPECT_EQ (model.traces[0].label, "A  Alpha");
}

TEST (DistortionCharts, ThdSweepsOfTheOtherKindAreLeftOut)
{
    VhThdSweepResult byFrequency, byLevel;
    byFrequency.pluginName = byLevel.pluginName = "Alpha";
    byFrequency.axis = { 100, 1000, 10000 };
    // The NaN stands for a point without a reading. It must cost the THD trace one point, while
    // THD+N and the spurs keep theirs at the same frequency.
    byFrequency.thdDb = { -60, -62, std::numeric_limits<float>::quiet_NaN() };
    byFrequency.thdnDb = { -55, -57, -58 };
    byFrequency.worstSpurDb = { -90, -91, -92 };
    // One list each for H2, H3, H4 and H5, in that order. The empty one is H4, so H5 moves up to
    // the third trace.
    byFrequency.harmonicDb = { { { -61, -63, -64 }, { -70, -71, -72 }, {}, { -80, -81, -82 } } };
    // Copied after the fields are filled, so the two sweeps differ in nothing but the flag set
    // next. If the chart ignored that flag, twice as many traces would appear.
    byLevel = byFrequency;
    byLevel.againstLevel = true;
    const std::vector<VhThdSweepResult> sweeps { byLevel, byFrequency };

    const auto totals = distortionChart ({ .kind = VhDistortionKind::thdAgainstFrequency, .thdSweeps = &sweeps });
    ASSERT_EQ (totals.traces.size(), 3u);
    EXPECT_EQ (totals.traces[0].label, "A THD+N");
    EXPECT_EQ (totals.traces[1].label, "A ALIAS");
    EXPECT_EQ (totals.traces[2].label, "A  Alpha");
    EXPECT_EQ (totals.traces[2].points.size(), 2u) << "the point without a reading is left out";

    const auto harmonics = distortionChart ({ .kind = VhDistortionKind::thdAgainstLevel, .harmonicLines = true, .thdSweeps = &sweeps });
    ASSERT_EQ (harmonics.traces.size(), 3u) << "H4 has no list of its own";
    EXPECT_EQ (harmonics.traces[0].label, "A H2");
    EXPECT_EQ (harmonics.traces[2].label, "A H5");
    EXPECT_EQ (harmonics.yAxis.title, "H2..H5 (dB re fundamental)");
}

TEST (DistortionCharts, TheSweepsWorstPointsAreTheMarkersTheirReadoutsRing)
{
    // Each point's largest spur against the level it must pass to stand clear of the noise around
    // it: the loudest, -20 dB at 10 kHz, lies under its -10 dB, so the worst spur that stands clear
    // is -40 dB at 1 kHz. The THD likewise: -10 dB at 10 kHz lies under the 0 dB its harmonics had
    // to pass there, so the worst THD read is -30 dB at 1 kHz. With every point in the noise there
    // is nothing to mark. THD+N is no THD: its readout rings neither marker.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    VhThdSweepResult sweep;
    sweep.slot = 1;
    sweep.pluginName = "Beta";
    sweep.axis = { 100, 1000, 10000 };
    sweep.thdDb = sweep.thdnDb = { -60, -30, -10 };
    // A limit of NaN holds nothing back: the readings at 100 and 1000 Hz count, and only the one
    // at 10 kHz is tested, where -10 fails against 0.
    sweep.thdNoiseLimitDb = { nan, nan, 0 };
    sweep.worstSpurDb = { -90, -40, -20 };
    sweep.spurLineDb = { -100, -50, -10 };
    auto buried = sweep;
    // Now each spur is below its line: -90 under -80, -40 under -30 and -20 under -10. The THD
    // limits of 0 dB do the same to all three THD readings.
    buried.spurLineDb = { -80, -30, -10 };
    buried.thdNoiseLimitDb = { 0, 0, 0 };
    struct Case { const char* what; const char* readout; VhThdSweepResult sweep; bool harmonicLines; const char* ringed; };
    // Each readout is tried with totals and with harmonic lines, because the markers have to be
    // there even when the chart draws H2 to H5 instead of the trace they were read from.
    const Case cases[] {
        { "totals", "WORST ALIAS", sweep, false, "SPUR B@1000=-40" },
        { "harmonic lines", "WORST ALIAS", sweep, true, "SPUR B@1000=-40" },
        { "every spur in the noise", "WORST ALIAS", buried, false, "" },
        { "totals", "WORST THD", sweep, false, "THD B@1000=-30" },
        { "harmonic lines", "WORST THD", sweep, true, "THD B@1000=-30" },
        { "every THD in the noise", "WORST THD", buried, false, "" },
        { "totals", "WORST THD+N", sweep, false, "" },
    };
    for (const auto& c : cases)
    {
        const std::vector<VhThdSweepResult> sweeps { c.sweep };
        auto model = distortionChart ({ .kind = VhDistortionKind::thdAgainstFrequency, .harmonicLines = c.harmonicLines, .thdSweeps = &sweeps });
        // Changes the markers already in the model, so it has to come after the chart is added;
        // the model is not const for that reason.
        ringMarkersFor (model, c.readout);
        juce::StringArray ringed;
        for (const auto& m : model.markers)
            if (m.ring)
                ringed.add (m.label + "@" + juce::String (juce::roundToInt (m.x)) + "=" + juce::String (juce::roundToInt (m.y)));
        EXPECT_EQ (ringed.joinIntoString (" "), c.ringed) << c.readout << ", " << c.what;
    }
}

TEST (DistortionCharts, CcifMarksTheTonesAndTheirProducts)
{
    VhImdResult r;
    r.standard = "CCIF";
    r.pluginName = "Alpha";
    // Tones of 19 and 20 kHz fix where the products fall: the difference at 20000 - 19000 = 1000
    // Hz, and the third-order pair at 2 x 19000 - 20000 = 18000 and 2 x 20000 - 19000 = 21000 Hz.
    r.firstToneHz = 19000.0;
    r.secondToneHz = 20000.0;
    r.binHz = 1.0;
    r.spectrumDb.assign (24001, -170.0f);
    r.spectrumDb[19000] = r.spectrumDb[20000] = 0.0f;
    r.spectrumDb[1000] = -80.0f;  // D2
    r.spectrumDb[18000] = -90.0f; // D3 below
    r.spectrumDb[21000] = -95.0f; // D3 above
    // Each product stands clear of the noise around it where its bin passes its line.
    r.products = { { 1000, -158.0 }, { 18000, -158.0 }, { 21000, -158.0 } };
    // The same result twice: both copies must get their markers, but the names appear on the first
    // alone, which explains the bare entries in the expected text.
    const std::vector<VhImdResult> results { r, r };

    const auto model = distortionChart ({ .kind = VhDistortionKind::imdCcif, .intermodulation = &results });
    ASSERT_EQ (model.traces.size(), 2u);
    EXPECT_FALSE (model.traces[0].fillUnder) << "two results: no shading";
    juce::StringArray marks;
    // An exclamation mark stands for the alert flag. The products carry it and the two test tones
    // do not.
    for (const auto& m : model.markers)
        marks.add (m.label + (m.alert ? "!" : "") + "@" + juce::String (juce::roundToInt (m.x)) + "=" + juce::String (juce::roundToInt (m.y)));
    EXPECT_EQ (marks.joinIntoString (" "),
               "F1@19000=0 F2@20000=0 D2!@1000=-80 D3!@18000=-90 D3!@21000=-95 "
               "@19000=0 @20000=0 !@1000=-80 !@18000=-90 !@21000=-95");

    const auto smpte = distortionChart ({ .kind = VhDistortionKind::imdSmpte, .intermodulation = &results });
    EXPECT_TRUE (smpte.traces.empty()) << "CCIF results are not drawn on the SMPTE chart";

    // A product in the noise around it, or one under the tones' floor of -140 dB, is no product
    // to mark: the noise there would be marked as intermodulation.
    auto noisy = r;
    // Three ways to fail: D2 at -80 is under its line of -70, the upper D3 at -95 is just under
    // -94, and the lower D3 passes its line of -158 but, at -141, is below the -140 limit.
    noisy.products = { { 1000, -70.0 }, { 18000, -158.0 }, { 21000, -94.0 } };
    noisy.spectrumDb[18000] = -141.0f;
    const std::vector<VhImdResult> inNoise { noisy };
    marks.clear();
    for (const auto& m : distortionChart ({ .kind = VhDistortionKind::imdCcif, .intermodulation = &inNoise }).markers)
        marks.add (m.label + "@" + juce::String (juce::roundToInt (m.x)));
    EXPECT_EQ (marks.joinIntoString (" "), "F1@19000 F2@20000");

    // Each drawn product carries its name once: on the first result that marks it, whichever
    // that is. A result whose products all lie in its noise leaves the names to the next one.
    auto onlyD2 = r;
    // D2 at -80 still passes -158, while -90 and -95 both stay under the new -80 lines.
    onlyD2.products = { { 1000, -158.0 }, { 18000, -80.0 }, { 21000, -80.0 } };
    struct Order { const char* what; std::vector<VhImdResult> results; const char* marks; };
    // Markers come result by result, tones before products. The tones are named on the first
    // result in both orders; a product's name moves to the second result where the first did not
    // mark it. The two D3 products count separately, so that name may appear twice.
    const Order orders[] {
        { "products in the noise first", { noisy, r },
          "F1@19000 F2@20000 @19000 @20000 D2@1000 D3@18000 D3@21000" },
        { "only D2 clear first", { onlyD2, r },
          "F1@19000 F2@20000 D2@1000 @19000 @20000 @1000 D3@18000 D3@21000" },
    };
    for (const auto& order : orders)
    {
        marks.clear();
        for (const auto& m : distortionChart ({ .kind = VhDistortionKind::imdCcif, .intermodulation = &order.results }).markers)
            marks.add (m.label + "@" + juce::String (juce::roundToInt (m.x)));
        EXPECT_EQ (marks.joinIntoString (" "), order.marks) << order.what;
    }
}

TEST (DistortionCharts, OneSweepKernelsShiftByTheTestLevel)
{
    VhImpulseResult r;
    r.pluginName = "Alpha";
    r.levelDbfs = -10.0;
    r.modelFrequencies = { 100, 1000 };
    // All five branches are flat at 0 dB, one value per model frequency, so any other level in the
    // traces comes from the shift alone.
    for (auto& branch : r.modelResponseDb)
        branch = { 0.0f, 0.0f };
    const std::vector<VhImpulseResult> sweeps { r };

    const auto atLevel = distortionChart ({ .kind = VhDistortionKind::exponentialSweep, .sweepKernels = true, .kernelsAtLevel = true, .sweeps = &sweeps });
    EXPECT_EQ (atLevel.yAxis.title, "|G1..G5| at test level (dB)");
    ASSERT_EQ (atLevel.traces.size(), 5u);
    for (size_t l = 0; l < 5; ++l)
    {
        EXPECT_EQ (atLevel.traces[l].label, "A G" + juce::String (l + 1));
        // The kernel at index l belongs to the power l + 1 of the input, so relative to the linear
        // one it changes by l times the test level: at -10 dBFS G1 stays at 0 dB, G3 goes to -20
        // and G5 to -40.
        EXPECT_DOUBLE_EQ (atLevel.traces[l].points[0].second, -10.0 * (double) l);
        EXPECT_EQ (atLevel.traces[l].glow, l == 0);
    }
    const auto absolute = distortionChart ({ .kind = VhDistortionKind::exponentialSweep, .sweepKernels = true, .sweeps = &sweeps });
    EXPECT_EQ (absolute.yAxis.title, "|G1..G5| (dB, x in full scale)");
    EXPECT_DOUBLE_EQ (absolute.traces[4].points[0].second, 0.0);
    // The kernel view reaches 20 kHz, unlike the harmonics view of the same sweep, which ends at
    // 12 kHz.
    EXPECT_DOUBLE_EQ (absolute.xAxis.max, 20000.0);
}

TEST (DistortionCharts, MeasuredHarmonicsAreMarkedOnlyWhereTheyStandClear)
{
    // y = x + 0.1 x^2 at A = 0.5 (-6 dBFS): H2 = 0.1 A^2 / 2 = 0.0125 against the fundamental 0.5,
    // 20 log10 (0.025) = -32.04 dB, at twice the tone, and no other harmonic. White noise of
    // -110 dBFS adds none: every harmonic bin holds noise alone, and none is marked.
    struct Case { const char* mode; const char* setting; const char* value; const char* marked; };
    const Case cases[] { { "Polynomial", "A2", "0.1", "H2" }, { "Noise", "Noise Level", "-110", "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // A new manager for each case, so no setting of the polynomial run is left when the noise
        // run starts. The slot below is a reference into it and must not outlive it.
        VhSlotManager manager;
        auto& slot = *manager.getSlot (0);
        slot.prepare (48000.0, 512);
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", c.mode));
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), c.setting, c.value));

        VhHarmonicsAnalyzer::Params params;
        params.checkAliasing = false;
        const std::vector<VhHarmonicsResult> tones { VhHarmonicsAnalyzer::run (slot, params, nullptr, {}) };
        ASSERT_TRUE (tones[0].error.isEmpty()) << tones[0].error;

        const auto model = distortionChart ({ .kind = VhDistortionKind::singleTone, .tones = &tones });
        juce::StringArray marked;
        // Takes in the labels of all markers, not just those of harmonics, so a spur marked by
        // mistake would fail the comparison as well.
        for (const auto& m : model.markers)
            marked.add (m.label);
        EXPECT_EQ (marked.joinIntoString (" "), c.marked);
        const auto h2 = std::find_if (model.markers.begin(), model.markers.end(), [] (const auto& m) { return m.label == "H2"; });
        // The noise case ends here, since it has no H2 whose position and level could be checked.
        if (h2 == model.markers.end())
            continue;
        // One bin of tolerance, because a measured tone need not lie at exactly 1000 Hz.
        EXPECT_NEAR (h2->x, 2000.0, tones[0].binHz);
        EXPECT_NEAR (h2->y, 20.0 * std::log10 (0.025), 0.3);
        EXPECT_FALSE (h2->alert);
    }
}
