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
