/*
 * Words the software run as one verdict, leaving the decision of what is a fault to the
 * predicates. softwareVerdict gathers problems in a fixed order, then notes on what could not be
 * judged, and lets softwareGradeAndHeadline turn the problem list into a grade. The helpers named
 * after a problem choose the text for a test that has already failed, so each must be called only
 * after its matching predicate returned true. Their last return is a fallback that relies on this.
 */
#include "verdicts/VhSoftwareVerdict.h"

namespace
{
// Indexed by test bit, so the order must match vhSoftwareTests; a swapped pair would blame the
// wrong test.
constexpr const char* testNamesInSentences[vhSoftwareTestCount] = {
    "the audio thread test", "the new session test", "the two instances test", "the autosave test",
    "the transport test", "the big buffers test", "the notes test",
};

// Unlike the other tests, which add one problem each, these findings are separate and can add up
// to five, enough to push later ones out of the headline.
void addAudioThreadProblems (const VhSoftwareResult& r, juce::StringArray& problems)
{
    if (allocatesOnAudioThread (r))
        problems.add ("allocates memory on the audio thread");
    if (r.rtTested && r.rtIo > 0)
        problems.add ("touches files or the network on the audio thread");
    if (printsOnAudioThread (r))
        problems.add ("prints debug text while it plays");
    if (r.rtTested && r.rtSleeps > 0)
        problems.add ("sleeps on the audio thread");
    if (locksOnAudioThread (r))
        problems.add ("takes many locks on the audio thread");
}

// Returns the first cause that applies, with the total losses ahead of the subtler ones. If none
// of the three matches on a failed test, lost control values are what remains.
juce::String newSessionProblem (const VhSoftwareResult& r)
{
    if (r.freshEmptyState)
        return "saves nothing for a new session";
    if (r.freshSilent)
        return "comes back silent in a new session";
    if (newSessionSoundsDifferent (r))
        return "sounds different when a session reopens";
    return "its settings come back wrong in a new session";
}

juce::String twoInstancesProblem (const VhSoftwareResult& r)
{
    if (r.instCloseBroken)
        return "closing one copy breaks the other";
    if (differsBeyondRepeat (r, r.instAudioDb, r.instRepeatDb))
        return "two copies disturb each other's audio";
    return "moving one copy changes the other";
}

juce::String autosaveProblem (const VhSoftwareResult& r)
{
    if (r.saveNonFinite)
        return "autosaves break its output";
    return autosaveStalls (r) ? "autosaves stall the audio" : "autosaves change the audio";
}

// The silent cases repeat the selfPlaying exemption of transportFails; without it a sequencer
// failing for another reason could be described as silent. What is left at the end is note
// divisions that ignore the tempo.
juce::String transportProblem (const VhSoftwareResult& r)
{
    if (r.tpNonFinite)
        return "the DAW's transport breaks its output";
    if (! r.selfPlaying)
    {
        if (r.tpSilentWithoutHead)
            return "silent without a DAW transport";
        if (r.tpSilentStopped)
            return "plays nothing while the DAW is stopped";
    }
    if (r.tpStaysBroken)
        return "stays broken after transport jumps";
    return "its note values ignore the DAW's tempo";
}

// Reaching the last return means that the timing error was the fault, since stuck notes,
// non-finite output and excessive peaks are handled above.
juce::String notesProblem (const VhSoftwareResult& r)
{
    if (! r.notesStuckAfter.isEmpty())
        return "notes get stuck after " + r.notesStuckAfter[0];
    if (r.notesNonFinite || r.notePeakDb > 30.0)
        return "breaks under many notes";
    return "plays notes late inside the buffer";
}

void addNotes (const VhSoftwareResult& r, juce::StringArray& notes)
{
    if (r.selfPlaying)
        notes.add ("plays from the transport with no notes (a sequencer): its notes were tested with the transport stopped");
    if (r.soundsWithoutNotes)
        notes.add ("it makes sound with no notes at all: stuck notes and timing could not be judged");
    if (r.freshOnlyAfterPrepare)
        notes.add ("settings land only when loaded after it has started - check a host that loads them first");
    // One chain, so the missing comparisons get a single general explanation: non-finite output
    // first, then silence, worded for an instrument or an effect.
    if (! soundCompared (r))
        notes.add (juce::String ("sound comparisons were not made: nothing finite came out of ")
                   + (r.instrument ? "its notes" : "the test signal") + " to compare");
    else if (r.instrument && r.silentOutput)
        notes.add ("it made no sound from notes at these settings: sound comparisons did not run");
    else if (! r.instrument && r.silentOutput)
        notes.add ("it made no sound from the test signal at these settings: sound comparisons did not run");
    // A plug-in silent throughout has just been noted as such, so naming each test again would
    // only repeat it.
    if (! r.silentOutput)
        for (int i = 0; i < vhSoftwareTestCount; ++i)
            if (comparedNoSound (r, i))
                notes.add ("in " + juce::String (testNamesInSentences[i]) + " it made no sound: sound comparisons did not run");
    if (r.spectralCompare || r.freshSpectral)
        notes.add ("this patch varies from render to render: sound differences are reported, not judged");
}

/** Some test had nothing to compare, so a clean record says nothing about the sound. */
bool comparedNoSoundSomewhere (const VhSoftwareResult& r)
{
    for (int i = 0; i < vhSoftwareTestCount; ++i)
        if (comparedNoSound (r, i))
            return true;
    return r.silentOutput;
}

/** severe: a crash, a hang or output that is not finite, which make even one problem bad. */
VhVerdict softwareGradeAndHeadline (const VhSoftwareResult& r, const juce::StringArray& problems, bool severe)
{
    // Zero problems leads to good or info, one to warn, and more to bad. severe cannot arrive with
    // an empty list, because both a crash or hang and non-finite output add a problem of their
    // own.
    const int n = problems.size();
    // A plug-in that made no sound somewhere had nothing compared there: no faults is no clean bill.
    if (n == 0 && comparedNoSoundSomewhere (r))
        return gradedVerdict (vhgrade::info, "No faults found, but it made no sound - load a patch and measure again");
    if (n == 0)
        return gradedVerdict (vhgrade::good, "Built properly: clean on sessions, instances and transport");
    if (n == 1 && ! severe)
        return gradedVerdict (vhgrade::warn, "One weak spot: " + problems[0]);

    // Works on a copy cut to three entries, while the caller's list stays whole for finishVerdict.
    // JUCE limits the range to the array, so fewer than three is fine. Five problems give "5
    // problems: " with the first three, then " + 2 more".
    juce::StringArray named (problems);
    named.removeRange (3, n);
    auto headline = juce::String (n) + (n == 1 ? " problem: " : " problems: ") + named.joinIntoString (", ");
    if (n > 3)
        headline << " + " << (n - 3) << " more";
    return gradedVerdict (vhgrade::bad, headline);
}
} // namespace

// The order of the additions is the order of the headline, and only the first three are named
// there. Crashes and hangs therefore go first and non-finite output next, ahead of faults in
// single tests.
VhVerdict softwareVerdict (const VhSoftwareResult& r)
{
    if (! resultOk (r))
        return failedVerdict ("Measurement failed", r.error);

    juce::StringArray problems, notes;
    bool crashOrHang = false;
    for (int i = 0; i < vhSoftwareTestCount; ++i)
    {
        if (testCrashedOrHung (r, i))
        {
            // Keeps just the first word of the failure text, so one that starts with "hung" for
            // bit 3 reads "hung in the autosave test".
            problems.add (r.testFailure[i].upToFirstOccurrenceOf (" ", false, false) + " in " + testNamesInSentences[i]);
            crashOrHang = true;
        }
    }

    // Non-finite output also switches off the predicates that depend on comparing sound, so one
    // cause is not reported again as a string of differences.
    if (! soundCompared (r))
        problems.add ("its output is NaN or infinite");
    addAudioThreadProblems (r, problems);
    if (newSessionFails (r))
        problems.add (newSessionProblem (r));
    if (twoInstancesFail (r))
        problems.add (twoInstancesProblem (r));
    if (autosaveFails (r))
        problems.add (autosaveProblem (r));
    if (transportFails (r))
        problems.add (transportProblem (r));
    // Entries hold a case name and a reason; the cut at the colon keeps the name. The predicate
    // guarantees that there is a first entry.
    if (bigBuffersFail (r))
        problems.add ("breaks at " + r.bigFailures[0].upToFirstOccurrenceOf (":", false, false));
    if (notesFail (r))
        problems.add (notesProblem (r));

    addNotes (r, notes);
    // Must come before the grading below, which counts the problems.
    if (fallsSilentOnNotes (r))
        problems.add ("falls silent once its settings are loaded back");
    // A test that could not run says nothing against the plug-in, so it becomes a note and does
    // not affect the grade, unlike the crashes and hangs collected above.
    for (int i = 0; i < vhSoftwareTestCount; ++i)
        if (r.testFailure[i].startsWith ("could not"))
            notes.add (juce::String (testNamesInSentences[i]) + " did not run: " + r.testFailure[i]);
    if (r.notRunReason.isNotEmpty())
        notes.add ("the other tests did not run: " + r.notRunReason);

    // With severe set, a single crash is graded bad where another single fault would only warn.
    auto v = softwareGradeAndHeadline (r, problems, crashOrHang || ! soundCompared (r));
    v.detail = notes.joinIntoString ("; ");
    VhVerdict result;
    finishVerdict (result, v, problems, notes);
    return result;
}
