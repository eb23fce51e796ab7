#include <gtest/gtest.h>

#include "bench/VhChecksReport.h"
#include "core/VhNotMeasured.h"

// A plug-in whose output is silence: its loudness is not measured and its peaks lie at the digital
// floor, so the program line has no level change to give and no peak to print as a number.
TEST (ChecksReport, ASilentOutputPrintsNoChangeAndNoPeakAsANumber)
{
    VhChecksResult r;
    r.drivenTested = true;
    r.programInLufs = -14.53;
    r.reducedInLufs = -34.53;
    r.inputTruePeakDb = -0.34;
    r.outputPeakDb = -240.0;
    r.outputTruePeakDb = -240.0;
    const auto text = checksReportText (r, "VST3");
    const auto line = text.fromFirstOccurrenceOf ("program:", true, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_EQ (line.substring (0, 48), "program:     -14.53 -> n/a LUFS (n/a LU; 20 dB d") << line;
    EXPECT_TRUE (line.contains ("dB down n/a LU)")) << line;
    EXPECT_TRUE (line.contains ("out peak below the measurement floor (< -140 dB), true peak below the measurement floor (< -140 dB)"))
        << line;
    for (const char* number : { "-984", "-964", "-240", "-999" })
        EXPECT_FALSE (text.contains (number)) << number << "\n" << text;
}

// The noise burst came back silent: every line that needs the output's signal says it was not
// measured, and none prints the zero delay, the coherence or the level change of a silence.
TEST (ChecksReport, ASilentBurstLeavesTheSignalReadingsNotMeasured)
{
    VhChecksResult r;
    r.silentOutput = true;
    r.noDirectPath = true;
    r.correlation = 0.0;
    r.bypassTested = true;
    r.bypassNullDb = -200.0;
    r.stereoTested = true;
    r.crosstalkLeftToRightDb = -300.0;
    r.crosstalkRightToLeftDb = -300.0;
    r.drivenTested = true;
    r.programInLufs = -14.53;
    const auto text = checksReportText (r, "VST3");
    const auto lineOf = [&text] (const char* label)
    { return text.fromFirstOccurrenceOf (label, true, false).upToFirstOccurrenceOf ("\n", false, false); };

    for (const char* label : { "latency:", "polarity:", "stereo:", "program:", "bypass null:" })
        EXPECT_TRUE (lineOf (label).endsWith ("not measured (silent output)")
                     || lineOf (label).endsWith ("not measured (silent output))"))
            << label << "\n" << text;
    EXPECT_TRUE (lineOf ("program:").startsWith ("program:     -14.53 LUFS in")) << text;
    for (const char* claim : { "measured 0.0", "coherence", "normal", "direct path: none", "crosstalk" })
        EXPECT_FALSE (text.contains (claim)) << claim << "\n" << text;
}

// Both delay estimates agree on a path that too little of the output follows (a fully wet reverb's
// strongest early reflection): the latency line says no delay was read, and why, and neither
// accuses the report nor reads a spread around it; one that follows the path is still accused.
TEST (ChecksReport, ADelayTooLittleOfTheOutputFollowsIsNotHeldAgainstTheReport)
{
    VhChecksResult r;
    r.measuredLatency = 621.0;
    r.correlationDelay = 622.1;
    r.extraLowDelay = 40.0;
    r.latencyAtSearchLimit = true;
    const auto latencyLine = [&r]
    {
        const auto text = checksReportText (r, "VST3");
        return text.fromFirstOccurrenceOf ("latency:", true, false).upToFirstOccurrenceOf ("\n", false, false);
    };

    r.correlation = 0.24;
    EXPECT_EQ (latencyLine(), "latency:     reported 0 -> 0 smp, could not be read on this plugin: its output is mostly "
                              "not a delayed copy of the input (coherence 0.24 at its strongest path, 621.0 smp)");

    r.correlation = 0.6;
    EXPECT_TRUE (latencyLine().contains ("(!) at search limit")) << latencyLine();
    r.latencyAtSearchLimit = false;
    EXPECT_TRUE (latencyLine().endsWith ("(!) reported != measured")) << latencyLine();
}
