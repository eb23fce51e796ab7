// "--bench-stress": what broke under the stress run, line by line, and the robustness verdict.
#include "analyzers/VhStressAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhStressBenchReport.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhMeasurementFloors.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
// Thirteen spaces, the width of a heading such as "buffers:     ", so detail lines start in the
// column where the headed lines have their values.
const juce::String stressIndent = juce::String::repeatedString (" ", 13);

// The early return keeps readings of a test that did not run out of the report. The flag comes
// from bufferSizesFail, so a delay shift can be printed without "(!)".
juce::String buffersLine (const VhStressResult& r)
{
    if (! r.buffersTested)
        return "not tested (" + r.notTestedReason() + ")";
    auto line = "diff " + nullDbText (r.buffersDiffDb) + " (" + r.buffersWorstCase + ")  repeat "
                + nullDbText (r.buffersRepeatDb);
    // A shift of zero adds no text, so the words "delay moves" appear only when there is something
    // to report.
    if (r.buffersDelayShift != 0)
        line << "  delay moves by " << r.buffersDelayShift << " smp";
    if (r.bufferSizesFail())
        line << "  (!)";
    return line;
}

// The repeat and other-noise readings are printed with or without a drift, so a reader can weigh
// the drift against them.
juce::String ratesLine (const VhStressResult& r)
{
    if (! r.ratesTested)
        return "not tested (" + r.notTestedReason() + ")";
    // The brackets around the choice are needed: + binds tighter than ?:, so without them the
    // repeat and noise readings would be joined to the "no drift" text alone.
    auto line = (r.ratesDrift() ? "drift " + decimalsText (r.ratesDriftDb, 2) + " dB at " + wholeText (r.ratesDriftHz) + " Hz @ "
                                      + kHzText (r.ratesDriftRate)
                                : juce::String ("no drift across rates"))
                + "  repeat " + decimalsText (r.ratesRepeatDb, 2) + " dB  other noise "
                + decimalsText (r.ratesOtherNoiseDb, 2) + " dB";
    // The flag asks soundShiftsWithRate while the wording above asks ratesDrift. They are separate
    // questions, so keep them apart when changing either.
    if (r.soundShiftsWithRate())
        line << "  (!)";
    return line;
}

// Builds the line from independent parts: saved state, lost controls, sound and settling time. A
// sound that was not compared replaces only its own part, and the count of lost controls is still
// printed.
juce::String recallLine (const VhStressResult& r)
{
    if (! r.recallTested)
        return "not tested";
    juce::String line = r.savesNoState ? "SAVES NO STATE, " : "";
    line << r.controlsLost << " controls lost, ";
    if (r.recallSoundNotCompared())
        line << "sound not compared (" << r.notTestedReason() << ")";
    else
        line << "null " << nullDbText (r.recallNullDb) << "  repeat " << nullDbText (r.recallRepeatDb);
    line << "  settled after " << decimalsText (r.settleSeconds, 2) << " s";
    if (r.recallFails())
        line << "  (!)";
    return line;
}

// Repeats the prefix on every line. An empty list prints nothing, not even its prefix, so callers
// pass optional lists without checking them first.
void printEach (const juce::StringArray& lines, const juce::String& prefix, const juce::String& suffix = {})
{
    for (const auto& line : lines)
        benchPrint (stressIndent + prefix + line + suffix + "\n");
}

} // namespace

// Prints in a fixed order and has two ways out, one for a non-finite default output and one for a
// full run. Both end with the lost controls and the verdict line, so a change to that ending
// belongs in both.
void printStressReport (const VhStressResult& r, const juce::String& formatName, double seconds)
{
    benchPrint ("plugin:      " + r.pluginName + " (" + formatName + ")\n");
    benchPrint ("rate:        " + generalText (r.sampleRate) + " Hz   (" + decimalsText (seconds, 1) + " s)\n");
    benchPrint ("buffers:     " + buffersLine (r) + "\n");
    benchPrint ("rates:       " + ratesLine (r) + "\n");

    // This test stands after the buffers and rates lines, which word their own "not tested" case.
    // Recall does the same, so recallLine is called here too, while knobs and extremes get fixed
    // texts.
    if (r.defaultOutputNonFinite)
    {
        // No control was moved: nothing below speaks of them.
        benchPrint ("knobs:       not moved (" + r.notTestedReason() + ")\n");
        benchPrint ("extremes:    not tested (" + r.notTestedReason() + ")\n");
        benchPrint ("recall:      " + recallLine (r) + "\n");
        printEach (r.lost, "lost: ");
        printVerdictLine ("verdict:     ", robustnessVerdict (r));
        return;
    }

    // With 10 of 12 knobs moved, 1 of 2 internal ones, 1 click and 3 without change this reads "10
    // of 12 moved (1 of 2 internal), 1 click, 3 changed nothing". The choices stand in brackets
    // because << binds tighter than ?:.
    juce::String knobs;
    knobs << "knobs:       " << r.knobsMoved << " of " << r.knobs << " moved (" << r.knobsInternalMoved << " of "
          << r.knobsInternal << " internal), " << r.clicks << (r.clicks == 1 ? " click, " : " clicks, ") << r.changedNothing
          << (r.silentAtDefaults() ? juce::String (" ") + VhRenderText::silentOutput : juce::String (" changed nothing"));
    if (r.worstEdgeKnob.isNotEmpty())
        knobs << "  worst " << r.worstEdgeKnob << " " << dbTextOrNa (r.worstEdgeDb);
    benchPrint (knobs + "\n");
    // clickKnobs and clickDb are paired by index. The level list may be the shorter one: a knob
    // beyond its end is printed by name alone instead of reading past the vector.
    for (int i = 0; i < r.clickKnobs.size(); ++i)
    {
        auto line = stressIndent + "clicks: " + r.clickKnobs[i];
        if ((size_t) i < r.clickDb.size())
            line << " " << dbTextOrNa (r.clickDb[(size_t) i]);
        benchPrint (line + "\n");
    }
    // The same list gets another prefix when the plugin is silent at its defaults, because a
    // control cannot be said to have no effect where there was no sound to compare.
    if (r.silentAtDefaults())
        printEach (r.noEffect, "not measured (silent output): ");
    else
        printEach (r.noEffect, "no effect: ");
    if (r.judgedLater > 0)
        benchPrint (stressIndent + juce::String (r.judgedLater) + " judged on low + mid + high, normal or hot (the single tone missed them)\n");
    printEach (r.judged, "judged: ");
    printEach (r.unsure, "unsure: ", " (sharp edge on a distorting signal)");
    printEach (r.timed, "timed: ");
    printEach (r.movesInTime, "moves the audio in time: ", " (reported, not a click)");

    benchPrint ("extremes:    " + juce::String (r.extremeFailures) + " failures, loudest "
                + flooredDbText (r.loudestDb, vhfloor::selfNoiseDb, 1, false, "dBFS") + "\n");
    // The prefix is empty, so each entry must say by itself what went wrong.
    printEach (r.extremeProblems, "");
    printEach (r.loudNotBroken, "loud, not broken: ");

    benchPrint ("recall:      " + recallLine (r) + "\n");
    printEach (r.lost, "lost: ");
    printVerdictLine ("verdict:     ", robustnessVerdict (r));
}

namespace
{

// Filled by the rows of stressArguments and the path setter, then read by the check, the slot plan
// and the run. The rows and the check must share the one texts object, as both hand it on with the
// values.
struct StressOptions
{
    juce::String path;
    VhStressAnalyzer::Params params;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

// Only the sample rate is checked here; the limits 0 to 4096 for "--knobs" stand in its option
// row.
juce::String checkStressOptions (const StressOptions& o)
{
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

// Rate and block size come from the same params that the run receives, so the slot is planned with
// the settings it is measured at.
VhBenchSlotPlan planStressSlots (const StressOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

// Returns 0 for each run that could be measured, whatever the verdict says, and the value of
// benchError otherwise. A script that needs the verdict has to read the printed line.
int measureAndPrintStress (const VhBenchSlots& slots, const StressOptions& o)
{
    // The clock counts milliseconds and is read again right after the run, so 2500 counts become
    // 2.5 s and printing is not included.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = VhStressAnalyzer::run (slots.a, o.params, nullptr, 0.0f, 1.0f, VhBenchInterrupt::cancelTest(), {});
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // Must come before the report, so that a run with an error prints its error text and no
    // half-filled lines.
    if (! resultOk (result))
        return benchError (result.error);

    printStressReport (result, slots.a.getFormatName(), seconds);
    return 0;
}

// Each row pairs an option's description with a function that stores its value. A new option needs
// a row here and, if the run is to see it, a field reachable from StressOptions.
constexpr VhOptionRow<StressOptions> stressArguments[] {
    { VhSharedOptions::sampleRate, [] (StressOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { "--knobs", VhOptionKind::integer, { nullptr, "a whole number of controls", 0.0, 4096.0 } },
      [] (StressOptions& o, const VhOptionValue& v) { o.params.knobs = v.text.getIntValue(); } },
    vhParamRow<StressOptions>,
};

// Joins the steps of the mode. They share nothing but the StressOptions value and the slots, so
// whatever a later step needs must be stored in the options.
constexpr VhBenchMode<StressOptions> stressMode {
    .arguments = { "--bench-stress", 1, "<path>", [] (StressOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   stressArguments },
    .printsUsage = true,
    .checkOptions = checkStressOptions,
    .planSlots = planStressSlots,
    .measureAndPrint = measureAndPrintStress,
};
} // namespace

int runStressBenchMode (const juce::StringArray& args)
{
    return stressMode.run (args);
}

// Pairs the run function with one that hands out the option table on request, both drawn from
// stressMode, so the options that are listed are those that are parsed.
const VhBenchModeEntry stressBenchMode { runStressBenchMode, [] { return stressMode.arguments.table(); } };
