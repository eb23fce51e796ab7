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
// Filled by checksArguments and the positional lambda in checksMode; typeWord travels as plain
// text to printTypePlan, which turns it into a plan.
struct ChecksOptions
{
    juce::String path;
    VhChecksAnalyzer::Params params;
    juce::String typeWord; // empty: no type plan
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkChecksOptions (const ChecksOptions& o)
{
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

VhBenchSlotPlan planChecksSlots (const ChecksOptions& o)
{
    // No block size is named, so the slot plan keeps its default one, unlike the card mode, which
    // passes its own.
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = o.assignments };
}

int measureAndPrintChecks (const VhBenchSlots& slots, const ChecksOptions& o)
{
    // The options are const here, so a local copy goes through printTypePlan and then on to the
    // analyzer. The plan therefore has to be made before the checks run.
    auto params = o.params;
    auto plan = printTypePlan (slots.a, o.typeWord, params.sampleRate, nullptr, params);
    // Pitch correction ends here with the skip text and exit code 0: a skipped measurement does
    // not count as a failure.
    if (plan.type == VhPluginType::PitchCorrection)
    {
        benchPrint (pitchPlanSkipsText);
        return 0;
    }

    const auto cancel = VhBenchInterrupt::cancelTest();
    auto result = VhChecksAnalyzer::run (slots.a, params, nullptr, cancel);
    // The follow-ups work on the result the checks have just filled, so they must come after the
    // run and before anything is printed from it.
    plan.runFollowUps (slots.a, params.sampleRate, result, nullptr, nullptr, cancel);

    // Printed ahead of the error test, so for these two types the plan line appears even when the
    // measurement failed.
    if (plan.type == VhPluginType::EQ || plan.type == VhPluginType::ResonanceSuppressor)
        benchPrint ("plan:     " + checkupPlanText (plan) + "\n");
    // One test after both steps covers an error left by the checks or by the follow-ups; no
    // partial report or verdict is printed then.
    if (result.error.isNotEmpty())
        return benchError (result.error);

    benchPrint (checksReportText (result, slots.a.getFormatName()));
    printVerdictLine ("verdict:     ", honestyVerdict (result));
    return 0;
}

constexpr VhOptionRow<ChecksOptions> checksArguments[] {
    { VhSharedOptions::sampleRate, [] (ChecksOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::pluginType, [] (ChecksOptions& o, const VhOptionValue& v) { o.typeWord = v.text; } },
    vhParamRow<ChecksOptions>,
};

// One positional value is expected, the plug-in's path. The type and parameter assignments come in
// through the rows above.
constexpr VhBenchMode<ChecksOptions> checksMode {
    .arguments = { "--bench-checks", 1, "<path>", [] (ChecksOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   checksArguments },
    .printsUsage = true,
    .checkOptions = checkChecksOptions,
    .planSlots = planChecksSlots,
    .measureAndPrint = measureAndPrintChecks,
};
} // namespace

int runChecksBenchMode (const juce::StringArray& args)
{
    return checksMode.run (args);
}

// Pairs the mode's run function with access to its option table, both drawn from the same
// checksMode, so the two cannot drift apart.
const VhBenchModeEntry checksBenchMode { runChecksBenchMode, [] { return checksMode.arguments.table(); } };
