/*
 * Turns the result of the software tests into a printed report: the plug-in and rate, a line per
 * test, indented details and the verdict. The line functions build text and print nothing;
 * printTestLine calls one of them, then decides whether its figures may be shown or must give way
 * to "not run" or "not measured". A test is known by its bit number, which picks both its failure
 * text and its place in the testsRun mask. The (!) flags come from the verdict functions, so this
 * code sets no limits of its own.
 */
#include "bench/VhSoftwareBenchReport.h"

#include "bench/VhBenchFrame.h"
#include "signal/VhMeasurementFloors.h"
#include "verdicts/VhSoftwareVerdict.h"
#include "verdicts/VhVerdictText.h"

namespace
{
// Thirteen characters is the label width of the whole report: "audio thr:" plus three spaces, "new
// session:" plus one. printTestLine cuts labels by this length, so a new label must be padded to
// it.
const juce::String indent = juce::String::repeatedString (" ", 13);
const juce::String notComparedText = "not compared (NaN/inf output from the start)";

/** A count kept as a floating-point number, truncated towards zero. */
juce::String softwareCountText (double count)
{
    // Going through a 64-bit integer drops the decimals and still has room for counts past the
    // 32-bit range, such as 3000000000.
    return juce::String ((juce::int64) count);
}

/** "  ** " + the test's failure text + " **", or nothing when it did not crash, hang or fail. */
juce::String failureMark (const VhSoftwareResult& r, int bit)
{
    // The same bit number is used as a shift in printTestLine, so a line function must pass the
    // number it is printed under.
    const auto& failure = r.testFailure[bit];
    return failure.isEmpty() ? juce::String() : "  ** " + failure + " **";
}

juce::String flag (bool raised)
{
    return raised ? "  (!)" : "";
}

// Without a measurement the line ends early, with no (!) flag but still with the failure text,
// which may tell why.
juce::String audioThreadLine (const VhSoftwareResult& r)
{
    // No counts of a test that did not measure: its defaults would read as a clean audio thread.
    if (! r.rtTested)
        return "audio thr:   not measured on this system" + failureMark (r, 0);
    juce::String line ("audio thr:   heap in ");
    line << r.rtHeapBlocks << " of " << r.rtBlocks << " buffers (" << softwareCountText (r.rtHeapCalls) << " calls), first second "
         << softwareCountText (r.rtWarmupHeapCalls) << " calls; on moves " << r.rtMoveHeapBlocks << " of " << r.rtMoveBlocks
         << "; locks " << softwareCountText (r.rtLocks) << ", io " << softwareCountText (r.rtIo) << ", sleeps " << softwareCountText (r.rtSleeps)
         << ", printed " << softwareCountText (r.rtPrintBytes) << " bytes (in " << r.rtPrintWindows << " of the playing windows, "
         << r.rtIdlePrintWindows << " idle); " << r.rtHookedSlots << " imports hooked";
    // The flag reports a judgement on the figures and the mark reports that the test itself
    // failed. They are independent, so a line can carry both, in this order.
    return line + flag (audioThreadFails (r)) + failureMark (r, 0);
}

// The sound figures need a comparison to have been made; the remarks on the saved state, on
// loading after prepare and on lost parameters do not, and appear either way.
juce::String newSessionLine (const VhSoftwareResult& r)
{
    juce::String line ("new session: ");
    if (soundCompared (r))
        line << "null " << nullDbText (r.freshNullDb) << "  repeat " << nullDbText (r.freshRepeatDb) << "  settled "
             << decimalsText (r.freshSettleSeconds, 2) << " s";
    else
        line << notComparedText;
    if (r.freshEmptyState)
        line << "  SAVES NOTHING";
    // Silence and the spectrum note describe the compared sound, so they are dropped along with
    // the comparison.
    if (r.freshSilent && soundCompared (r))
        line << "  SILENT";
    if (r.freshSpectral && soundCompared (r))
        line << "  (spectrum)";
    if (r.freshOnlyAfterPrepare)
        line << "  ONLY LOADS AFTER PREPARE";
    line << "  lost " << r.freshLostNames.size();
    return line + flag (newSessionFails (r)) + failureMark (r, 1);
}

juce::String instancesLine (const VhSoftwareResult& r)
{
    // The leaks are counted here as well, because they come from parameter values and not from
    // comparing sound.
    if (! soundCompared (r))
        return "instances:   " + notComparedText + "  leaks " + juce::String (r.instKnobLeaks.size())
               + flag (twoInstancesFail (r)) + failureMark (r, 2);
    auto line = "instances:   together " + nullDbText (r.instFirstDb) + " first, " + nullDbText (r.instSecondDb)
                + " second  repeat " + nullDbText (r.instRepeatDb) + "  knobs " + nullDbText (r.instKnobDb)
                + "  after close " + nullDbText (r.instCloseDb);
    if (r.instCloseBroken)
        line << "  BROKEN AFTER CLOSE";
    line << "  leaks " << r.instKnobLeaks.size();
    return line + flag (twoInstancesFail (r)) + failureMark (r, 2);
}

juce::String autosaveLine (const VhSoftwareResult& r)
{
    juce::String line ("autosave:    ");
    line << r.saveCount << " saves, worst buffer " << decimalsText (r.saveWorstMs, 2) << " ms vs "
         << decimalsText (r.saveBaselineWorstMs, 2) << " ms (budget " << decimalsText (r.saveBudgetMs, 2)
         << " ms), slowest save " << decimalsText (r.saveSlowestSaveMs, 1) << " ms, null ";
    // NaN or infinity during the saves replaces the null figure alone; the repeat figure follows
    // in both of those cases. With no comparison at all, both are left out.
    if (! soundCompared (r))
        line << notComparedText;
    else
        line << (r.saveNonFinite ? juce::String ("not taken, NaN/inf in the output") : nullDbText (r.saveNullDb))
             << "  repeat " << nullDbText (r.saveRepeatDb);
    return line + flag (autosaveFails (r)) + failureMark (r, 3);
}

juce::String transportLine (const VhSoftwareResult& r)
{
    // None of the tempo or transport remarks below are shown without a comparison, though the flag
    // and failure mark still are.
    if (! soundCompared (r))
        return "transport:   " + notComparedText + flag (transportFails (r)) + failureMark (r, 4);
    auto line = "transport:   tempo " + nullDbText (r.tpTempoDiffDb);
    if (r.tpTempoDependent)
        line << " (follows)";
    if (r.tpHasDivisions)
        line << "  has note values";
    if (r.tpDivisionsIgnoreTempo)
        line << "  IGNORE TEMPO: " << r.tpDivisionControl;
    if (r.tpSilentWithoutHead)
        line << "  SILENT WITHOUT TRANSPORT";
    if (r.tpNonFinite)
        line << "  NAN/INF";
    if (r.tpStaysBroken)
        line << "  STAYS BROKEN";
    return line + flag (transportFails (r)) + failureMark (r, 4);
}

juce::String bigBuffersLine (const VhSoftwareResult& r)
{
    if (! soundCompared (r))
        return "big buffers: " + notComparedText + flag (bigBuffersFail (r)) + failureMark (r, 5);
    const auto passed = r.bigPassed.isEmpty() ? juce::String ("none") : r.bigPassed.joinIntoString (", ");
    // The brackets belong to the name, so an unnamed worst case leaves no empty pair behind.
    const auto worstCase = r.bigWorstCase.isEmpty() ? juce::String() : " (" + r.bigWorstCase + ")";
    return "big buffers: worst " + nullDbText (r.bigWorstDb) + worstCase + ", passed " + passed
           + flag (bigBuffersFail (r)) + failureMark (r, 5);
}

juce::String notesLine (const VhSoftwareResult& r)
{
    if (! soundCompared (r))
        return "notes:       " + notComparedText + flag (notesFail (r)) + failureMark (r, 6);
    // A timing error that was not judged is named as such; its stored number would otherwise read
    // as a measured one. A judged 12.9 prints as "12 smp", since the count is truncated.
    auto line = "notes:       release " + decimalsText (r.noteReleaseSeconds, 1) + " s, timing error "
                + (r.notesTimingJudged ? softwareCountText (r.noteTimingErrorSamples) + " smp" : juce::String ("not judged"))
                + ", 128 notes peak " + dbTextOrNa (r.notePeakDb);
    if (r.notesSilent)
        line << "  SILENT";
    if (r.notesNonFinite)
        line << "  NAN/INF";
    if (! r.notesStuckAfter.isEmpty())
        line << "  STUCK after " << r.notesStuckAfter.joinIntoString (", ");
    return line + flag (notesFail (r)) + failureMark (r, 6);
}

void printLine (const juce::String& line)
{
    benchPrint (line + "\n");
}

/** Test bit's line; under its label "not run" and why when the run ended before it, and "not
    measured" with its failure when it crashed or hung, since it then took none of its figures. */
void printTestLine (const VhSoftwareResult& r, int bit, juce::String (*line) (const VhSoftwareResult&))
{
    // The line is built even when it will not be shown, because its first 13 characters supply the
    // label for the two replacements below.
    const auto measured = line (r);
    const auto label = measured.substring (0, indent.length());
    // Example for bit 2, whose mask is 1 << 2 = 4: with testsRun at 3 the bit is missing, so a
    // failure text gives "not measured". With testsRun at 7 the figures are printed and the
    // failure follows them as a mark.
    if (testNotRun (r, bit))
        printLine (label + "not run (" + r.notRunReason + ")");
    else if ((r.testsRun & (1 << bit)) == 0 && r.testFailure[bit].isNotEmpty())
        printLine (label + "not measured" + failureMark (r, bit));
    else
        printLine (measured);
}
} // namespace

// The order of the calls is the order of the report, and detail lines must directly follow the
// test they explain, as they carry no label of their own.
void printSoftwareReport (const VhSoftwareResult& r, const juce::String& formatName, double seconds)
{
    printLine ("plugin:      " + r.pluginName + " (" + formatName + ")");
    printLine ("rate:        " + generalText (r.sampleRate) + " Hz   (" + decimalsText (seconds, 1) + " s)");
    printTestLine (r, 0, audioThreadLine);
    printTestLine (r, 1, newSessionLine);
    // Names and values are parallel lists counted by the names; JUCE's StringArray returns an
    // empty string for an index past its end, so a missing value prints as "()".
    for (int i = 0; i < r.freshLostNames.size(); ++i)
        printLine (indent + "lost: " + r.freshLostNames[i] + " (" + r.freshLostValues[i] + ")");
    if (! r.freshTidiedNames.isEmpty())
        printLine (indent + "tidied on load, same in the saving copy: " + r.freshTidiedNames.joinIntoString (", "));
    printTestLine (r, 2, instancesLine);
    printTestLine (r, 3, autosaveLine);
    printTestLine (r, 4, transportLine);
    for (const auto& note : r.tpNotes)
        printLine (indent + note);
    printTestLine (r, 5, bigBuffersLine);
    // Without a comparison the loop runs over an empty list. The conditional yields a temporary
    // array, which the range-based for keeps alive until the loop ends.
    for (const auto& failure : soundCompared (r) ? r.bigFailures : juce::StringArray())
        printLine (indent + failure);

    // The notes test and its remarks appear for instruments only; an effect goes straight on to
    // the verdict. The two remarks are separate tests, so both can be printed.
    if (r.instrument)
    {
        if (r.selfPlaying)
            printLine ("sequencer:   plays from the transport with no notes; notes tested stopped");
        if (r.soundsWithoutNotes)
            printLine ("drone:       makes sound with no notes; notes not judged");
        // Tells how to read the sound values above, as spectrum distances or as nulls. Silence is
        // tested first, since neither reading means anything without sound.
        printLine (juce::String ("instrument:  ")
                    + (r.silentOutput      ? "SILENT"
                       : r.spectralCompare ? "sound values = spectrum distance (dB, 0 = same)"
                                           : "sound values = nulls"));
        printTestLine (r, 6, notesLine);
    }
    printVerdictLine ("verdict:     ", softwareVerdict (r));
}
