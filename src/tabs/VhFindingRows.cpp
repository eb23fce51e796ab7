/*
 * Turns the results of the software and stress tests into rows of label, kind, sentence and badge.
 * Each row function first asks whether its test ran and could be judged, then goes through the
 * possible problems and returns at the first that applies, so the order of the checks decides
 * which problem is named. softwareFindingRows adds the labels, lets a crash or hang replace the
 * computed row, and finally withdraws passes that rest on silent output. stressFindingRows only
 * adds labels, as its row functions deal with silence themselves. No state is kept between calls.
 */
#include "tabs/VhFindingRows.h"

#include "signal/VhBlockRunner.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhSoftwareVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
// Kind 0 is a pass, 1 a problem and 2 not judged. The label stays blank here and is filled in by
// applyTestFailure or labelled.
VhFinding finding (int kind, const juce::String& text, const juce::String& badge)
{
    return { {}, kind, text, badge };
}

VhFinding notJudged (const juce::String& text)
{
    return finding (2, text, "-");
}

/** The row of a software test that has nothing to show: why it did not run, or "not tested". */
VhFinding notTested (const VhSoftwareResult& r, int bit)
{
    // The bit is the test's position in softwareFindingRows, 0 for the audio thread up to 6 for
    // notes, so a row function must pass its own number to get the right reason.
    return notJudged (testNotRun (r, bit) ? "not run - " + r.notRunReason : juce::String ("not tested"));
}

/** The row of a test whose sound comparisons had nothing to compare. */
VhFinding notCompared()
{
    return notJudged ("sound not compared - its output is NaN or infinite from the start");
}

/** A count as the tests report it: the whole part of the number. */
juce::String findingCountText (double x)
{
    // Goes through a 64-bit integer, so byte and call counts beyond the 32-bit range still print
    // in full.
    return juce::String ((juce::int64) x);
}

juce::String findingOneDecimal (double x)
{
    return formatFixed (x, 1);
}

/** The first entry, with how many more follow when there are several. */
juce::String firstAndMore (const juce::StringArray& entries, int count)
{
    // The count comes separately and the list supplies just its first entry: a count of 4 gives
    // the first entry and "(+3 more)".
    auto text = entries[0];
    if (count >= 2)
        text << " (+" << (count - 1) << " more)";
    return text;
}

// -- software tests

VhFinding audioThreadRow (const VhSoftwareResult& r)
{
    // The suffix goes on passing rows alone. It mentions allocations that were seen but did not
    // make allocatesOnAudioThread call them a problem.
    juce::String suffix;
    if (r.instrument && r.rtHeapBlocks > 0)
        suffix = " - small allocations around notes";
    else if (r.rtMoveHeapBlocks >= 1)
        suffix = " - a small allocation when a control moves";

    if (! r.rtTested)
        return testNotRun (r, 0) ? notTested (r, 0) : notJudged ("not measured on this system");
    if (allocatesOnAudioThread (r))
        return finding (1, "allocates memory in " + juce::String (r.rtHeapBlocks) + " of " + juce::String (r.rtBlocks)
                               + " buffers while it plays",
                        findingCountText (r.rtHeapCalls) + " calls");
    if (r.rtIo > 0)
        return finding (1, "touches files or the network while it plays", findingCountText (r.rtIo) + " calls");
    if (printsOnAudioThread (r))
        return finding (1, "prints debug text the whole time it plays", findingCountText (r.rtPrintBytes) + " bytes");
    if (r.rtSleeps > 0)
        return finding (1, "goes to sleep while it plays", findingCountText (r.rtSleeps) + " sleeps");
    if (locksOnAudioThread (r))
        return finding (1, "waits on many locks while it plays", findingCountText (r.rtLocks) + " locks");
    // With no hooked slots, files and locks could not be watched, so the pass may claim no more
    // than memory.
    if (r.rtHookedSlots > 0)
        return finding (0, "no memory, file or lock trouble while it plays" + suffix, "clean");
    return finding (0, "no memory trouble while it plays - files and locks not visible" + suffix, "clean");
}

VhFinding newSessionRow (const VhSoftwareResult& r)
{
    // The new-copy test has its own flag for a spectral comparison, so the unit is chosen here
    // before testDbText looks at the general one.
    const auto d = r.freshSpectral ? findingOneDecimal (r.freshNullDb) + " dB apart" : testDbText (r, r.freshNullDb);
    if (! r.freshTested)
        return notTested (r, 1);
    // An empty state or lost controls can be seen without comparing sound, so they get past this
    // check and are reported below.
    if (! soundCompared (r) && ! r.freshEmptyState && r.freshLostNames.isEmpty())
        return notCompared();
    if (r.instrument && r.silentOutput)
        return notJudged ("it made no sound at its defaults - demo or empty patch, not judged");
    if (r.freshOnlyAfterPrepare)
        return finding (0, "settings come back when loaded after it starts - not if a host loads them first", "see note");
    if (r.freshEmptyState)
        return finding (1, "saves no settings at all - a reopened session starts blank", "empty");
    // Silence counts as a problem only when the sound was compared; otherwise the lost controls
    // further down can still be named.
    if (r.freshSilent && soundCompared (r))
        return finding (1, "a new copy with these settings stays silent", "silent");
    if (newSessionSoundsDifferent (r))
        return finding (1, "a new copy with the same settings sounds different", d);
    // One name gives "Gain comes back wrong", several give "Gain, Mix come back wrong". The badge
    // carries the full number, since the sentence names three at most.
    if (const auto k = r.freshLostNames.size(); k > 0)
        return finding (1, firstThreeNames (r.freshLostNames) + " come" + (k == 1 ? "s" : "")
                               + " back wrong in a new copy, whichever way it is loaded",
                        juce::String (k) + " lost");
    if (r.freshSpectral)
        return finding (0, "a new copy comes back with the same settings - this patch varies by itself, so its sound is not judged", d);
    return finding (0, "a new copy comes back with the same settings and sound", d);
}

VhFinding twoInstancesRow (const VhSoftwareResult& r)
{
    if (! r.instTested)
        return notTested (r, 2);
    // Controls that moved on the first copy are found by name, so they are reported even when the
    // sound could not be compared.
    if (! soundCompared (r) && r.instKnobLeaks.isEmpty())
        return notCompared();
    if (r.instCloseBroken && soundCompared (r))
        return finding (1, "closing the second copy breaks the first", "broken");
    // The difference is weighed against instRepeatDb, the figure for the plugin's own repeat, so a
    // patch that varies from run to run is not blamed on the second copy.
    if (differsBeyondRepeat (r, r.instAudioDb, r.instRepeatDb))
        return finding (1, "two copies playing together disturb each other's sound", testDbText (r, r.instAudioDb));
    if (const auto k = r.instKnobLeaks.size(); k > 0)
        return finding (1, "moving the second copy moves " + firstThreeNames (r.instKnobLeaks) + " on the first",
                        juce::String (k) + " moved");
    if (differsBeyondRepeat (r, r.instKnobDb, r.instRepeatDb))
        return finding (1, "moving the second copy changes the first copy's sound", testDbText (r, r.instKnobDb));
    if (differsBeyondRepeat (r, r.instCloseDb, r.instRepeatDb))
        return finding (1, "closing the second copy changes the first copy's sound", testDbText (r, r.instCloseDb));
    if (r.spectralCompare)
        return finding (0, "two copies keep their own controls - this patch varies by itself, so its sound is not judged",
                        testDbText (r, r.instAudioDb));
    return finding (0, "two copies stay out of each other's way", testDbText (r, r.instAudioDb));
}

VhFinding autosaveRow (const VhSoftwareResult& r)
{
    const auto t = findingOneDecimal (r.saveWorstMs) + " ms";
    if (! r.saveTested)
        return notTested (r, 3);
    if (r.saveNonFinite && soundCompared (r))
        return finding (1, "its output breaks (NaN/inf) while settings are saved", "NaN/inf");
    // A stall is a matter of time, not sound, so it is checked before the row gives up for want of
    // a comparison.
    if (autosaveStalls (r))
        return finding (1, "saving stalls the audio: a buffer took " + t + ", it has " + findingOneDecimal (r.saveBudgetMs) + " ms", t);
    if (differsBeyondRepeat (r, r.saveNullDb, r.saveRepeatDb))
        return finding (1, "saving changes the sound", testDbText (r, r.saveNullDb));
    if (! soundCompared (r))
        return notCompared();
    if (r.spectralCompare)
        return finding (0, juce::String (r.saveCount) + " saves while playing - no stall (this patch varies by itself, so its sound is not judged)", t);
    return finding (0, juce::String (r.saveCount) + " saves while playing - no stall, same sound", t);
}

VhFinding transportRow (const VhSoftwareResult& r)
{
    if (! r.tpTested)
        return notTested (r, 4);
    if (! soundCompared (r))
        return notCompared();
    if (r.tpNonFinite)
        return finding (1, "the DAW's transport breaks its output (NaN/inf)", "NaN/inf");
    // A sequencer is expected to be silent without a running transport, so selfPlaying excuses it
    // from this check and the next.
    if (r.tpSilentWithoutHead && ! r.selfPlaying)
        return finding (1, "silent when the host gives it no transport", "silent");
    if (r.tpSilentStopped && ! r.selfPlaying)
        return finding (1, "plays nothing while the DAW is stopped", "silent");
    if (r.tpStaysBroken)
        return finding (1, "stays broken after the transport jumps", findingOneDecimal (r.tpAfterDriftDb) + " dB");
    if (r.tpDivisionsIgnoreTempo)
        return finding (1, r.tpDivisionControl + " offers note values but ignores the DAW's tempo", "stuck");

    juce::String text = r.selfPlaying         ? "a sequencer: it plays from the DAW's transport"
                        : r.tpTempoDependent ? "follows the DAW's tempo"
                                             : "does not use the tempo";
    text << " - survives jumps and stops";
    if (! r.tpNotes.isEmpty())
        text << " - " << r.tpNotes[0];
    return finding (0, text, "clean");
}

VhFinding bigBuffersRow (const VhSoftwareResult& r)
{
    if (! r.bigTested)
        return notTested (r, 5);
    if (! soundCompared (r))
        return notCompared();
    // The row spells out the first failure and the badge counts them all; the worst difference is
    // shown only on a pass.
    if (const auto k = r.bigFailures.size(); k > 0)
        return finding (1, firstAndMore (r.bigFailures, k), juce::String (k) + " fail");
    return finding (0, "the same sound up to 8192 samples and at 192 kHz", testDbText (r, r.bigWorstDb));
}

VhFinding notesRow (const VhSoftwareResult& r)
{
    const auto n = wholeText (r.noteTimingErrorSamples) + " samples";
    // Comes before the check that the test ran: with sound present without notes, there is no
    // silence to tell a stuck note by.
    if (r.soundsWithoutNotes)
        return notJudged ("it makes sound with no notes - stuck notes and timing cannot be judged");
    if (! r.notesTested)
        return notTested (r, 6);
    if (! soundCompared (r))
        return notCompared();
    // Three readings of silence, from the most specific to the last one left: a stopped sequencer,
    // a patch that was silent anyway, and a sound lost when the settings were loaded back. Moving
    // the last one up would hide the other two.
    if (r.notesSilent && r.selfPlaying)
        return notJudged ("a sequencer: notes make no sound while it is stopped, not judged");
    if (r.notesSilent && r.silentOutput)
        return notJudged ("made no sound from a note at these settings - load a patch");
    if (r.notesSilent)
        return notJudged ("no sound left to test - it fell silent when its settings were loaded back");
    if (! r.notesStuckAfter.isEmpty())
        return finding (1, "notes get stuck after " + r.notesStuckAfter.joinIntoString (", "), "stuck");
    if (r.notesNonFinite)
        return finding (1, "its output breaks (NaN/inf) under notes", "NaN/inf");
    // 30 dB over full scale is a peak of about 31.6 times full scale. Exactly 30.0 still passes.
    if (r.notePeakDb > 30.0)
        return finding (1, "runs away with 128 notes at once", findingOneDecimal (r.notePeakDb) + " dBFS");
    if (noteTimingOff (r))
        return finding (1, "a note can start " + n + " from where it was played - it ignores the position inside the buffer", n);

    juce::String text = r.selfPlaying ? "a sequencer, tested stopped: " : "";
    text << (r.notesTimingJudged ? "notes land where they were played" : "notes stop cleanly - timing not judged")
         << ", nothing sticks, survives 128 at once";
    // The timing error is shown only when timing was judged; otherwise the number would suggest a
    // measurement that was not made.
    return finding (0, text, r.notesTimingJudged ? n : juce::String ("clean"));
}

// -- stress

bool beyondRepeat (double db, double repeatDb)
{
    return vhStandsAboveRepeat (db, repeatDb);
}

VhFinding bufferSizesRow (const VhStressResult& r)
{
    const auto badge = stressDbText (r.buffersDiffDb);
    if (! r.buffersTested)
        return notJudged ("silent output - nothing to compare");
    // A moved delay is named before the plain difference, because a shift alone makes the outputs
    // differ and says more about the cause. The sign is dropped: -64 reads 64 samples.
    if (r.buffersDelayShift != 0)
        return finding (1, "its delay moves by " + juce::String (std::abs (r.buffersDelayShift)) + " samples in "
                               + r.buffersWorstCase + " buffers",
                        badge);
    if (! beyondRepeat (r.buffersDiffDb, r.buffersRepeatDb))
        return finding (0, "same output in 512, 64 and uneven buffers", badge);
    return finding (1, "sounds different in " + r.buffersWorstCase + " buffers than in 512", badge);
}

VhFinding sampleRatesRow (const VhStressResult& r)
{
    if (! r.ratesTested)
        return notJudged ("silent output - nothing to compare");
    // A sound that varies by 0.5 dB or more by itself cannot show a drift between rates. The badge
    // gives that variation in place of a dash.
    if (r.ratesRepeatDb >= 0.5)
        return finding (2, "its sound changes by itself - not judged", findingOneDecimal (r.ratesRepeatDb) + " dB");
    // The ratio alone decides whether this is a problem; the dB figure is only reported.
    if (r.ratesDriftRatio > 1.0)
        return finding (1, "shifts by " + findingOneDecimal (r.ratesDriftDb) + " dB around " + wholeText (r.ratesDriftHz) + " Hz at "
                               + kHzText (r.ratesDriftRate),
                        findingOneDecimal (r.ratesDriftDb) + " dB");
    // Two decimals on a pass, so that a drift of 0.04 dB does not read as 0.0.
    const auto badge = formatFixed (r.ratesDriftDb, 2) + " dB";
    if (r.ratesOtherNoiseDb > 0.5)
        return finding (0, "no shift beyond what this test can resolve through this much clipping", badge);
    return finding (0, "the same sound at every rate tested", badge);
}

VhFinding knobMovesRow (const VhStressResult& r)
{
    // Controls that changed nothing are counted apart, so that they do not pass as free of clicks.
    // The suffix goes on both the failing and the passing row.
    const auto suffix = r.changedNothing < 1 ? juce::String()
                        : r.silentAtDefaults() ? " - " + juce::String (r.changedNothing) + " " + VhRenderText::silentOutput
                                               : " - " + juce::String (r.changedNothing) + " changed nothing, not judged";
    if (r.knobs == 0)
        return notJudged ("no continuous controls to move");
    if (r.clicks == 0 && r.changedNothing >= r.knobsMoved && r.silentAtDefaults())
        return notJudged (VhRenderText::silentOutput);
    if (r.clicks == 0 && r.changedNothing >= r.knobsMoved)
        return notJudged ("no control changed the test tone - nothing to judge");
    if (r.clicks > 0)
        return finding (1, juce::String (r.clicks) + " of " + juce::String (r.knobsMoved) + " click: "
                               + firstThreeNames (r.clickKnobs) + suffix,
                        stressDbText (r.worstEdgeDb));
    // The checks above have returned if no control had an effect, so at least one is left here.
    // With 12 moved and 3 without effect, the row says 9 controls move without a click.
    const auto moving = r.knobsMoved - r.changedNothing;
    return finding (0, juce::String (moving) + (moving == 1 ? " control moves" : " controls move") + " without a click" + suffix,
                    r.worstEdgeDb <= -998.0 ? juce::String ("silent") : stressDbText (r.worstEdgeDb));
}

VhFinding extremesRow (const VhStressResult& r)
{
    if (r.knobs == 0)
        return notJudged ("no continuous controls to move");
    // The loudest level is shown even on a pass, and reads silent when it lies under the
    // self-noise floor.
    if (r.extremeFailures < 1)
        return finding (0, "no blow-ups at any minimum or maximum",
                        isBelowFloor (r.loudestDb, vhfloor::selfNoiseDb) ? juce::String ("silent")
                                                                         : findingOneDecimal (r.loudestDb) + " dBFS");
    return finding (1, firstAndMore (r.extremeProblems, r.extremeFailures), juce::String (r.extremeFailures) + " fail");
}

VhFinding recallRow (const VhStressResult& r)
{
    if (! r.recallTested)
        return notJudged (r.knobs > 0 ? "not tested" : "no continuous controls to move");
    if (r.savesNoState)
        return finding (1, "saves no settings at all - a reopened session starts blank", "empty");
    const auto badge = stressDbText (r.recallNullDb);
    // A changed sound is reported before lost controls, so when both happen the row names the
    // sound.
    if (beyondRepeat (r.recallNullDb, r.recallRepeatDb))
        return finding (1, "sounds different after the settings are loaded back", badge);
    if (r.controlsLost >= 1)
        return finding (1, juce::String (r.controlsLost) + " come back wrong: " + firstThreeNames (r.lost),
                        juce::String (r.controlsLost) + " lost");
    // Comes after the check for lost controls, so the sentence may say that the controls come
    // back. Only the sound stays open.
    if (r.recallSoundNotCompared())
        return notJudged ("controls come back; the sound was not compared (" + r.notTestedReason() + ")");
    // Slow settling is still a pass; past 1.5 s the row just says how long the glide took.
    if (r.settleSeconds > 1.5)
        return finding (0, "comes back - after gliding for " + findingOneDecimal (r.settleSeconds) + " s", badge);
    return finding (0, "every control and the sound come back", badge);
}

VhFinding labelled (const juce::String& label, VhFinding row)
{
    row.label = label;
    return row;
}
} // namespace

// The order of the limits matters: -999 is also under -200 and would read bit-exact if the dash
// were not tried first. A spectral distance is no null depth, so it gets its own wording before
// the bit-exact check. Without it, -240 reads bit-exact and -63.27 reads -63.3 dB.
juce::String testDbText (const VhSoftwareResult& result, double db)
{
    if (db <= -998.0)
        return "-";
    if (result.spectralCompare)
        return findingOneDecimal (db) + " dB apart";
    if (db <= -200.0)
        return "bit-exact";
    return findingOneDecimal (db) + " dB";
}

juce::String stressDbText (double db)
{
    if (db <= -998.0)
        return "-"; // nothing was read
    return db <= -200.0 ? juce::String ("bit-exact") : findingOneDecimal (db) + " dB";
}

// Three names are listed in full; a fourth only adds the dots, as in "A, B, C, ...". An empty list
// gives an empty text.
juce::String firstThreeNames (const juce::StringArray& names)
{
    juce::StringArray firstThree;
    for (int i = 0; i < std::min (3, names.size()); ++i)
        firstThree.add (names[i]);
    auto text = firstThree.joinIntoString (", ");
    if (names.size() >= 4)
        text << ", ...";
    return text;
}

// Appends the computed row, or a row made from the test's failure text if there is one. A text
// with "could not" means the test itself was not possible and gives a row that is not judged. Any
// other text is a problem of the plugin, with the badge HUNG or CRASH.
void applyTestFailure (const VhSoftwareResult& result, const juce::String& label, int test, VhFinding row,
                       std::vector<VhFinding>& rows)
{
    row.label = label;
    const auto failure = result.testFailure[test];
    if (failure.contains ("could not"))
        row = { label, 2, failure, "-" };
    else if (failure.isNotEmpty())
        row = { label, 1, "the plugin " + failure, failure.contains ("hung") ? "HUNG" : "CRASH" };
    rows.push_back (row);
}

std::vector<VhFinding> softwareFindingRows (const VhSoftwareResult& result)
{
    std::vector<VhFinding> rows;
    // The order must match vhSoftwareTests and testFailure, since one index picks the name, the
    // failure and the row. These rows are built even for a test that crashed; applyTestFailure
    // then replaces them.
    const VhFinding built[] = { audioThreadRow (result), newSessionRow (result), twoInstancesRow (result),
                                autosaveRow (result),    transportRow (result),  bigBuffersRow (result) };
    for (int test = 0; test < 6; ++test)
        applyTestFailure (result, vhSoftwareTests[(size_t) test].name, test, built[test], rows);
    if (result.instrument)
        applyTestFailure (result, vhSoftwareTests[6].name, 6, notesRow (result), rows);

    // An instrument also counts as silent when the notes test ran and got no sound from it, unless
    // it is a sequencer that plays by itself.
    const auto silent = result.silentOutput
                        || (result.instrument && ! result.selfPlaying && result.notesTested && result.notesSilent);
    // Starts at 1 because the audio thread row does not depend on sound and may keep its pass.
    // Only passes are withdrawn: a crash or an empty saved state stays a problem in a silent
    // plugin.
    if (silent)
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].kind == 0)
                rows[i] = { rows[i].label, 2, "no sound to compare - not judged", "-" };
    return rows;
}

std::vector<VhFinding> stressFindingRows (const VhStressResult& result)
{
    return { labelled ("BUFFER SIZES", bufferSizesRow (result)), labelled ("SAMPLE RATES", sampleRatesRow (result)),
             labelled ("KNOB MOVES", knobMovesRow (result)), labelled ("EXTREMES", extremesRow (result)),
             labelled ("RECALL", recallRow (result)) };
}
