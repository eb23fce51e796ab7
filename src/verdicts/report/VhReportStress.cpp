// The stress-test section of the markdown report.
#include "signal/VhBlockRunner.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhStressResult.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The clicking controls, loudest first (a control without a level counts as -999; equal levels
    keep their order), each with its level when it has one. */
juce::String clickListText (const VhStressResult& r)
{
    // Sorts positions rather than names, because names and levels sit in two parallel lists that
    // must stay paired. With controls A, B, C and levels -30 and -12 only, the order becomes B, A,
    // C, and C is written without a level.
    std::vector<int> order;
    const auto levelOf = [&r] (int i) { return (size_t) i < r.clickDb.size() ? r.clickDb[(size_t) i] : -999.0; };
    for (int i = 0; i < r.clickKnobs.size(); ++i)
        order.push_back (i);
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) { return levelOf (a) > levelOf (b); });
    juce::StringArray names;
    // -998 lies just above the -999 used for a missing level, so that placeholder is never printed
    // as a measurement.
    for (const int i : order)
        names.add (reportSafeText (r.clickKnobs[i]) + (levelOf (i) > -998.0 ? " " + reportDbText (levelOf (i)) : juce::String()));
    return names.joinIntoString (", ");
}

void appendRatesLine (VhReportOut& out, const VhStressResult& r)
{
    if (! r.ratesTested)
    {
        out << "- Sample rates: not judged (" << r.notTestedReason() << ")\n";
        return;
    }
    if (r.ratesDrift())
        out << "- Sample rates: worst drift " << formatFixed (r.ratesDriftDb, 2) << " dB at " << reportFrequencyText (r.ratesDriftHz)
            << " (" << kHzText (r.ratesDriftRate) << " vs " << kHzText (r.sampleRate) << ")";
    else
        out << "- Sample rates: no drift across rates";
    // The sign is dropped because a falling slope turns a frequency error into a level error just
    // as a rising one does.
    const double slope = std::abs (r.ratesDriftSlope);
    // On a steep slope a small shift in frequency shows up as a large level drift, so the drift is
    // also given as a shift. Drift divided by slope is the shift in octaves, and 2 to that power
    // is the frequency ratio: 1 dB on 24 dB/oct is 1/24 octave, or about 2.9 %. The limit of 12
    // also keeps the division away from zero.
    if (r.ratesDrift() && slope > 12.0)
        out << " on a " << wholeText (slope) << " dB/oct slope = the curve sitting about "
            << formatFixed ((std::pow (2.0, r.ratesDriftDb / slope) - 1.0) * 100.0, 1) << " % off in frequency";
    // A failure outranks the plug-in's own variation. Without one, a run-to-run difference of 0.5
    // dB or more withholds the pass, since the plug-in then changes too much by itself to tell.
    out << ", run-to-run " << formatFixed (r.ratesRepeatDb, 2) << " dB, same rate on other noise "
        << formatFixed (r.ratesOtherNoiseDb, 2) << " dB"
        << (r.soundShiftsWithRate() ? " - FAIL" : r.ratesRepeatDb >= 0.5 ? " - not judged (changes by itself)" : " - pass")
        << "\n";
}

void appendKnobLines (VhReportOut& out, const VhStressResult& r)
{
    // knobs and knobsMoved include the internal controls, so these are subtracted to get the
    // automatable ones. With 12 of 14 moved, 2 of 3 of them internal, the line reads "10 of 11"
    // and then "+ 2 of 3 internal ones".
    out << "- Knob moves (a steady tone while each control jumps 4x): " << (r.knobsMoved - r.knobsInternalMoved) << " of "
        << (r.knobs - r.knobsInternal) << " automatable continuous controls";
    if (r.knobsInternal >= 1)
        out << " + " << r.knobsInternalMoved << " of " << r.knobsInternal
            << " internal ones (not automatable: the user turns them on the plugin's face; a click there is heard "
               "while adjusting, never from DAW automation)";
    out << " moved, " << r.clicks << " click";
    if (r.worstEdgeKnob.isNotEmpty())
        out << "; loudest " << reportSafeText (r.worstEdgeKnob) << " " << reportDbText (r.worstEdgeDb);
    if (! r.clickKnobs.isEmpty())
        out << "; clicking: " << clickListText (r);
    out << "\n";

    // Controls without effect are named apart from the moved count, so that a control nobody heard
    // is not taken for one that passed.
    if (r.changedNothing >= 1)
    {
        juce::StringArray firstTwelve;
        for (int i = 0; i < std::min (12, r.noEffect.size()); ++i)
            firstTwelve.add (r.noEffect[i]);
        // Silent output and an unchanged sound are different findings: in the first there was
        // nothing to hear a change in, in the second the sound was there and stayed the same.
        if (r.silentAtDefaults())
            out << "- NOT MEASURED (silent output): " << r.changedNothing
                << " of the moved controls left the output silent, so what they do to the sound was not measured ("
                << reportSafeJoin (firstTwelve, ", ");
        else
            out << "- NOT JUDGED: " << r.changedNothing
                << " of the moved controls changed nothing, on a single tone, on low + mid + high at normal and full "
                   "level, and with the plugin's switches flipped ("
                << reportSafeJoin (firstTwelve, ", ");
        // The names stop at twelve, so 13 is the first count with a remainder: 15 controls give
        // twelve names and "... 3 more".
        if (r.changedNothing >= 13)
            out << ", ... " << (r.changedNothing - 12) << " more";
        out << "). They neither passed nor failed; count only the others as tested.\n";
    }
    if (! r.unsure.isEmpty())
        out << "- UNSURE, neither passed nor failed: a sharp edge while moving " << reportSafeJoin (r.unsure, ", ")
            << " on a distorting signal, where a smooth control and a real jump cannot be told apart.\n";
    if (! r.judged.isEmpty())
        out << "- Judged only with a switch flipped from the current settings: " << reportSafeJoin (r.judged, ", ") << ".\n";
    if (! r.timed.isEmpty())
        out << "- Smoothing measured (the same probe from the same start with and without the move; how fast the "
               "difference arrives: under 1.5 ms is a jump, 3 ms and more a glide): "
            << reportSafeJoin (r.timed, "; ") << ".\n";
    if (! r.movesInTime.isEmpty())
        out << "- Moves the audio in time (changes the reported delay, so a jump while playing is the audio itself "
               "jumping - not a missing smoothing, and the DAW compensates the new delay): "
            << reportSafeJoin (r.movesInTime, ", ") << ".\n";
}

void appendExtremesAndRecall (VhReportOut& out, const VhStressResult& r)
{
    // With no control moved the failure count would be 0 and look like a pass, so the line says
    // "not tested" instead.
    out << "- Extremes: "
        << (r.knobsMoved != 0 ? juce::String (r.extremeFailures) + " failures, loudest output "
                                    + flooredDbText (r.loudestDb, vhfloor::selfNoiseDb, 1, false, "dBFS")
                              : juce::String ("not tested (no continuous controls)"));
    if (! r.extremeProblems.isEmpty())
        out << "; " << reportSafeJoin (r.extremeProblems, "; ");
    if (! r.loudNotBroken.isEmpty())
        out << "; LOUD BUT NOT BROKEN (output follows the input, silent on silence, finite): "
            << reportSafeJoin (r.loudNotBroken, "; ");
    out << "\n";

    if (! r.recallTested)
    {
        out << "- Recall: not tested (no continuous controls)\n";
        return;
    }
    out << "- Recall: " << (r.savesNoState ? "the plugin saved NO state at all; " : "") << r.controlsLost
        << " controls came back wrong";
    if (! r.lost.isEmpty())
        out << " (" << reportSafeJoin (r.lost, ", ") << ")";
    if (! r.internalLost.isEmpty())
        out << "; internal controls with a different value after reload (may be display state, judge by the sound null): "
            << reportSafeJoin (r.internalLost, ", ");
    // The null after reload is written next to the run-to-run level, because a plug-in that varies
    // by itself cannot null deeper than that even when its state came back intact.
    if (r.recallSoundNotCompared())
        out << ", sound after reload not compared (" << r.notTestedReason() << ")";
    else
        out << ", sound after reload " << reportDbText (r.recallNullDb) << " vs before (run-to-run "
            << reportDbText (r.recallRepeatDb) << ")";
    // A glide of up to 1.5 s after loading goes unmentioned.
    if (r.settleSeconds > 1.5)
        out << "; after loading, the sound glided for about " << formatFixed (r.settleSeconds, 1) << " s before it settled";
    out << "\n";
}
} // namespace

// Writes the buffer-size line itself and leaves the others to the helpers. Each test decides
// whether it was judged, so one that was not still leaves its line and the next ones follow.
void appendStressSection (VhReportOut& out, const VhReportInput& input, int slot)
{
    const auto* found = findResultForSlot (input.stress, slot);
    if (found == nullptr || ! resultOk (*found))
        return;
    const auto& r = *found;
    out << "### Stress tests\n";
    if (r.buffersTested)
    {
        out << "- Buffer sizes: worst difference " << reportDbText (r.buffersDiffDb) << " ("
            << reportSafeText (r.buffersWorstCase) << " blocks vs 512), run-to-run " << reportDbText (r.buffersRepeatDb);
        // Any change of delay is shown, in either direction, since it shifts the audio in time
        // even where the levels agree.
        if (r.buffersDelayShift != 0)
            out << ", its delay moves by " << r.buffersDelayShift << " smp";
        out << (r.bufferSizesFail() ? " - FAIL" : " - pass") << "\n";
    }
    else
        out << "- Buffer sizes: not judged (" << r.notTestedReason() << ")\n";
    appendRatesLine (out, r);
    appendKnobLines (out, r);
    appendExtremesAndRecall (out, r);
    out << "\n";
}
