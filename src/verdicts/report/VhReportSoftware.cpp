// The software-test section of the markdown report.
#include "signal/VhNumberFormat.h"
#include "verdicts/VhSoftwareVerdict.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <cmath>

namespace
{
// The argument states failure, not success, so callers hand in the result of a ...Fails predicate
// directly and the printed verdict follows the same rule as the rest of the program.
const char* passFailText (bool fails)
{
    return fails ? " - FAIL" : " - pass";
}

/** " - THE PLUGIN " + the test's failure text in capitals + " IN THIS TEST", or nothing. */
juce::String crashMarkText (const VhSoftwareResult& r, int bit)
{
    // The bit is the test's position in the fixed order: 0 audio thread, 1 new session, 2 two
    // instances, 3 autosave, 4 transport, 5 big buffers, 6 notes. The callers below pass these
    // numbers literally, so they must change together with that order.
    const auto failure = r.testFailure[bit];
    return failure.isEmpty() ? juce::String() : " - THE PLUGIN " + reportSafeText (failure).toUpperCase() + " IN THIS TEST";
}

juce::String countText (double count)
{
    // Dropping the fraction and printing as a 64-bit integer gives "1234" for 1234.0, with no
    // decimal point or exponent.
    return juce::String ((juce::int64) std::trunc (count));
}

const char* const notComparedText = "sound not compared (NaN/inf output from the start)";

// Written before the tests, because it tells the reader how to read the sound values that follow:
// as nulls, as spectrum distances, or not at all.
void appendInstrumentLines (VhReportOut& out, const VhSoftwareResult& r)
{
    // Playing from the transport is checked first, so a plug-in with both flags set gets only the
    // sequencer line.
    if (r.selfPlaying)
        out << "- It plays from the transport with no notes: a sequencer or groovebox. Silence without a transport is "
               "by design; notes tested with the transport stopped.\n";
    else if (r.soundsWithoutNotes)
        out << "- It makes sound with no notes even while stopped: notes not judged.\n";
    // The first condition that holds picks the text. Silence and falling silent come before the
    // kind of comparison, since the unit of the sound values matters little when there was no
    // sound to compare.
    out << "- Instrument: played notes instead of a signal; "
        << (r.silentOutput ? "it made NO SOUND at these settings, so sound comparisons did not run"
            : fallsSilentOnNotes (r) ? "it played at first but FELL SILENT during the tests, so later sound comparisons "
                                       "had nothing to compare (their 'pass' means nothing)"
            : r.spectralCompare ? "two identical renders differ, so sound values below are spectrum distances (dB, 0 = same)"
                                : "two identical renders match, so sound values below are nulls")
        << "\n";
}

void appendAudioThread (VhReportOut& out, const VhSoftwareResult& r)
{
    // An unmeasured test still gets its line, with the crash mark when there is a failure text for
    // it, so that a crash is not mistaken for a test that was left out.
    if (! r.rtTested)
    {
        out << "- Audio thread: not measured" << crashMarkText (r, 0) << "\n";
        return;
    }
    // With no hooked slot the lock, file and sleep counts are replaced by a remark, because
    // printed zeros would read as "none were made". The memory calls and printed bytes are written
    // in both cases. The remark is wrapped in juce::String so that both arms of the conditional
    // have one type.
    out << "- Audio thread: memory calls in " << r.rtHeapBlocks << " of " << r.rtBlocks << " buffers ("
        << countText (r.rtHeapCalls) << " calls; first second " << countText (r.rtWarmupHeapCalls) << "), in "
        << r.rtMoveHeapBlocks << " of " << r.rtMoveBlocks << " buffers right after a control moved; "
        << (r.rtHookedSlots < 1 ? juce::String ("locks, files and sleeps not visible for this binary")
                                : countText (r.rtLocks) + " locks, " + countText (r.rtIo) + " file / network calls, "
                                      + countText (r.rtSleeps) + " sleeps")
        << ", " << countText (r.rtPrintBytes) << " bytes printed (in " << r.rtPrintWindows << " of the playing windows, "
        << r.rtIdlePrintWindows << " with nothing playing)" << passFailText (audioThreadFails (r)) << "\n";
}

void appendNewSession (VhReportOut& out, const VhSoftwareResult& r)
{
    if (! r.freshTested)
    {
        out << "- New session: not measured" << crashMarkText (r, 1) << "\n";
        return;
    }
    // A test that ran but cannot be judged ends here without a pass or fail, before its levels
    // could suggest a verdict.
    if (! newSessionJudged (r))
    {
        out << "- New session: not judged (it made no sound at its defaults: a demo or an empty patch)\n";
        return;
    }
    // The missing state is reported ahead of the sound, so it appears even when the sound could
    // not be compared.
    out << "- New session: " << (r.freshEmptyState ? "the plugin saved NO state; " : "");
    if (! soundCompared (r))
        out << notComparedText;
    else
        out << "new copy vs saved sound " << reportDbText (r.freshNullDb) << " (own randomness "
            << reportDbText (r.freshRepeatDb) << ")"
            << (r.freshSpectral ? " (spectrum distance, 0 = same: this patch differs from itself, reported and NOT judged)" : "");
    // The silent copy is mentioned only when the sound was compared; otherwise the line has
    // already said that there is no comparison to rely on.
    out << (r.freshOnlyAfterPrepare ? "; NOT A FAULT: the settings land when loaded after the plugin started, and hosts "
                                      "differ on this order"
                                    : "")
        << (r.freshSilent && soundCompared (r) ? "; the new copy stayed SILENT" : "");
    // Names and values are parallel lists: value i belongs to name i, and the names alone set how
    // many pairs are written.
    for (int i = 0; i < r.freshLostNames.size(); ++i)
        out << "; " << reportSafeText (r.freshLostNames[i]) << ": " << reportSafeText (r.freshLostValues[i]);
    out << passFailText (newSessionFails (r)) << "\n";
}

void appendTwoInstances (VhReportOut& out, const VhSoftwareResult& r)
{
    if (! r.instTested)
    {
        out << "- Two instances: not measured" << crashMarkText (r, 2) << "\n";
        return;
    }
    // Only the levels depend on a usable sound. The leaked controls and the verdict below are
    // written either way, as a control that moves with the other copy shows without listening.
    if (! soundCompared (r))
        out << "- Two instances: " << notComparedText;
    else
        out << "- Two instances: playing together " << reportDbText (r.instAudioDb) << " vs solo (own randomness "
            << reportDbText (r.instRepeatDb) << "), after the other moved its controls " << reportDbText (r.instKnobDb)
            << ", after the other closed " << reportDbText (r.instCloseDb)
            << (r.instCloseBroken ? "; output BROKEN after the other closed" : "");
    if (! r.instKnobLeaks.isEmpty())
        out << "; controls that moved with the other copy: " << reportSafeJoin (r.instKnobLeaks, ", ");
    out << passFailText (twoInstancesFail (r)) << "\n";
}

void appendAutosave (VhReportOut& out, const VhSoftwareResult& r)
{
    if (! r.saveTested)
    {
        out << "- Autosave: not measured" << crashMarkText (r, 3) << "\n";
        return;
    }
    // The sound part has three outcomes. If the sound could not be compared from the start,
    // neither level is written; if NaN/inf turned up in this test's output, that replaces the null
    // level but the own randomness stays; otherwise both levels are given, so the null can be read
    // against what the plug-in varies by itself.
    out << "- Autosave: " << r.saveCount << " saves while playing, worst buffer " << formatFixed (r.saveWorstMs, 2)
        << " ms (without saves " << formatFixed (r.saveBaselineWorstMs, 2) << " ms, real-time budget "
        << formatFixed (r.saveBudgetMs, 2) << " ms), slowest save " << formatFixed (r.saveSlowestSaveMs, 1)
        << " ms, sound vs no saves "
        << (! soundCompared (r) ? juce::String ("not compared (NaN/inf output from the start)")
                                : (r.saveNonFinite ? juce::String ("not compared, NaN/inf in the output") : reportDbText (r.saveNullDb))
                                      + " (own randomness " + reportDbText (r.saveRepeatDb) + ")")
        << passFailText (autosaveFails (r)) << "\n";
}

void appendTransport (VhReportOut& out, const VhSoftwareResult& r)
{
    if (! r.tpTested)
    {
        out << "- Transport: not measured" << crashMarkText (r, 4) << "\n";
        return;
    }
    // Without a sound comparison the tempo remarks below would have no basis, so the line stops
    // early but keeps its verdict.
    if (! soundCompared (r))
    {
        out << "- Transport: " << notComparedText << passFailText (transportFails (r)) << "\n";
        return;
    }
    out << "- Transport: sound at other tempos " << reportDbText (r.tpTempoDiffDb)
        << (r.tpTempoDependent ? " (follows the tempo)" : " (does not use it)")
        << (r.tpHasDivisions ? ", has note-value controls" : "");
    if (r.tpDivisionsIgnoreTempo)
        out << ", " << reportSafeText (r.tpDivisionControl) << " changes the sound but no tempo does";
    // The same silence gets a different wording for a self-playing instrument, where it is
    // expected and should not read as a problem.
    if (r.tpSilentWithoutHead)
        out << (r.selfPlaying ? ", silent without a transport (by design: a sequencer)" : ", silent without a transport");
    out << (r.tpNonFinite ? ", NaN/inf output" : "");
    // The remaining level error is given only with this flag, as it tells how far the sound stayed
    // off.
    if (r.tpStaysBroken)
        out << ", stays broken afterwards (" << formatFixed (r.tpAfterDriftDb, 1) << " dB)";
    if (! r.tpNotes.isEmpty())
        out << "; " << reportSafeJoin (r.tpNotes, "; ");
    out << passFailText (transportFails (r)) << "\n";
}

void appendBigBuffers (VhReportOut& out, const VhSoftwareResult& r)
{
    if (! r.bigTested)
    {
        out << "- Big buffers: not measured" << crashMarkText (r, 5) << "\n";
        return;
    }
    if (! soundCompared (r))
    {
        out << "- Big buffers: " << notComparedText << passFailText (bigBuffersFail (r)) << "\n";
        return;
    }
    // "none" fills the place of an empty list, so the line never breaks off after "passed".
    out << "- Big buffers: passed " << (r.bigPassed.isEmpty() ? juce::String ("none") : reportSafeJoin (r.bigPassed, ", "));
    if (! r.bigFailures.isEmpty())
        out << "; FAILED " << reportSafeJoin (r.bigFailures, "; ");
    out << passFailText (bigBuffersFail (r)) << "\n";
}

// The order of the branches matters. Sound without notes comes first and hides any later finding,
// then a sound that could not be compared, then a held note that stayed silent. Only the final
// branch can show the crash mark, when the test was not measured.
void appendNotes (VhReportOut& out, const VhSoftwareResult& r)
{
    if (r.soundsWithoutNotes)
        out << "- Notes: not judged (it makes sound with no notes)\n";
    else if (r.notesTested && ! soundCompared (r))
        out << "- Notes: " << notComparedText << passFailText (notesFail (r)) << "\n";
    else if (r.notesTested && r.notesSilent)
        out << "- Notes: a held note made no sound at these settings; not judged\n";
    else if (r.notesTested)
    {
        // A slow attack leaves no clear note start to time, so the sample error is written only
        // when the timing was judged.
        out << "- Notes: note off to silence " << formatFixed (r.noteReleaseSeconds, 1) << " s, timing error "
            << (r.notesTimingJudged ? wholeText (r.noteTimingErrorSamples) + " samples" : juce::String ("not judged (slow attack)"))
            << ", peak with 128 notes " << withUnit (formatFixed (r.notePeakDb, 1), "dBFS");
        if (! r.notesStuckAfter.isEmpty())
            out << ", STUCK after " << reportSafeJoin (r.notesStuckAfter, ", ");
        out << (r.notesNonFinite ? ", NaN/inf output" : "") << passFailText (notesFail (r)) << "\n";
    }
    else
        out << "- Notes: not measured" << crashMarkText (r, 6) << "\n";
}
} // namespace

// Finds the slot's result, then lets one helper per test write its line. The instrument remarks
// come first and the notes test last, both for instruments only, so an effect's section has six
// test lines.
void appendSoftwareSection (VhReportOut& out, const VhReportInput& input, int slot)
{
    const auto* found = findResultForSlot (input.software, slot);
    // Checked before the heading goes out, so a missing or failed result leaves no empty section
    // behind.
    if (found == nullptr || ! resultOk (*found))
        return;
    const auto& r = *found;
    out << "### Software tests\n";
    if (r.instrument)
        appendInstrumentLines (out, r);
    appendAudioThread (out, r);
    appendNewSession (out, r);
    appendTwoInstances (out, r);
    appendAutosave (out, r);
    appendTransport (out, r);
    appendBigBuffers (out, r);
    if (r.instrument)
        appendNotes (out, r);
    out << "\n";
}

juce::String softwareFailuresText (const VhSoftwareResult* r)
{
    if (r == nullptr || ! resultOk (*r))
        return {};
    // The position in this table is the test's bit: entry 3, autosaveFails, is paired with
    // vhSoftwareTests[3] and with bit 3 of testCrashedOrHung. It needs vhSoftwareTestCount entries
    // in that same order, or a failure would appear under another test's name.
    bool (*const fails[]) (const VhSoftwareResult&) { audioThreadFails, newSessionFails, twoInstancesFail, autosaveFails,
                                                      transportFails, bigBuffersFail, notesFail };
    juce::StringArray failed;
    // A test is listed once, whether its verdict failed, it crashed or hung, or both. There is no
    // instrument check here, so notesFail is asked for effects as well.
    for (int bit = 0; bit < vhSoftwareTestCount; ++bit)
        if (fails[bit](*r) || testCrashedOrHung (*r, bit))
            failed.add (juce::String (vhSoftwareTests[(size_t) bit].name).toLowerCase());
    return failed.isEmpty() ? juce::String ("all pass") : failed.joinIntoString (", ");
}
