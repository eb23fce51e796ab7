// "--bench-checkup": the whole checkup on one plug-in without a window, and its six grades.
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhBenchTypePlan.h"
#include "bench/VhCheckupParams.h"
#include "charts/cards/VhCheckupCard.h"
#include "core/VhPluginSlot.h"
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
    VhOptionTexts texts;
    juce::StringArray args;
};

CheckupOptions readCheckupOptions (const juce::StringArray& args)
{
    CheckupOptions o;
    o.args = args;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-checkup")
            o.path = cursor.nextBenchArg();
        else if (arg == "--sr")
            o.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--card")
            o.cardPath = cursor.nextBenchArg();
    }
    return o;
}

juce::String checkCheckupOptions (const CheckupOptions& o)
{
    return checkSampleRateOption (o.sampleRate, o.texts);
}

VhBenchSlotPlan planCheckupSlots (const CheckupOptions& o, const juce::StringArray& args)
{
    return { .pluginPaths = { o.path },
             .instrumentGate = false,
             .sampleRate = o.sampleRate,
             .paramAssignments = benchParamArgs (args) };
}

/** The measured results of a plug-in with audio input. */
struct Measured
{
    VhHarmonicsResult harmonics;
    VhCurveResult curve;
    VhChecksResult checks;
    VhStressResult stress;
};

/** Nothing for a pitch corrector, whose plan leaves the tone and sweep tests out. */
std::optional<Measured> measure (VhPluginSlot& slot, const juce::StringArray& args, double sampleRate)
{
    auto params = checkupParams (sampleRate);
    auto plan = printTypePlan (slot, args, sampleRate, &params.harmonics, params.checks);
    if (plan.type == VhPluginType::PitchCorrection)
        return std::nullopt;

    const auto cancel = VhBenchInterrupt::cancelTest();
    Measured m;
    m.harmonics = VhHarmonicsAnalyzer::run (slot, params.harmonics, nullptr, cancel);
    m.curve = VhCurveAnalyzer::run (slot, params.curve, nullptr, cancel);
    m.checks = VhChecksAnalyzer::run (slot, params.checks, nullptr, cancel);
    plan.runFollowUps (slot, sampleRate, m.checks, &m.curve, nullptr, cancel);
    if (plan.type == VhPluginType::ResonanceSuppressor)
        benchPrint ("plan:     " + checkupPlanText (plan) + "\n");
    m.stress = VhStressAnalyzer::run (slot, params.stress, nullptr, 0.0f, 1.0f, cancel, {});
    return m;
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
    std::optional<Measured> measured;
    if (! isWithoutAudioInput (slots.a))
        measured = measure (slots.a, o.args, o.sampleRate);

    VhSoftwareAnalyzer::Params softwareParams;
    softwareParams.sampleRate = o.sampleRate;
    const auto software = VhSoftwareAnalyzer::runIsolated (slots.a, softwareParams, nullptr, 0.0f, 1.0f,
                                                           VhBenchInterrupt::cancelTest(), {});

    VhCheckupResults results;
    if (measured)
        results = { &measured->harmonics, &measured->curve, &measured->checks, &measured->stress };
    results.software = &software;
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

constexpr VhOptionSpec checkupArguments[] {
    VhSharedOptions::sampleRate,
    { "--card" },
    VhSharedOptions::pluginType,
    VhSharedOptions::param,
};

constexpr VhBenchMode<CheckupOptions> checkupMode {
    .usage = "usage: KELDARA --bench-checkup <path> [--sr rate] [--card out.png] [--type <type>|auto] [--param name=0..1]...",
    .arguments = { "--bench-checkup", 1, checkupArguments },
    .readOptions = readCheckupOptions,
    .checkOptions = checkCheckupOptions,
    .planSlots = planCheckupSlots,
    .measureAndPrint = measureAndPrintCheckup,
};
} // namespace

int runCheckupBenchMode (const juce::StringArray& args)
{
    return checkupMode.run (args);
}
