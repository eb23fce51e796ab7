// The report's sections over hand-filled records: which rows, entries and remarks each writes.
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhStressResult.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhSoftwareResult.h"
#include "verdicts/report/VhAiReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The report of one or two plug-ins (slots 0 and 1) over the given input's lists. */
juce::StringArray sectionReportLines (VhReportInput input, int plugins = 1)
{
    // The input is taken by value, so the plug-ins go into a copy and a test can call this again
    // with the same input. The result lists are only pointed to, so a change to a test's vector
    // between two calls shows in the next report.
    for (int slot = 0; slot < plugins; ++slot)
    {
        VhReportPlugin p;
        p.slot = slot;
        p.name = slot == 0 ? "Alpha" : "Beta";
        p.format = "VST3";
        input.plugins.push_back (p);
    }
    return juce::StringArray::fromTokens (buildAiReport (input), "\n", "");
}

/** The lines of the section that begins with heading, up to the next empty line. */
juce::StringArray section (const juce::StringArray& lines, const juce::String& headingStart)
{
    juce::StringArray found;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith (headingStart))
        {
            for (int j = i; j < lines.size() && lines[j].isNotEmpty(); ++j)
                found.add (lines[j]);
            break;
        }
    return found;
}

juce::String lineStarting (const juce::StringArray& lines, const juce::String& start)
{
    // The first match wins, so where both plug-ins write the same line this returns the earlier
    // one. Nothing found gives an empty text, which the tests for absent lines check.
    for (const auto& line : lines)
        if (line.startsWith (start))
            return line;
    return {};
}

int tableRows (const juce::StringArray& lines)
{
    // Header rows also begin with a bar and a space, so they are told apart by their first cell:
    // freq, level or band. A new table with another first column would have its header counted as
    // a row.
    int rows = 0;
    for (const auto& line : lines)
        rows += line.startsWith ("| ") && ! line.startsWith ("| freq") && ! line.startsWith ("| level") && ! line.startsWith ("| band")
                    ? 1 : 0;
    return rows;
}

/** A flat curve of the given shaping: 0 dB at 100 Hz and 10 kHz, the shaping at 1 kHz. */
VhCurveResult shapedCurve (int slot, double shapingDb, double sampleRate = 48000.0)
{
    VhCurveResult c;
    c.slot = slot;
    c.sampleRate = sampleRate;
    c.hz = { 20.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f };
    // The shown curve and the measured one are the same here, so it makes no difference to a test
    // which of the two a section reads.
    c.shown = c.db = { 0.0f, 0.0f, (float) shapingDb, 0.0f, 0.0f };
    c.deg = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    return c;
}
} // namespace

TEST (ReportSections, HarmonicLadderRunsFromH2ToH10BelowTheSpectrumsEnd)
{
    struct Case
    {
        const char* what;
        int toneBin;
        std::vector<double> lineDb; // the height each harmonic must pass to stand clear of its noise
        const char* ladder;
    };
    // A spectrum of 32769 bins with harmonic i at -20 i dB: the ladder reads each peak that stands
    // clear of the noise around it and above the float tone's floor (-140 dB), and names the floor
    // of the rest; the even and odd sums follow from the peaks it reads.
    const Case cases[] {
        { "no noise", 1365, {},
          "- Harmonic ladder (dB re tone): H2 -40.0, H3 -60.0, H4 -80.0, H5 -100.0, H6 -120.0, H7 <-140, "
          "H8 <-140, H9 <-140, H10 <-140" },
        { "noise 12 dB under -110.4 dB", 1365, std::vector<double> (9, -110.4),
          "- Harmonic ladder (dB re tone): H2 -40.0, H3 -60.0, H4 -80.0, H5 -100.0, H6 <-110, H7 <-110, "
          "H8 <-110, H9 <-110, H10 <-110" },
        { "no harmonic below Nyquist", 16384, {}, "- Harmonic ladder (dB re tone): none below Nyquist" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<VhHarmonicsResult> h (1);
        h[0].fundamentalBin = c.toneBin;
        h[0].spectrumDb.assign (32769, -300.0f);
        // The tone itself is at 0 dB and each harmonic from the second on at -20 dB times its
        // number: i = 2 gives -20 - 20 = -40, i = 3 gives -60. With the tone at bin 16384 the
        // second harmonic falls on bin 32768, the last one, which is Nyquist itself and so not
        // below it.
        for (int i = 1; i <= 10 && i * c.toneBin < 32769; ++i)
            h[0].spectrumDb[(size_t) (i * c.toneBin)] = (float) (-20.0 * (i - 1) - (i > 1 ? 20.0 : 0.0));
        h[0].harmonicLineDb = c.lineDb;
        h[0].floorDb = -250.0;
        VhReportInput input;
        input.harmonics = &h;
        const auto lines = section (sectionReportLines (input), "### Distortion (one tone)");
        EXPECT_EQ (lineStarting (lines, "- Harmonic ladder"), c.ladder);
        // H4 at -80 dB adds almost nothing to H2 at -40, and H5 little to H3, so each sum prints
        // as its strongest member. With no harmonic to sum the line is left out.
        const auto evenOdd = lineStarting (lines, "- Even harmonics");
        if (c.toneBin == 1365)
            EXPECT_TRUE (evenOdd.startsWith ("- Even harmonics (H2+H4+..) -40.0 dB, odd (H3+H5+..) -60.0 dB")) << evenOdd;
        else
            EXPECT_TRUE (evenOdd.isEmpty());
    }
}

TEST (ReportSections, OneToneThdBelowItsFloorPrintsTheFloor)
{
    // A THD whose harmonics stood above nothing but noise reads as below the noise's limit; one
    // under the float tone's rounding as below -140 dB; a THD of real harmonics as its number.
    struct Case { const char* what; double thdDb; double noiseLimitDb; const char* line; };
    // The higher of the two floors is printed: a noise limit of -122.2 gives < -122, one of -150
    // gives way to the float tone's -140. Without a noise limit the THD itself is held against
    // -140, so -150 is replaced and -32.0412 stays a number.
    const Case cases[] {
        { "lost in noise", -133.38, -122.2, "- THD below the measurement floor (< -122 dB), THD+N -101.0 dB" },
        { "noise under the tone's floor", -160.0, -150.0, "- THD below the measurement floor (< -140 dB), THD+N -101.0 dB" },
        { "under the tone's floor", -150.0, vhNotMeasured, "- THD below the measurement floor (< -140 dB), THD+N -101.0 dB" },
        { "real harmonics", -32.0412, vhNotMeasured, "- THD -32.0 dB (2.5000 %), THD+N -101.0 dB" },
    };
    for (const auto& c : cases)
    {
        std::vector<VhHarmonicsResult> h (1);
        h[0].thdDb = c.thdDb;
        // Derived from the level so that the two numbers on the line agree: -32.0412 dB is a ratio
        // of 0.025, which prints as 2.5000 %.
        h[0].thdPercent = 100.0 * std::pow (10.0, c.thdDb / 20.0);
        h[0].thdNoiseLimitDb = c.noiseLimitDb;
        h[0].thdnDb = -100.97;
        VhReportInput input;
        input.harmonics = &h;
        EXPECT_EQ (lineStarting (section (sectionReportLines (input), "### Distortion (one tone)"), "- THD "), c.line) << c.what;
    }

    // THD+N, too, is not a number under what a float tone resolves.
    std::vector<VhHarmonicsResult> h (1);
    // No noise limit is set here, so both values are under -140 dB by themselves, and each must be
    // replaced separately on the one line.
    h[0].thdDb = -160.0;
    h[0].thdnDb = -153.1;
    VhReportInput input;
    input.harmonics = &h;
    EXPECT_EQ (lineStarting (section (sectionReportLines (input), "### Distortion (one tone)"), "- THD "),
               "- THD below the measurement floor (< -140 dB), THD+N below the measurement floor (< -140 dB)");
}

TEST (ReportSections, OneToneHighNotesNameTheSpursDistanceFromTheirTone)
{
    // A spur below the tone is said as how far below it lies: no minus sign before "below".
    struct Case { const char* what; double spurDb; double floorDb; double toneHz; const char* line; };
    // The sign picks the wording: -72.34 prints as 72.3 dB below, +2.0 as 2.0 dB above. With no
    // spur measured, the floor of -118.6 is printed as < -119 and the tone, the spur's frequency
    // and the aliasing remark are left out.
    const Case cases[] {
        { "a real spur", -72.34, vhNotMeasured, 10000.0,
          "- High notes (6.3 and 10 kHz at the same level): worst spur 72.3 dB below a 10.0 kHz tone, at 14.4 kHz"
          " - not a harmonic of the note: aliasing, which a 1 kHz tone barely provokes" },
        { "a spur louder than its tone", 2.0, vhNotMeasured, 6300.0,
          "- High notes (6.3 and 10 kHz at the same level): worst spur 2.0 dB above a 6.30 kHz tone, at 14.4 kHz"
          " - not a harmonic of the note: aliasing, which a 1 kHz tone barely provokes" },
        { "no spur clear of the noise", vhNotMeasured, -118.6, 10000.0,
          "- High notes (6.3 and 10 kHz at the same level): worst spur below the measurement floor (< -119 dB)" },
    };
    for (const auto& c : cases)
    {
        std::vector<VhHarmonicsResult> h (1);
        h[0].aliasMeasured = true;
        h[0].aliasSpurDb = c.spurDb;
        h[0].aliasFloorDb = c.floorDb;
        h[0].aliasToneHz = c.toneHz;
        h[0].aliasSpurHz = 14400.0;
        VhReportInput input;
        input.harmonics = &h;
        EXPECT_EQ (lineStarting (section (sectionReportLines (input), "### Distortion (one tone)"), "- High notes"), c.line) << c.what;
    }
}

TEST (ReportSections, IntermodulationBelowItsFloorPrintsTheFloor)
{
    // Products lost in the noise read as below the limit that noise sets, products under the
    // tones' rounding as below -140 dB, each CCIF order on its own; products that stand clear
    // as their numbers.
    struct Case { const char* what; const char* standard; double imd, imdLimit, second, secondLimit, third, thirdLimit; const char* line; };
    constexpr double none = vhNotMeasured;
    // A limit that is set makes the value unreadable and is printed in its place, rounded to whole
    // dB: -85.76 gives < -86. In the last case d2 is lost in noise while d3 and the total stay
    // numbers, so one order's limit must not spread to the others. The SMPTE line has no d2 and d3
    // at all.
    const Case cases[] {
        { "SMPTE in noise", "SMPTE", -240.0, -58.77, none, none, none, none, "- IMD below the measurement floor (< -59 dB)" },
        { "SMPTE under the tones' floor", "SMPTE", -152.0, none, none, none, none, none, "- IMD below the measurement floor (< -140 dB)" },
        { "SMPTE products", "SMPTE", -43.63, none, none, none, none, none, "- IMD -43.6 dB" },
        { "CCIF in noise", "CCIF", -240.0, -80.99, -240.0, -85.76, -240.0, -82.75,
          "- IMD below the measurement floor (< -81 dB), d2 below the measurement floor (< -86 dB), d3 below the measurement floor (< -83 dB)" },
        { "CCIF, d3 alone", "CCIF", -63.55, none, -240.0, -85.76, -63.55, none,
          "- IMD -63.5 dB, d2 below the measurement floor (< -86 dB), d3 -63.5 dB" },
    };
    for (const auto& c : cases)
    {
        std::vector<VhImdResult> imd (1);
        auto& r = imd[0];
        r.standard = c.standard;
        r.imdDb = c.imd;
        r.imdNoiseLimitDb = c.imdLimit;
        r.secondOrderDb = c.second;
        r.secondOrderNoiseLimitDb = c.secondLimit;
        r.thirdOrderDb = c.third;
        r.thirdOrderNoiseLimitDb = c.thirdLimit;
        VhReportInput input;
        input.imd = &imd;
        EXPECT_EQ (lineStarting (section (sectionReportLines (input), "### Intermodulation"), "- IMD "), c.line) << c.what;
    }
}

TEST (ReportSections, SweepTablesPickEveryStepOfTheirPoints)
{
    struct Case
    {
        int points;
        int rows;
    };
    // With 31 points every second one is written, indices 0, 2 and so on to 30, which makes 16
    // rows; 10 points are few enough to be written in full.
    for (const auto c : { Case { 31, 16 }, Case { 10, 10 } })
    {
        std::vector<VhThdSweepResult> sweeps (1);
        // Only the axis is filled. The value lists stay empty, so each cell must read n/a and
        // nothing may be read past a list's end.
        for (int i = 0; i < c.points; ++i)
            sweeps[0].axis.push_back (100.0f * (float) (i + 1));
        VhReportInput input;
        input.thdSweeps = &sweeps;
        const auto lines = section (sectionReportLines (input), "### Distortion vs frequency");
        EXPECT_EQ (tableRows (lines), c.rows);
        // Index 3 is the first data row, since the heading is index 0 and two more lines come
        // before the data. A line added above the table would move it.
        EXPECT_EQ (lines[3], "| 100 Hz | n/a | n/a | n/a | n/a | n/a |");
    }
}

TEST (ReportSections, SweepTableCellsOfHarmonicsInNoiseNameTheirFloor)
{
    // At 100 Hz no harmonic stood clear of the noise: THD reads as under the noise's limit, H2 as
    // under the height it needed. At 200 Hz H2 stood above its height and reads as its number, H3
    // lay under the float tone's floor of -140 dB, as did the THD+N at 100 Hz.
    std::vector<VhThdSweepResult> sweeps (1);
    auto& r = sweeps[0];
    r.axis = { 100.0f, 200.0f };
    r.thdDb = { -125.0f, -60.0f };
    // NAN marks a point with no noise limit, so the THD at 200 Hz prints as its number.
    r.thdNoiseLimitDb = { -118.4f, NAN };
    r.thdnDb = { -145.0f, -59.0f };
    r.worstSpurDb = { -130.0f, -131.0f };
    // The cells run THD, THD+N, H2, H3, worst spur; the two lists left empty have no column. H3 at
    // 200 Hz is above the height it needed, -150 against -160, and is still replaced, because it
    // is under -140.
    r.harmonicDb = { { { -129.0f, -60.0f }, { -133.0f, -150.0f }, {}, {} } };
    r.harmonicLineDb = { { { -127.6f, -128.0f }, { -128.2f, -160.0f }, {}, {} } };
    VhReportInput input;
    input.thdSweeps = &sweeps;
    const auto lines = section (sectionReportLines (input), "### Distortion vs frequency");
    EXPECT_EQ (lineStarting (lines, "| 100 Hz |"), "| 100 Hz | <-118 | <-140 | <-128 | <-128 | -130.0 |");
    EXPECT_EQ (lineStarting (lines, "| 200 Hz |"), "| 200 Hz | -60.0 | -59.0 | -60.0 | <-140 | -131.0 |");
}

TEST (ReportSections, ResponseTableStopsBelowTheRatesTop)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        std::vector<VhCurveResult> curves { shapedCurve (0, 0.0, rate) };
        VhReportInput input;
        input.curves = &curves;
        const auto lines = section (sectionReportLines (input), "### Frequency response (");
        // Both sides are yes or no, so the row must be there at 48 kHz and missing at 44.1 kHz.
        // There 22 kHz is only 50 Hz under half the rate, 22.05 kHz, so the table ends somewhat
        // short of that half.
        EXPECT_EQ (lineStarting (lines, "| 22.0 kHz |").isNotEmpty(), rate == 48000.0) << rate;
        EXPECT_TRUE (lineStarting (lines, "| 10 Hz |").isEmpty()); // below the first analysed frequency
        EXPECT_EQ (lineStarting (lines, "| 20 Hz |"), "| 20 Hz | 0.00 | 0 | - |  |");
    }
}

TEST (ReportSections, CompressorHysteresisOfIdenticalCurvesIsZeroAtZero)
{
    std::vector<VhDynamicsResult> dyn (1);
    // 25 levels from -60 to -12 dB in steps of 2. The transfer line writes every second one, which
    // gives the 13 entries counted at the end.
    for (int i = 0; i < 25; ++i)
        dyn[0].inDb.push_back ((float) (-60 + 2 * i));
    // The same list goes in for the input, the way up and the way down, so no level differs
    // between the two ramps.
    dyn[0].outDb = dyn[0].outDownDb = dyn[0].inDb;
    // A ratio this high is printed as inf:1 and not as its number.
    dyn[0].ratio = 150.0;
    VhReportInput input;
    input.dynamics = &dyn;
    const auto lines = section (sectionReportLines (input), "### Compression");
    EXPECT_TRUE (lineStarting (lines, "- Threshold ").contains ("ratio inf:1"));
    EXPECT_TRUE (lineStarting (lines, "- Attack not measured, release not measured, "). isNotEmpty());
    // No difference is greater than zero, so no level is ever picked as the worst and the place
    // stays at 0.0 dBFS, although the ramp itself ends at -12.
    EXPECT_TRUE (lineStarting (lines, "- Hysteresis").startsWith ("- Hysteresis (level ramp up vs down): worst 0.00 dB at 0.0 dBFS in"));
    const auto transfer = lineStarting (lines, "- Transfer");
    EXPECT_EQ (juce::StringArray::fromTokens (transfer.fromFirstOccurrenceOf (": ", false, false), ",", "").size(), 13);
}

TEST (ReportSections, StressListsAndSlopeRemark)
{
    std::vector<VhStressResult> stress (1);
    auto& s = stress[0];
    s.changedNothing = 14;
    // 14 names against a list that prints 12: the rest is summed up as "... 2 more".
    for (int i = 1; i <= 14; ++i)
        s.noEffect.add ("K" + juce::String (i));
    s.ratesTested = true;
    s.ratesDriftDb = 0.5;
    // The remark turns drift into a frequency error: 0.5 dB on a slope of 24 dB per octave is
    // 0.0208 octaves, and 2 to that power is 1.0145, so about 1.5 %. The slope falls, but is
    // printed without its sign.
    s.ratesDriftSlope = -24.0;
    s.ratesDriftHz = 8000.0;
    s.ratesDriftRate = 96000.0;
    VhReportInput input;
    input.stress = &stress;
    const auto lines = section (sectionReportLines (input), "### Stress tests");
    EXPECT_TRUE (lineStarting (lines, "- NOT JUDGED: 14 of").contains ("(K1, K2, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12, ... 2 more)"));
    EXPECT_TRUE (lineStarting (lines, "- Sample rates:")
                     .contains (" on a 24 dB/oct slope = the curve sitting about 1.5 % off in frequency"))
        << lineStarting (lines, "- Sample rates:");
    EXPECT_EQ (lineStarting (lines, "- Extremes: "), "- Extremes: not tested (no continuous controls)");
    EXPECT_EQ (lineStarting (lines, "- Recall: "), "- Recall: not tested (no continuous controls)");
}

TEST (ReportSections, SoftwareTestThatCrashedNamesItInCapitals)
{
    std::vector<VhSoftwareResult> software (1);
    // The texts belong to the tests by position: the second shows on the New session line and the
    // third on the Two instances line, both in capitals behind "not measured".
    software[0].testFailure = { "", "crashed (bad memory access)", "hung" };
    // Only this test is marked as run, so its line gives a result while the others say they were
    // not measured.
    software[0].bigTested = true;
    VhReportInput input;
    input.software = &software;
    const auto lines = section (sectionReportLines (input), "### Software tests");
    EXPECT_EQ (lineStarting (lines, "- Audio thread:"), "- Audio thread: not measured");
    EXPECT_EQ (lineStarting (lines, "- New session:"),
               "- New session: not measured - THE PLUGIN CRASHED (BAD MEMORY ACCESS) IN THIS TEST");
    EXPECT_EQ (lineStarting (lines, "- Two instances:"), "- Two instances: not measured - THE PLUGIN HUNG IN THIS TEST");
    EXPECT_EQ (lineStarting (lines, "- Big buffers:"), "- Big buffers: passed none - pass");
    EXPECT_TRUE (lineStarting (lines, "- Notes:").isEmpty()); // an effect
}

TEST (ReportSections, ComparabilityNotesDifferentJobsOnlyAboveThreeDb)
{
    struct Case
    {
        double a, b;
        bool differentJobs;
    };
    // The limit itself does not count: 6.0 against 2.9 differs by 3.1 dB and brings the remark,
    // 5.0 against 2.0 differs by exactly 3 dB and does not.
    for (const auto c : { Case { 6.0, 2.9, true }, Case { 5.0, 2.0, false } })
    {
        std::vector<VhCurveResult> curves { shapedCurve (0, c.a), shapedCurve (1, c.b) };
        VhReportInput input;
        input.curves = &curves;
        // Looks through the whole report, since the note compares the two plug-ins and belongs to
        // neither one's block.
        const auto note = lineStarting (sectionReportLines (input, 2), "Comparability: ");
        EXPECT_EQ (note.contains ("they were set to do DIFFERENT jobs (tone shaping " + juce::String (c.a, 1) + " dB vs "
                                  + juce::String (c.b, 1) + " dB)"),
                   c.differentJobs)
            << note;
    }
}

TEST (ReportSections, NullTestBandRowsAndSpectraEnd)
{
    struct Case
    {
        int bands;
        juce::StringArray firstCells;
    };
    // Every third band is written, and the last one as well. Of 11 bands these are 1, 4, 7 and 10,
    // then 11 at 1.10 kHz; of 10 bands the last is already on the step and must not appear twice.
    for (const auto& c : { Case { 11, { "| 100 Hz", "| 400 Hz", "| 700 Hz", "| 1.00 kHz", "| 1.10 kHz" } },
                           Case { 10, { "| 100 Hz", "| 400 Hz", "| 700 Hz", "| 1.00 kHz" } } })
    {
        std::vector<VhNullResult> nulls (1);
        auto& n = nulls[0];
        n.sampleRate = 32000.0;
        n.bandMeasured = true;
        for (int i = 0; i < c.bands; ++i)
            n.bandHz.push_back (100.0f * (float) (i + 1));
        // All zeros, which gives the band rows the cells 0.00, 0 and 0.0 by which the loop below
        // finds them; the spectrum rows at -10.0 do not match.
        n.bandLevelDb = n.bandPhaseDeg = n.bandDelaySamples = n.bandDistortionDb = std::vector<float> ((size_t) c.bands, 0.0f);
        n.spectrumHz = { 20.0f, 16000.0f };
        n.spectrumADb = n.spectrumBDb = n.spectrumResidualDb = { -10.0f, -10.0f };
        VhReportInput input;
        input.nulls = &nulls;
        // No plug-ins are passed: the null test section is written from its own results alone.
        const auto lines = sectionReportLines (input, 0);
        juce::StringArray bandRows;
        for (const auto& line : lines)
            if (line.startsWith ("| ") && line.contains (" | 0.00 | 0 | 0.0 | "))
                bandRows.add (line.upToFirstOccurrenceOf (" |", false, false));
        EXPECT_EQ (bandRows, c.firstCells);

        // The spectra reach 16 kHz, which is half the 32 kHz rate, yet the row at 12.5 kHz must be
        // the table's last: no row may sit at the very top of the rate.
        const int last = lines.indexOf ("| 12.5 kHz | -10.0 | -10.0 | -10.0 |");
        ASSERT_GE (last, 0);
        EXPECT_FALSE (lines[last + 1].startsWith ("| "));
    }
}

TEST (ReportSections, HonestyLatencyTooLittleOfTheOutputFollowsIsNotRead)
{
    std::vector<VhChecksResult> checks (1);
    auto& r = checks[0];
    r.correlation = 0.24;
    r.measuredLatency = 621.0;
    // The search also ended at its limit, but the weak coherence is the remark that must be
    // printed. The 621.0 samples then appear only as where the strongest path lay, not as a
    // measured latency.
    r.latencyAtSearchLimit = true;
    VhReportInput input;
    input.checks = &checks;
    const auto lines = section (sectionReportLines (input), "### Honesty checks");
    EXPECT_EQ (lineStarting (lines, "- Latency:"),
               "- Latency: reported 0 smp before audio, 0 after; could not be read on this plugin: its output is mostly not "
               "a delayed copy of the input (coherence 0.24 at its strongest path, 621.0 smp)");
}

TEST (ReportSections, HonestyOfASilentOutputSaysWhatWasNotMeasured)
{
    std::vector<VhChecksResult> checks (1);
    auto& r = checks[0];
    // Both flags are set, as silence has no direct path either. The silence must win on each line,
    // or the report would describe an empty output as a reverb.
    r.silentOutput = true;
    r.noDirectPath = true;
    r.correlation = 0.0;
    r.bypassTested = true;
    r.bypassNullDb = -200.0;
    r.stereoTested = true;
    // Crosstalk of -300 would print as "none (exactly 0)", a perfect result, if the silence were
    // not checked first.
    r.crosstalkLeftToRightDb = r.crosstalkRightToLeftDb = r.sameInputSideDb = -300.0;
    r.drivenTested = true;
    // The input's loudness was measured and is still printed, rounded to -14.5 LUFS; only the
    // output's half of the line says it was not.
    r.programInLufs = -14.53;
    VhReportInput input;
    input.checks = &checks;
    const auto lines = section (sectionReportLines (input), "### Honesty checks");
    EXPECT_EQ (lineStarting (lines, "- Latency:"), "- Latency: reported 0 smp before audio, 0 after; not measured (silent output)");
    EXPECT_TRUE (lineStarting (lines, "- Bypass:").endsWith ("(processed: not measured (silent output))"))
        << lines.joinIntoString ("\n");
    // A bypass null past what the float renders resolve reads as below the one null floor.
    EXPECT_TRUE (lineStarting (lines, "- Bypass:").startsWith ("- Bypass: null below the measurement floor (< -140 dB) vs input"))
        << lines.joinIntoString ("\n");
    EXPECT_EQ (lineStarting (lines, "- Polarity"), "- Polarity not measured (silent output)");
    EXPECT_EQ (lineStarting (lines, "- Stereo:"), "- Stereo: not measured (silent output)");
    EXPECT_EQ (lineStarting (lines, "- Music-like material"), "- Music-like material through it as set: -14.5 LUFS in, out not measured (silent output)");
    // Silence is no reverb, and has no delay spread or channel paths to read.
    for (const char* claim : { "No direct path", "reverb", "delay spread", "measured 0.0", "none (exactly 0)" })
        EXPECT_FALSE (lines.joinIntoString ("\n").contains (claim)) << claim << "\n" << lines.joinIntoString ("\n");
}

TEST (ReportSections, VerdictAndSpurRemarkAgreeOnWhatIsAliasing)
{
    // A 1 kHz tone with one real spur 20 dB over its neighbours: within 5 % of the tone (50 Hz) it is
    // the level moving, farther away it is aliasing. The verdict and the report's remark say the same.
    struct Case { const char* what; int spurBin; bool aliasing; };
    const Case cases[] {
        { "a sideband 20 Hz off the tone", 1020, false },
        { "a sideband 49 Hz off the tone", 1049, false },
        { "a spur 51 Hz off the tone", 1051, true },
        { "a spur at 7.3 kHz", 7300, true },
    };
    for (const auto& c : cases)
    {
        std::vector<VhHarmonicsResult> h (1);
        auto& r = h[0];
        r.frequency = 1000.0;
        r.fundamentalBin = 1000;
        // One hertz per bin, so the bins in the cases are also frequencies: with the tone at 1000
        // Hz, bin 1049 is inside the 50 Hz limit and bin 1051 outside it.
        r.binHz = 1.0;
        r.thdDb = -100.0;
        r.thdPercent = 0.001;
        r.floorDb = -140.0;
        r.worstSpurDb = -83.3;
        r.worstSpurBin = c.spurBin;
        r.spurAboveLocalFloorDb = 20.0;
        VhReportInput input;
        input.harmonics = &h;
        // The verdict line stands in the verdicts block and the spur line in the distortion
        // section, so both are looked up in the whole report.
        const auto lines = sectionReportLines (input);
        const auto verdict = lineStarting (lines, "- Distortion: ");
        const auto spur = lineStarting (lines, "- Worst non-harmonic spur");
        // The two checks are opposites: for a spur near the tone the verdict must not speak of
        // aliasing and the remark must deny it, and for one farther away the other way round.
        EXPECT_EQ (verdict.contains ("aliasing sneaks in"), c.aliasing) << c.what << ": " << verdict;
        EXPECT_EQ (spur.contains ("not aliasing"), ! c.aliasing) << c.what << ": " << spur;
    }
}

TEST (ReportSections, APluginMeasuredCompressingIsNotCalledNeutral)
{
    // A limiter measured below its threshold: flat, unity gain and clean, but its staircase limits.
    struct Case { const char* what; double ratio; bool neutral; };
    const Case cases[] { { "no compression", 1.0, true }, { "limiting", 1000.0, false }, { "2.9:1", 2.9, false } };
    for (const auto& c : cases)
    {
        std::vector<VhCurveResult> curves { shapedCurve (0, 0.0) };
        std::vector<VhHarmonicsResult> h (1);
        h[0].thdDb = -130.0;
        std::vector<VhDynamicsResult> d (1);
        // The threshold is the same in all three cases, the neutral one included, so the ratio
        // alone decides the outcome.
        d[0].thresholdDb = -1.0;
        d[0].ratio = c.ratio;
        VhReportInput input;
        input.curves = &curves;
        input.harmonics = &h;
        input.dynamics = &d;
        const auto lines = sectionReportLines (input);
        EXPECT_EQ (lineStarting (lines, "**Measured at a NEUTRAL setting**").isNotEmpty(), c.neutral) << c.what;
    }
}

TEST (ReportSections, HeadToHeadNamesTheLatencyItDidNotReadAndTheNullFloor)
{
    // A fully wet tail has no delayed copy of the input to time, whatever the search landed on; a
    // silent output has none at all. A bypass null past the float renders' resolution is below
    // the one null floor, a coloring bypass a number.
    std::vector<VhChecksResult> checks (2);
    checks[0].noDirectPath = true;
    // This must not reach the table: without a direct path the cell gives the reason and no
    // number.
    checks[0].measuredLatency = 825.0;
    checks[0].bypassTested = true;
    // At -300 it is far under what can be resolved and prints as the -140 dB floor, while the
    // other plug-in's -19.27 prints as -19.3 dB.
    checks[0].bypassNullDb = -300.0;
    checks[1].slot = 1;
    checks[1].reportedLatency = 64;
    checks[1].measuredLatency = 64.0;
    checks[1].correlation = 0.99;
    checks[1].bypassTested = true;
    checks[1].bypassNullDb = -19.27;
    VhReportInput input;
    input.checks = &checks;
    EXPECT_EQ (lineStarting (sectionReportLines (input, 2), "| latency (smp) |"),
               "| latency (smp) | 0 reported / not measured (no direct path) | 64 reported / 64.0 measured |");
    EXPECT_EQ (lineStarting (sectionReportLines (input, 2), "| bypass null |"),
               "| bypass null | below the measurement floor (< -140 dB) | -19.3 dB |");

    // Now both flags are set for the second plug-in, and its cell must name the silence, not the
    // missing direct path. The 64.0 samples are still in the record but are no longer printed; the
    // reported 64 stays.
    checks[1].silentOutput = checks[1].noDirectPath = true;
    EXPECT_EQ (lineStarting (sectionReportLines (input, 2), "| latency (smp) |"),
               "| latency (smp) | 0 reported / not measured (no direct path) | 64 reported / not measured (silent output) |");
}
