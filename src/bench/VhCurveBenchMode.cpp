// "--bench-curve": the frequency and phase response of one plug-in, headless.

#include "analyzers/VhCurveAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCurveCsv.h"
#include "bench/VhCurveReport.h"
#include "signal/VhSilentOutput.h"
#include "core/VhPluginSlot.h"
#include "core/VhTextFileReplace.h"
#include "verdicts/VhResponseVerdict.h"

#include <cmath>

namespace
{
// Gives CurveBenchOptions its starting params with the repeat already on; the argument rows then
// overwrite single fields of it.
VhCurveAnalyzer::Params repeatedCurveParams()
{
    VhCurveAnalyzer::Params params;
    params.repeat = true;
    return params;
}

struct CurveBenchOptions
{
    juce::String path;
    juce::String csvPath;
    juce::StringArray assignments;
    VhCurveAnalyzer::Params params = repeatedCurveParams();
    VhOptionTexts texts;
};

/** Writes the CSV and prints its line; the error when it could not be written, else empty. */
juce::String writeCsv (const VhCurveResult& r, const juce::String& path)
{
    // A relative path counts from the working directory; an absolute one is taken as it stands.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto written = writeTextFileReplacing (file, curveCsvText (r));
    if (written)
    {
        benchPrint ("csv:           " + file.getFullPathName() + "  (" + juce::String ((int) r.hz.size()) + " points)\n");
        return {};
    }
    benchPrint ("csv:           FAILED to write " + file.getFullPathName() + "\n");
    // The error goes back to the caller instead of ending the run, so the rest of the report still
    // gets printed.
    return written.failureText (file.getFullPathName());
}

juce::String checkCurveOptions (const CurveBenchOptions& o)
{
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkTestLevelOption (o.params.levelDb, o.texts) });
}

// Slot and analyzer take rate and block size from the same params, so the plug-in is set up for
// what is then measured.
VhBenchSlotPlan planCurveSlots (const CurveBenchOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

// Runs the sweep on the one planned slot and prints report, CSV line, listing and verdict in that
// order. A failed or silent measurement returns through benchError before any of these, so no CSV
// is written for it.
int measureAndPrintCurve (const VhBenchSlots& slots, const CurveBenchOptions& o)
{
    const auto result = VhCurveAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);
    // Comes after the error test, so a failed run reports its own error and not silence.
    if (isSilentOutput (result))
        return benchError (benchSilentOutputText);

    benchPrint (curveReportText (result, slots.a.getFormatName(), o.params.sampleRate));
    // A failed write is only remembered here: listing and verdict still follow, and the error
    // decides the return value at the end. Without --csv the text stays empty, which counts as
    // success.
    const auto csvError = o.csvPath.isNotEmpty() ? writeCsv (result, o.csvPath) : juce::String();
    benchPrint (curveListingText (result));

    printVerdictLine ("verdict:       ", responseVerdict (result));
    return csvError.isEmpty() ? 0 : benchError (csvError);
}

// Maps the words of --channel to channelMode: "left" has no case of its own and falls through to
// 0, as would an unknown word. A word added to the option's list needs a case here too, or it
// measures the left channel.
int channelModeFromWord (const juce::String& word)
{
    return word == "right" ? 1 : word == "mid" ? 2 : word == "side" ? 3 : 0;
}

constexpr VhOptionRow<CurveBenchOptions> curveArguments[] {
    { VhSharedOptions::testLevel, [] (CurveBenchOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (CurveBenchOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { .name = "--csv", .usageValue = "out.csv" }, [] (CurveBenchOptions& o, const VhOptionValue& v) { o.csvPath = v.text; } },
    vhParamRow<CurveBenchOptions>,
    { { "--channel", VhOptionKind::words, {}, "left|right|mid|side" },
      [] (CurveBenchOptions& o, const VhOptionValue& v) { o.params.channelMode = channelModeFromWord (v.text); } },
};

constexpr VhBenchMode<CurveBenchOptions> curveMode {
    .arguments = { "--bench-curve", 1, "<path>", [] (CurveBenchOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   curveArguments },
    .printsUsage = false,
    .checkOptions = checkCurveOptions,
    .planSlots = planCurveSlots,
    .measureAndPrint = measureAndPrintCurve,
};
} // namespace

int runCurveBenchMode (const juce::StringArray& args)
{
    return curveMode.run (args);
}

// The second member hands out the option table without running a measurement.
const VhBenchModeEntry curveBenchMode { runCurveBenchMode, [] { return curveMode.arguments.table(); } };
