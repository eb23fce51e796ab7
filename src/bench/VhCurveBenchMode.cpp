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
struct CurveBenchOptions
{
    juce::String path;
    juce::String csvPath;
    juce::StringArray assignments;
    VhCurveAnalyzer::Params params;
    VhOptionTexts texts;
};

CurveBenchOptions readCurveOptions (const juce::StringArray& args)
{
    CurveBenchOptions o;
    o.params.repeat = true;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-curve")
            o.path = cursor.nextBenchArg();
        else if (arg == "--level")
            o.params.levelDb = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--csv")
            o.csvPath = cursor.nextBenchArg();
        else if (arg == "--param")
            o.assignments.add (cursor.nextBenchArg());
        else if (arg == "--channel")
        {
            const auto word = cursor.nextBenchArg();
            o.params.channelMode = word == "right" ? 1 : word == "mid" ? 2 : word == "side" ? 3 : 0;
        }
    }
    return o;
}

/** Writes the CSV and prints its line; the error when it could not be written, else empty. */
juce::String writeCsv (const VhCurveResult& r, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto written = writeTextFileReplacing (file, curveCsvText (r));
    if (written)
    {
        benchPrint ("csv:           " + file.getFullPathName() + "  (" + juce::String ((int) r.hz.size()) + " points)\n");
        return {};
    }
    benchPrint ("csv:           FAILED to write " + file.getFullPathName() + "\n");
    return written.failureText (file.getFullPathName());
}

juce::String checkCurveOptions (const CurveBenchOptions& o)
{
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkTestLevelOption (o.params.levelDb, o.texts) });
}

// This mode's "--param" values are the ones its own scan read, not every "--param" in the list.
VhBenchSlotPlan planCurveSlots (const CurveBenchOptions& o, const juce::StringArray&)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

int measureAndPrintCurve (const VhBenchSlots& slots, const CurveBenchOptions& o)
{
    const auto result = VhCurveAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);
    if (isSilentOutput (result))
        return benchError (benchSilentOutputText);

    benchPrint (curveReportText (result, slots.a.getFormatName(), o.params.sampleRate));
    const auto csvError = o.csvPath.isNotEmpty() ? writeCsv (result, o.csvPath) : juce::String();
    benchPrint (curveListingText (result));

    printVerdictLine ("verdict:       ", responseVerdict (result));
    return csvError.isEmpty() ? 0 : benchError (csvError);
}

constexpr VhOptionSpec curveArguments[] {
    VhSharedOptions::testLevel,
    VhSharedOptions::sampleRate,
    { "--csv" },
    VhSharedOptions::param,
    { "--channel", VhOptionKind::words, {}, "left|right|mid|side" },
};

constexpr VhBenchMode<CurveBenchOptions> curveMode {
    .usage = "",
    .arguments = { "--bench-curve", 1, curveArguments },
    .readOptions = readCurveOptions,
    .checkOptions = checkCurveOptions,
    .planSlots = planCurveSlots,
    .measureAndPrint = measureAndPrintCurve,
};
} // namespace

int runCurveBenchMode (const juce::StringArray& args)
{
    return curveMode.run (args);
}
