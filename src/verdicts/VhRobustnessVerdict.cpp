/*
 * Boils a stress run down to one verdict by sorting its findings into two lists. Problems decide
 * the grade and supply the headline; notes say what limits the result and become the detail. Both
 * lists have to be complete before the grade is chosen, because the number of problems picks the
 * branch and their order sets the wording. A run without problems is still held back from a good
 * grade when one of its tests did not run.
 */
#include "verdicts/VhRobustnessVerdict.h"

#include "signal/VhBlockRunner.h"
#include "verdicts/VhVerdictText.h"

namespace
{
// Returns only the first cause that applies, so a reload adds at most one problem however many
// symptoms it has. The caller checks recallTested first; an empty text means the reload held.
juce::String recallProblem (const VhStressResult& r)
{
    if (r.savesNoState)
        return "saves no settings at all - a reopened session starts blank";
    if (vhStandsAboveRepeat (r.recallNullDb, r.recallRepeatDb))
        return "sounds different when a session reopens";
    if (r.controlsLost > 0)
        return juce::String (r.controlsLost) + (r.controlsLost == 1 ? " control shows" : " controls show")
               + " the wrong value after a reload";
    return {};
}
/** The tests the headline cannot speak for, with why: "buffer sizes and sample rates not tested
    (silent output); reloads not tested"; empty when every one ran. */
juce::String untestedParts (const VhStressResult& r)
{
    juce::StringArray signalTests, parts;
    if (! r.buffersTested)
        signalTests.add ("buffer sizes");
    if (! r.ratesTested)
        signalTests.add ("sample rates");
    // Buffer sizes and sample rates share one reason and are therefore joined into one part, while
    // reloads stand apart without a reason.
    if (! signalTests.isEmpty())
        parts.add (signalTests.joinIntoString (" and ") + " not tested (" + r.notTestedReason() + ")");
    if (! r.recallTested)
        parts.add ("reloads not tested");
    return parts.joinIntoString ("; ");
}
} // namespace

VhVerdict robustnessVerdict (const VhStressResult& r)
{
    if (! resultOk (r))
        return failedVerdict ("Measurement failed", r.error);

    juce::StringArray problems, notes;
    bool nanAtExtreme = r.defaultOutputNonFinite;
    if (r.defaultOutputNonFinite)
        problems.add ("puts out NaN / inf at its default settings");
    if (r.extremeFailures > 0)
    {
        problems.add ("breaks at extreme settings (" + r.firstFailureKnob + ": " + r.firstFailureText + ")");
        // Overwriting the flag set for the default settings does not soften the grade: with both
        // faults listed there are already two problems, and two are graded bad whatever the flag
        // says.
        nanAtExtreme = r.firstFailureText.startsWith ("NaN");
    }
    // Both wordings describe one failure, so it counts once; a shifted delay takes precedence as
    // the more specific explanation.
    if (r.bufferSizesFail())
        problems.add (r.buffersDelayShift != 0 ? "its delay changes with the buffer size" : "sounds different at other buffer sizes");
    if (r.soundShiftsWithRate())
        problems.add ("its sound shifts at " + kHzText (r.ratesDriftRate));
    if (r.clicks == 1)
        problems.add ("clicks when you move " + r.clickKnobs[0]);
    else if (r.clicks > 1)
        problems.add (juce::String (r.clicks) + " controls click when moved");
    if (r.recallTested)
        if (const auto recall = recallProblem (r); recall.isNotEmpty())
            problems.add (recall);

    // At most one of these three notes is added. Non-finite output at the defaults comes first
    // because it explains why no control was moved, whatever the counts say.
    if (r.defaultOutputNonFinite)
        notes.add ("no control moved: its output is NaN / inf before any moves");
    else if (r.knobs == 0)
        notes.add ("no continuous controls to move");
    else if (r.knobsMoved < r.knobs)
        notes.add (juce::String (r.knobsMoved) + " of " + juce::String (r.knobs) + " controls moved");
    if (r.changedNothing > 0)
        notes.add (juce::String (r.changedNothing) + (r.changedNothing == 1 ? " control" : " controls")
                   + (r.silentAtDefaults() ? " " + juce::String (VhRenderText::silentOutput)
                                           : juce::String (" changed nothing on any test signal - not judged")));
    if (r.unsure.size() > 0)
        notes.add (juce::String (r.unsure.size()) + " unsure on a distorting signal");

    // m is the number of controls moved and c the number of those that changed the sound. The
    // plain "Solid" needs at least half: with 10 moved and 5 without effect, 2 * 5 >= 10 passes;
    // with 6 without effect, 2 * 4 = 8 falls short and the headline says the moves were barely
    // tested. A plug-in with nothing to move (m = 0) is not marked down for it.
    const int n = problems.size();
    const int m = r.knobsMoved;
    const int c = r.knobsMoved - r.changedNothing;
    VhVerdict v;
    // Skipped tests lower only a run without faults, from good to info. Once a fault is found, the
    // branches below report it instead.
    if (const auto untested = untestedParts (r); n == 0 && untested.isNotEmpty())
        v = gradedVerdict (vhgrade::info, "No faults found, but not judged in full: " + untested);
    else if (n == 0 && (m <= 0 || 2 * c >= m))
        v = gradedVerdict (vhgrade::good, "Solid: survives buffer sizes, sample rates, knob moves and reloads");
    else if (n == 0)
        v = gradedVerdict (vhgrade::good, "Solid on buffer sizes, sample rates and reloads - knob moves barely tested ("
                                              + juce::String (c) + " of " + juce::String (m)
                                              + " moved controls changed the sound at these settings)");
    else if (n == 1 && ! nanAtExtreme)
        v = gradedVerdict (vhgrade::warn, "One weak spot: " + problems[0]);
    else
        v = gradedVerdict (vhgrade::bad, juce::String (n) + (n == 1 ? " problem: " : " problems: ") + problems.joinIntoString (", "));

    // The notes serve twice, joined here as the detail and passed on as a list to finishVerdict,
    // which fills the returned verdict.
    v.detail = notes.joinIntoString ("; ");
    VhVerdict result;
    finishVerdict (result, v, problems, notes);
    return result;
}
