/*
 * Checks the texts made from a curve result, with no plug-in and no measurement: the report, the
 * seven-row listing and the CSV. The tests start from one small hand-made result, change the
 * fields in question and compare the output with exact strings. Optional report lines depend on
 * fields that the small result leaves at their defaults, so a new default in VhCurveResult can add
 * or drop lines here. Sign, rounding and column width are part of what is compared.
 */
#include "bench/VhCurveCsv.h"
#include "bench/VhCurveReport.h"
#include "support/ReportLines.h"

#include <gtest/gtest.h>
#include <limits>

#include <functional>

namespace
{
// Three points: 20 Hz (below the judged band), 1 kHz and 10 kHz.
VhCurveResult smallResult()
{
    VhCurveResult r;
    r.pluginName = "Probe";
    // The judged band runs from 50 Hz to 0.4 of the rate, which is 19200 Hz at 48 kHz. The 20 Hz
    // point lies outside it, so its -30 dB and 80 degrees must not show up in the in-band lines.
    r.hz = { 20.0f, 1000.0f, 10000.0f };
    r.db = { -30.0f, 0.5f, -1.25f };
    // These have more decimals than the report prints: -10.04 becomes -10.0 and 12.36 becomes
    // 12.4. The latency of 64.04 and the CPU time of 12.345 below test rounding in the same way.
    r.deg = { 80.0f, -10.04f, 12.36f };
    r.shown = { -30.0f, 0.5f, -1.25f };
    r.gainAt1kDb = 0.5;
    r.reportedLatency = 64;
    r.measuredLatency = 64.04;
    r.cpuNsPerSample = 12.345;
    return r;
}

// The rate is fixed here because it is not part of the result, yet it sets the upper end of the
// judged band and appears in the level line.
juce::StringArray curveReportLines (const VhCurveResult& r)
{
    return reportlines::split (curveReportText (r, "VST3", 48000.0));
}
} // namespace

TEST (CurveReport, MinimalRunPrintsOnlyTheAlwaysLines)
{
    // Compared as a whole list, so the order of the lines counts, and an optional line that
    // appears without its reading fails the test.
    const juce::StringArray expected {
        "plugin:        Probe (VST3)",
        "channel:       left",
        "level:         -12 dBFS @ 48000 Hz",
        "gain @ 1 kHz:  0.50 dB",
        "in-band mag:   -1.25 .. 0.50 dB",
        "in-band phase: -10.0 .. 12.4 deg",
        "latency:       reported 64 smp, measured 64.0 smp",
        "CPU:           12.3 ns/smp (median)",
        "polarity:      normal",
        "floor:         not measured (sweep-only run) - treat anything below ~-70 dB as unresolved",
    };
    EXPECT_EQ (curveReportLines (smallResult()), expected);
}

TEST (CurveReport, ReadingsThatRoundToZeroPrintWithoutASign)
{
    // A wire's curve: every reading a rounding step below zero.
    auto wire = smallResult();
    // Plain formatting would print these as -0.00. The shown values stay as they were, so the
    // expected 0.00 .. 0.00 also proves that the in-band line reads db and not shown.
    wire.db = { -1.0e-7f, -1.0e-7f, -2.0e-7f };
    wire.deg = { -0.01f, -0.02f, -0.04f };
    wire.gainAt1kDb = -1.0e-7;
    wire.measuredLatency = -1.0e-6;
    const auto lines = curveReportLines (wire);
    EXPECT_TRUE (lines.contains ("gain @ 1 kHz:  0.00 dB"));
    EXPECT_TRUE (lines.contains ("in-band mag:   0.00 .. 0.00 dB"));
    EXPECT_TRUE (lines.contains ("in-band phase: 0.0 .. 0.0 deg"));
    EXPECT_TRUE (lines.contains ("latency:       reported 64 smp, measured 0.0 smp"));
    // Catches a signed zero in the other lines too, at one decimal or more.
    for (const auto& line : lines)
        EXPECT_FALSE (line.contains ("-0.0")) << line;

}

TEST (CurveReport, OptionalLinesAtTheirThresholds)
{
    struct Case
    {
        const char* name;
        // Alters a fresh small result, so a case names just the fields it is about.
        std::function<void (VhCurveResult&)> change;
        juce::String label;
        juce::String expected; // empty: no such line
    };
    // Pairs of cases sit on both sides of a limit. L/R of 0.20 dB is still "same" and 0.21 is not;
    // adaptivity of 2.0 dB still counts as independent. The group delay is compared before
    // rounding: 16.4 gets its note although it prints as 16, while exactly 16 gets none. A reading
    // of -998 means not measured, for the music check and the floor alike. A missing direct path
    // overrides both the inverted flag and a measured delay of 825 samples.
    const Case cases[] = {
        { "L/R of exactly 0.2 is the same", [] (auto& r) { r.leftRightDb = 0.2; }, "L/R check:", "L/R check:     0.20 dB  (same)" },
        { "L/R of 0.21 differs", [] (auto& r) { r.leftRightDb = 0.21; }, "L/R check:", "L/R check:     0.21 dB  LEFT AND RIGHT DIFFER" },
        { "group delay of 16 has no note", [] (auto& r) { r.groupDelaySpread = 16.0; }, "latency:",
          "latency:       reported 64 smp, measured 64.0 smp" },
        { "group delay of 16.4 rounds to 16", [] (auto& r) { r.groupDelaySpread = 16.4; }, "latency:",
          "latency:       reported 64 smp, measured 64.0 smp  (group delay: lows trail highs by ~16 smp - phase character, not PDC)" },
        { "music check of -998 is not printed", [] (auto& r) { r.musicDifferenceDb = -998.0; }, "music check:", "" },
        { "music check under the bar", [] (auto& r) { r.musicDifferenceDb = -45.0; }, "music check:",
          "music check:   -45.0 dB re signal, beyond the curve  (same)" },
        { "music check over the bar", [] (auto& r) { r.musicDifferenceDb = -39.0; }, "music check:",
          "music check:   -39.0 dB re signal, beyond the curve  REACTS TO MUSIC-LIKE AUDIO" },
        { "floor of -998 is not measured", [] (auto& r) { r.floorDb = -998.0; }, "floor:",
          "floor:         not measured (sweep-only run) - treat anything below ~-70 dB as unresolved" },
        { "measured floor", [] (auto& r) { r.floorDb = -92.34; r.floorClampCount = 1; }, "floor:",
          "floor:         -92.3 dB re excitation - the instrument's own floor on this run (1 of 3 points sat below it and are reported AS the floor, not as a number)" },
        { "inverted", [] (auto& r) { r.inverted = true; }, "polarity:", "polarity:      INVERTED (!)" },
        { "no direct path", [] (auto& r) { r.inverted = r.noDirectPath = true; }, "polarity:", "polarity:      not judged (no direct path)" },
        { "no direct path has no delay to time", [] (auto& r) { r.noDirectPath = true; r.measuredLatency = 825.0; }, "latency:",
          "latency:       reported 64 smp, not measured (no direct path)" },
        { "phase character", [] (auto& r) { r.phaseCharacter = "minimum"; r.phaseDevLinearDeg = 40.04; r.phaseDevMinPhaseDeg = 0.26; },
          "phase:", "phase:         minimum phase (dev vs flat 40.0 deg, vs min-phase 0.3 deg)" },
        { "repeatable", [] (auto& r) { r.repeatabilityDb = 0.00012; }, "repeatability:", "repeatability: 0.0001 dB  (repeatable)" },
        { "time-variant", [] (auto& r) { r.repeatabilityDb = 1.5; r.timeVariant = true; }, "repeatability:",
          "repeatability: 1.5000 dB  TIME-VARIANT - H(f) is not a trustworthy linear response" },
        { "offline check that holds", [] (auto& r) { r.offlineLevelDb = 0.0; r.offlineLatency = 64; r.offlineDifferenceDb = -120.0; },
          "offline check:", "offline check: 0.00 dB, latency 64 smp, difference -120.0 dB re signal  (same)" },
        { "offline latency differs", [] (auto& r) { r.offlineLevelDb = 0.0; r.offlineLatency = 0; r.offlineDifferenceDb = -120.0; },
          "offline check:", "offline check: 0.00 dB, latency 0 smp, difference -120.0 dB re signal  A BOUNCE DIFFERS FROM REAL TIME" },
        { "level check holds", [] (auto& r) { r.levelDependenceDb = 0.05; r.levelCheckDb = 0.0; }, "level check:",
          "level check:   0.05 dB at 0 dBFS  (holds)" },
        { "level-dependent", [] (auto& r) { r.levelDependenceDb = 3.0; r.levelCheckDb = -18.0; }, "level check:",
          "level check:   3.00 dB at -18 dBFS  LEVEL-DEPENDENT - this curve is one level only" },
        { "adaptive", [] (auto& r) { r.adaptivityDb = 2.5; }, "adaptivity:",
          "adaptivity:    2.50 dB sweep-vs-multitone  SIGNAL-ADAPTIVE - curve depends on the program (multitone snapshot shown)" },
        { "stimulus-independent", [] (auto& r) { r.adaptivityDb = 2.0; }, "adaptivity:",
          "adaptivity:    2.00 dB sweep-vs-multitone  (stimulus-independent)" },
        { "resolution", [] (auto& r) { r.res = { 0.0f, 2.0f, 0.1f }; r.unresolvedCount = 1; }, "resolution:",
          "resolution:    1 of 3 points move more than 1 dB across one bin or under the smoothing - the display does not resolve the curve there; read those with a single-tone probe" },
        { "no point in the band is not measured", [] (auto& r) { r.hz = { 20.0f, 30.0f, 40.0f }; }, "in-band mag:",
          "in-band mag:   not measured (no point between 50 Hz and 0.4 of the rate)" },
    };

    for (const auto& c : cases)
    {
        auto r = smallResult();
        c.change (r);
        // startingWith gives an empty string when no line has the label, which is how a case with
        // an empty expectation passes.
        EXPECT_EQ (reportlines::startingWith (curveReportLines (r), c.label), c.expected) << c.name;
    }
}

TEST (CurveReport, ListingHasSevenRowsFromTheNearestPoints)
{
    auto r = smallResult();
    // Rows carry the listed frequency, not that of the point used. Nearest means distance in Hz,
    // not in octaves: 300 Hz is 280 from the 20 Hz point and 700 from the 1 kHz one, so it takes
    // the former, though by ratio 1 kHz would be closer.
    EXPECT_EQ (curveListingText (r), "curve (Hz, dB, deg):\n"
                                     "  30  -30.00  80.0\n"
                                     "  100  -30.00  80.0\n"
                                     "  300  -30.00  80.0\n"
                                     "  1000  0.50  -10.0\n"
                                     "  3000  0.50  -10.0\n"
                                     "  10000  -1.25  12.4\n"
                                     "  20000  -1.25  12.4\n");

    // 1000 Hz is now 500 Hz away from both of the first two points. The levels and phases are
    // unchanged, so -30.00 and 80.0 identify the first.
    r.hz = { 500.0f, 1500.0f, 3000.0f };
    EXPECT_TRUE (curveListingText (r).contains ("  1000  -30.00  80.0\n")) << "a tie takes the earlier point";
}

TEST (CurveReport, CsvHasEightFieldsPerRow)
{
    auto r = smallResult();
    const auto lines = juce::StringArray::fromTokens (curveCsvText (r), "\n", "");
    // Splitting at the line feed leaves the CR on each row and an empty string after the last one:
    // 1 + 3 + 1 = 5.
    ASSERT_EQ (lines.size(), 5) << "header, three rows and the empty end after the last CRLF";
    EXPECT_EQ (lines[0], "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz\r");
    // Without cell data the last four fields are empty but keep their commas, so the columns stay
    // in place. Frequencies and phases have four decimals, levels six.
    EXPECT_EQ (lines[1], "20.0000,-30.000000,80.0000,-30.000000,,,,\r");

    // Four separate arrays, indexed like hz, that the row interleaves as minimum, its frequency,
    // maximum, its frequency. All eight values of the 1 kHz row differ except db and shown, so
    // swapped cell columns would be noticed.
    r.cellMin = { -31.0f, 0.25f, -2.0f };
    r.cellMinHz = { 20.0f, 990.0f, 9000.0f };
    r.cellMax = { -29.0f, 1.0f, -1.0f };
    r.cellMaxHz = { 21.0f, 1010.0f, 11000.0f };
    EXPECT_EQ (juce::StringArray::fromTokens (curveCsvText (r), "\n", "")[2],
               "1000.0000,0.500000,-10.0400,0.500000,0.250000,990.0000,1.000000,1010.0000\r");

    // A flat response's rounding noise has no sign, and a point not read is an empty cell.
    r.db[2] = -1.0e-9f;
    // At four decimals this would print as -0.0000, just as the level above would at six.
    r.deg[2] = -0.00001f;
    r.shown[2] = std::numeric_limits<float>::quiet_NaN();
    // -999 marks a level that was not read, and NaN in shown is treated the same way. Just that
    // cell is left empty: the frequency belonging to this maximum, 11000 Hz, is still written.
    r.cellMax[2] = -999.0f;
    EXPECT_EQ (juce::StringArray::fromTokens (curveCsvText (r), "\n", "")[3], "10000.0000,0.000000,0.0000,,-2.000000,9000.0000,,11000.0000\r");
}
