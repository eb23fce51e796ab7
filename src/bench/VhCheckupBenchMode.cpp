// "--bench-checkup": the whole checkup on one plug-in without a window, and its six grades.
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhBenchTypePlan.h"
#include "bench/VhCheckupParams.h"
#include "charts/cards/VhCheckupCard.h"
#include "bench/VhCheckupMeasurement.h"
#include "core/VhPluginSlot.h"
#include "core/VhSideBySide.h"
#include "core/VhSlotManager.h"
#include "signal/VhBlockRunner.h"
#include "softwaretests/VhSoftwareHarness.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/VhCheckupSummary.h"

#include <optional>

namespace
{
struct CheckupOptions
{
    juce::String path;
    double sampleRate = 48000.0;
    juce::String cardPath; // empty: no card
    juce::String typeWord; // empty: no type plan
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkCheckupOptions (const CheckupOptions& o)
{
    return checkSampleRateOption (o.sampleRate, o.texts);
}

VhBenchSlotPlan planCheckupSlots (const CheckupOptions& o)
{
    return { .pluginPaths = { o.path },
             .instrumentGate = false,
             .sampleRate = o.sampleRate,
             .paramAssignments = o.assignments };
}

/** The results of a checkup, and whether its plan measured the tone and sweep tests. */
struct Measured
{
    VhCheckupResultSet results;
    bool toneTests = false;
};

/** Measures the slot as the type plan asks (the tone and sweep tests only for a plug-in with audio
    input whose plan keeps them), printing the plan's lines. */
Measured measure (const VhBenchSlots& slots, const juce::String& typeWord, double sampleRate)
{
    auto& slot = slots.a;
    VhCheckupMeasurements what;
    what.params = checkupParams (sampleRate);
    what.software.sampleRate = sampleRate;
    what.workers = vhIdleCores();

    const auto cancel = VhBenchInterrupt::cancelTest();
    std::optional<VhTypePlan> plan;
    if (! isWithoutAudioInput (slot))
        plan = printTypePlan (slot, typeWord, sampleRate, &what.params.harmonics, what.params.checks);
    what.toneTests = plan.has_value() && plan->type != VhPluginType::PitchCorrection;
    if (plan)
        what.followUps = [&plan, sampleRate, cancel] (VhPluginSlot& s, VhChecksResult& checks, const VhCurveResult& curve)
        { plan->runFollowUps (s, sampleRate, checks, &curve, nullptr, cancel); };

    auto results = measureCheckup (slot, slots.manager.formatManager, what, cancel);
    if (what.toneTests && plan->type == VhPluginType::ResonanceSuppressor)
        benchPrint ("plan:     " + checkupPlanText (*plan) + "\n");
    return { std::move (results), what.toneTests };
}

int writeCard (const VhPluginSlot& slot, const VhVerdictSummary& summary, const juce::String& cardPath)
{
    if (cardPath.isEmpty())
        return 0;
    const auto name = slot.getDisplayName();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (cardPath);
    if (writeCheckupCardPng ({ { 0, name, summary } }, { "CHECKUP", name, {}, {} }, 2.0f, file).isEmpty())
        return benchError ("could not write " + cardPath);
    return 0;
}

int measureAndPrintCheckup (const VhBenchSlots& slots, const CheckupOptions& o)
{
    const auto measured = measure (slots, o.typeWord, o.sampleRate);

    VhCheckupResults results;
    const auto& m = measured.results;
    if (measured.toneTests)
        results = { &m.harmonics, &m.curve, &m.checks, &m.stress };
    results.software = &m.software;
    // Grades of an interrupted run would rest on measurements that did not finish.
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);
    const auto summary = overallGrade (results);

    benchPrint ("plugin:   " + slots.a.getDisplayName() + " (" + slots.a.getFormatName() + ")\n");
    benchPrint ("rate:     " + generalText (o.sampleRate) + " Hz\n");
    printVerdictLine ("overall:  ", summary.overall);
    printVerdictLine ("  sound:  ", summary.sound);
    printVerdictLine ("  tone:   ", summary.tone);
    printVerdictLine ("  honest: ", summary.honesty);
    printVerdictLine ("  robust: ", summary.robust);
    printVerdictLine ("  software: ", summary.software);
    return writeCard (slots.a, summary, o.cardPath);
}

constexpr VhOptionRow<CheckupOptions> checkupArguments[] {
    { VhSharedOptions::sampleRate, [] (CheckupOptions& o, const VhOptionValue& v) { o.sampleRate = v.real (o.texts); } },
    { { .name = "--card", .usageValue = "out.png" }, [] (CheckupOptions& o, const VhOptionValue& v) { o.cardPath = v.text; } },
    { VhSharedOptions::pluginType, [] (CheckupOptions& o, const VhOptionValue& v) { o.typeWord = v.text; } },
    vhParamRow<CheckupOptions>,
};

constexpr VhBenchMode<CheckupOptions> checkupMode {
    .arguments = { "--bench-checkup", 1, "<path>", [] (CheckupOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   checkupArguments },
    .printsUsage = true,
    .checkOptions = checkCheckupOptions,
    .planSlots = planCheckupSlots,
    .measureAndPrint = measureAndPrintCheckup,
};
} // namespace

int runCheckupBenchMode (const juce::StringArray& args)
{
    return checkupMode.run (args);
}

const VhBenchModeEntry checkupBenchMode { runCheckupBenchMode, [] { return checkupMode.arguments.table(); } };
