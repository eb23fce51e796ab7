// "--bench-checks": what a plug-in says about itself (latency, bypass, ceiling, controls) against
// what it does, with the follow-up checks of the checkup plan chosen by "--type".
#include "analyzers/VhChecksAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhBenchTypePlan.h"
#include "bench/VhChecksReport.h"
#include "core/VhPluginSlot.h"
#include "verdicts/VhHonestyVerdict.h"

namespace
{
struct ChecksOptions
{
    juce::String path;
    VhChecksAnalyzer::Params params;
    VhOptionTexts texts;
    juce::StringArray args;
};

ChecksOptions readChecksOptions (const juce::StringArray& args)
{
    ChecksOptions o;
    o.args = args;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-checks")
            o.path = cursor.nextBenchArg();
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
    }
    return o;
}

juce::String checkChecksOptions (const ChecksOptions& o)
{
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

VhBenchSlotPlan planChecksSlots (const ChecksOptions& o, const juce::StringArray& args)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = benchParamArgs (args) };
}

int measureAndPrintChecks (const VhBenchSlots& slots, const ChecksOptions& o)
{
    auto params = o.params;
    auto plan = printTypePlan (slots.a, o.args, params.sampleRate, nullptr, params);
    if (plan.type == VhPluginType::PitchCorrection)
    {
        benchPrint (pitchPlanSkipsText);
        return 0;
    }

    const auto cancel = VhBenchInterrupt::cancelTest();
    auto result = VhChecksAnalyzer::run (slots.a, params, nullptr, cancel);
    plan.runFollowUps (slots.a, params.sampleRate, result, nullptr, nullptr, cancel);

    if (plan.type == VhPluginType::EQ || plan.type == VhPluginType::ResonanceSuppressor)
        benchPrint ("plan:     " + checkupPlanText (plan) + "\n");
    if (result.error.isNotEmpty())
        return benchError (result.error);

    benchPrint (checksReportText (result, slots.a.getFormatName()));
    printVerdictLine ("verdict:     ", honestyVerdict (result));
    return 0;
}

constexpr VhOptionSpec checksArguments[] {
    VhSharedOptions::sampleRate,
    VhSharedOptions::pluginType,
    VhSharedOptions::param,
};

constexpr VhBenchMode<ChecksOptions> checksMode {
    .usage = "usage: KELDARA --bench-checks <path> [--sr rate] [--type <type>|auto] [--param name=0..1]...",
    .arguments = { "--bench-checks", 1, checksArguments },
    .readOptions = readChecksOptions,
    .checkOptions = checkChecksOptions,
    .planSlots = planChecksSlots,
    .measureAndPrint = measureAndPrintChecks,
};
} // namespace

int runChecksBenchMode (const juce::StringArray& args)
{
    return checksMode.run (args);
}
