// "--bench-curve": the frequency and phase response of one plug-in, headless.

#include "analyzers/VhCurveAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCurveCsv.h"
#include "bench/VhCurveReport.h"
#include "core/VhSlotManager.h"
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
};

CurveBenchOptions scanArguments (const juce::StringArray& args)
{
    CurveBenchOptions o;
    o.params.repeat = true;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-curve")
            o.path = cursor.nextBenchArg();
        else if (arg == "--level")
            o.params.levelDb = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--sr")
            o.params.sampleRate = cursor.nextBenchArg().getDoubleValue();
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

void writeCsv (const VhCurveResult& r, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (writeTextFileReplacing (file, curveCsvText (r)))
        benchPrint ("csv:           " + file.getFullPathName() + "  (" + juce::String ((int) r.hz.size()) + " points)\n");
    else
        benchPrint ("csv:           FAILED to write " + file.getFullPathName() + "\n");
}

} // namespace

int runCurveBenchMode (const juce::StringArray& args)
{
    const auto options = scanArguments (args);
    if (const auto problem = checkSampleRateOption (options.params.sampleRate); problem.isNotEmpty())
        return benchError (problem);

    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    if (! loadPluginArg (slot, options.path, error))
        return benchError (error);
    if (isWithoutAudioInput (slot))
        return printInstrumentNotMeasured (slot);

    slot.prepare (options.params.sampleRate, options.params.blockSize);
    if (! options.assignments.isEmpty())
        applyParamArgs (slot.firstPlugin(), options.assignments);
    deliverPendingMessages();

    const auto result = VhCurveAnalyzer::run (slot, options.params, nullptr, {});
    if (! resultOk (result))
        return benchError (result.error);

    benchPrint (curveReportText (result, slot.getFormatName(), options.params.sampleRate));
    if (options.csvPath.isNotEmpty())
        writeCsv (result, options.csvPath);
    benchPrint (curveListingText (result));

    printVerdictLine ("verdict:       ", responseVerdict (result));
    return 0;
}
