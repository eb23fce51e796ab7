// "--bench-dyn": the compressor curve and its timing measured several times in a row, and whether
// the runs agree (exit code 2 when they do not).
#include "analyzers/VhDynamicsAnalyzer.h"
#include "signal/VhNumberFormat.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "signal/VhSilentOutput.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "verdicts/VhCompressorVerdict.h"

#include <cmath>

namespace
{
/** "thresh -20.00 dB  ratio 4.00:1  knee 0.00 dB  makeup 0.000 dB", or, when the gain does not
    fall with level, where no compression was found and the plug-in's gain. */
juce::String curveText (const VhDynamicsResult& r)
{
    if (! r.compressionFound())
        return "no compression found from " + formatFixed (r.lowestInDb, 1) + " to "
               + formatFixed (r.inDb.empty() ? r.lowestInDb : (double) r.inDb.back(), 1) + " dBFS  gain "
               + formatFixed (r.makeupDb, 3) + " dB";
    return "thresh " + formatFixed (r.thresholdDb, 2) + " dB  ratio " + ratioNumberText (r.ratio, 2) + ":1  knee "
           + formatFixed (r.kneeDb, 2) + " dB  makeup " + formatFixed (r.makeupDb, 3) + " dB";
}

void printRun (int run, const VhDynamicsResult& r)
{
    const double residual = compressorFitRmsError (r.inDb, curveOutputLevels (r), { r.makeupDb, r.thresholdDb, r.ratio, r.kneeDb });
    benchPrint ("run " + juce::String (run) + ":  " + curveText (r) + "  attack " + burstTimeText (r.attackMs, r.attackUnmeasured)
                + "  release " + burstTimeText (r.releaseMs, r.releaseUnmeasured) + "  fit residual "
                + formatFixed (residual, 2) + " dB\n");
    printVerdictLine ("verdict " + juce::String (run) + ": ", compressorVerdict (r));
}

/** A later run differs from the first when it finds compression where the first did not (or the
    other way round), or when its makeup, threshold or ratio moved further than a repeat of the
    same curve would. */
bool differsFrom (const VhDynamicsResult& first, const VhDynamicsResult& run)
{
    if (run.compressionFound() != first.compressionFound())
        return true;
    return std::abs (run.makeupDb - first.makeupDb) > 0.1
           || (run.compressionFound() && (std::abs (run.thresholdDb - first.thresholdDb) > 1.0 || std::abs (run.ratio - first.ratio) > 0.2));
}

struct DynamicsOptions
{
    juce::String path;
    VhDynamicsAnalyzer::Params params;
    int runs = 2;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

// Runs beyond a hundred show nothing a hundred did not; the burst levels are the window's.
constexpr VhOptionRange runsRange { "--runs", "a whole number of runs", 1.0, 100.0 };
constexpr VhOptionRange burstRange { "--burst", "auto or a burst level", -6.0, 6.0, " dBFS" };

juce::String checkDynamicsOptions (const DynamicsOptions& o)
{
    const auto burstProblem = o.params.autoBurst ? juce::String() : checkOptionRange (burstRange, o.params.burstDb, o.texts);
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkOptionRange (runsRange, o.runs, o.texts), burstProblem });
}

VhBenchSlotPlan planDynamicsSlots (const DynamicsOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = o.assignments };
}

int measureAndPrintDynamics (const VhBenchSlots& slots, const DynamicsOptions& o)
{
    VhDynamicsResult first;
    bool consistent = true;
    for (int run = 1; run <= o.runs; ++run)
    {
        auto result = VhDynamicsAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
        if (result.error == VhRenderText::aborted)
            return benchError (result.error); // stopped by the user, not a fault of this run
        if (result.error.isNotEmpty())
        {
            benchPrint ("error (run " + juce::String (run) + "): " + result.error + "\n");
            return 1;
        }
        if (isSilentOutput (result))
            return benchError (benchSilentOutputText);

        printRun (run, result);
        if (run == 1)
        {
            benchPrint ("burst:  " + formatFixed (result.burstLowDb, 1) + " -> " + formatFixed (result.burstHighDb, 1)
                        + " dBFS" + (o.params.autoBurst ? " (auto)" : "")
                        + (result.viaSidechain ? "  via ext sidechain" : "") + "\n");
            first = std::move (result);
        }
        else if (differsFrom (first, result))
        {
            consistent = false;
        }
    }

    if (consistent)
    {
        benchPrint ("CONSISTENT across runs\n");
        return 0;
    }
    benchPrint ("DIFFERENT across runs - the curve does not repeat (the plugin moves by itself, or keeps "
                "something from the run before)\n");
    return 2;
}

void takeBurst (DynamicsOptions& o, const VhOptionValue& v)
{
    o.params.autoBurst = v.text == "auto";
    if (! o.params.autoBurst)
        o.params.burstDb = v.real (o.texts);
}

constexpr VhOptionRow<DynamicsOptions> dynamicsArguments[] {
    { VhSharedOptions::sampleRate, [] (DynamicsOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { "--runs", VhOptionKind::integer, runsRange }, [] (DynamicsOptions& o, const VhOptionValue& v) { o.runs = v.integer (o.texts); } },
    { { "--sc", VhOptionKind::flag }, [] (DynamicsOptions& o, const VhOptionValue&) { o.params.sidechain = true; } },
    { { .name = "--burst", .usageValue = "auto|-6..6 dBFS" }, takeBurst },
    vhParamRow<DynamicsOptions>,
};

constexpr VhBenchMode<DynamicsOptions> dynamicsMode {
    .arguments = { "--bench-dyn", 1, "<path>", [] (DynamicsOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   dynamicsArguments },
    .printsUsage = false,
    .checkOptions = checkDynamicsOptions,
    .planSlots = planDynamicsSlots,
    .measureAndPrint = measureAndPrintDynamics,
};
} // namespace

int runDynBenchMode (const juce::StringArray& args)
{
    return dynamicsMode.run (args);
}

const VhBenchModeEntry dynBenchMode { runDynBenchMode, [] { return dynamicsMode.arguments.table(); } };
