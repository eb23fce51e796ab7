// "--bench-checkup": the whole checkup on one plug-in without a window, and its six grades.
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhBenchTypePlan.h"
#include "charts/cards/VhCheckupCard.h"
#include "checkup/VhCheckupRun.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"
#include "core/VhUsableCores.h"
#include "signal/VhBlockRunner.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/VhCheckupSummary.h"

namespace
{
// Filled by checkupArguments and the positional lambda in checkupMode. It carries only a sample
// rate where the other modes carry analyzer Params, as checkupParams derives those later.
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
    // With the instrument gate off, a plug-in without audio input can still reach the measurement.
    // Its tone tests are then left out and it is graded on the software results.
    return { .pluginPaths = { o.path },
             .instrumentGate = false,
             .sampleRate = o.sampleRate,
             .paramAssignments = o.assignments };
}

/** Prints the plan's lines once the type plan has measured what it needs. */
class PlanPrinter final : public VhCheckupSink
{
public:
    // runCheckup calls this during the run, so the plan's lines come out before the grades, which
    // are printed after it returns.
    void planned (const VhTypePlan& plan) override { printPlanLines (plan); }
};

/** Measures the slot as the type plan asks (the tone and sweep tests only for a plug-in with audio
    input whose plan keeps them), printing the plan's lines. */
VhCheckupResultSet measure (const VhBenchSlots& slots, const juce::String& typeWord, double sampleRate)
{
    auto& slot = slots.a;
    VhCheckupRequest request;
    // All analyzers get their settings from the one chosen rate, with the harmonics settings
    // otherwise at their defaults.
    request.params = checkupParams (sampleRate, VhHarmonicsAnalyzer::Params {});
    request.type = printChosenType (slot, typeWord);
    // Measuring side by side needs more than one usable core; on a single core the jobs would only
    // compete for time.
    request.sideBySide = vhUsableCores() > 1;
    request.formats = &slots.manager.formatManager;
    PlanPrinter printer;
    // The request and the printer are locals passed to this call, so neither may be kept beyond
    // its return.
    auto results = runCheckup (slot, request, printer, VhBenchInterrupt::cancelTest());
    // This type's plan line waits until the run is over, and appears only if the tone tests took
    // place.
    if (results.toneTests && results.typePlan.type == VhPluginType::ResonanceSuppressor)
        benchPrint ("plan:     " + checkupPlanText (results.typePlan) + "\n");
    return results;
}

int writeCard (const VhPluginSlot& slot, const VhVerdictSummary& summary, const juce::String& cardPath)
{
    // No card was asked for, which counts as success, so the mode still returns 0.
    if (cardPath.isEmpty())
        return 0;
    const auto name = slot.getDisplayName();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (cardPath);
    // The card holds a single entry for slot 0, with the plug-in's name as both entry name and
    // header title, drawn at scale 2. A failure names the path as typed.
    if (const auto written = writeCheckupCardPng ({ { 0, name, summary } }, { "CHECKUP", name, {}, {} }, 2.0f, file); ! written)
        return benchError (written.failureText (cardPath));
    return 0;
}

int measureAndPrintCheckup (const VhBenchSlots& slots, const CheckupOptions& o)
{
    // Must stay alive until the summary has been made, because the results below only hold
    // pointers into it.
    const auto m = measure (slots, o.typeWord, o.sampleRate);

    VhCheckupResults results;
    // Without tone tests these four keep their default state, and overallGrade receives the
    // software result alone.
    if (m.toneTests)
        results = { &m.harmonics, &m.curve, &m.checks, &m.stress };
    // Has to follow the assignment above, which replaces the whole struct and would wipe a
    // software pointer set earlier.
    results.software = &m.software;
    // Grades of an interrupted run would rest on measurements that did not finish.
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);
    // Reached only by a run that was not interrupted. The summary feeds both the printed lines and
    // the card, so the two show the same grades.
    const auto summary = overallGrade (results);

    benchPrint ("plugin:   " + slots.a.getDisplayName() + " (" + slots.a.getFormatName() + ")\n");
    benchPrint ("rate:     " + generalText (o.sampleRate) + " Hz\n");
    printVerdictLine ("overall:  ", summary.overall);
    printVerdictLine ("  sound:  ", summary.sound);
    printVerdictLine ("  tone:   ", summary.tone);
    printVerdictLine ("  honest: ", summary.honesty);
    printVerdictLine ("  robust: ", summary.robust);
    printVerdictLine ("  software: ", summary.software);
    // The card comes last and its result becomes the exit code: if writing it fails, the grades
    // have already been printed but the mode still reports an error.
    return writeCard (slots.a, summary, o.cardPath);
}

constexpr VhOptionRow<CheckupOptions> checkupArguments[] {
    { VhSharedOptions::sampleRate, [] (CheckupOptions& o, const VhOptionValue& v) { o.sampleRate = v.real (o.texts); } },
    { { .name = "--card", .usageValue = "out.png" }, [] (CheckupOptions& o, const VhOptionValue& v) { o.cardPath = v.text; } },
    { VhSharedOptions::pluginType, [] (CheckupOptions& o, const VhOptionValue& v) { o.typeWord = v.text; } },
    vhParamRow<CheckupOptions>,
};

// Takes one positional value, the plug-in's path; the card path is optional and, unlike the card
// mode's output, has no name check in checkCheckupOptions.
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

// Gives access to the run function and the option table without starting a checkup.
const VhBenchModeEntry checkupBenchMode { runCheckupBenchMode, [] { return checkupMode.arguments.table(); } };
