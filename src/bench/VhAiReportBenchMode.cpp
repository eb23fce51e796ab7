// "--ai-report": measures one plug-in, or two and their null test, and writes the markdown report.
#include "analyzers/VhNullAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "checkup/VhCheckupRun.h"
#include "core/VhPluginSlot.h"
#include "core/VhLineEnds.h"
#include "core/VhSlotManager.h"
#include "core/VhUsableCores.h"
#include "core/VhTextFileReplace.h"
#include "signal/VhBlockRunner.h"
#include "verdicts/report/VhAiReport.h"
#include "verdicts/report/VhSlotReportPlugin.h"

#include <juce_events/juce_events.h>

namespace
{
// Filled row by row from reportArguments, then read by the check, the slot plan and the
// measurement. An empty pathB means one plug-in and no null test; an empty outPath sends the
// report to the console.
struct ReportOptions
{
    juce::String pathA;
    juce::String pathB;
    double sampleRate = 48000.0;
    juce::String outPath;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkAiReportOptions (const ReportOptions& o)
{
    return checkSampleRateOption (o.sampleRate, o.texts);
}

// Slot B gets a path only when "--b" was given. measureAndPrintAiReport repeats that test on
// pathB, so the two must stay in step, or it would measure a slot that was never planned.
VhBenchSlotPlan planAiReportSlots (const ReportOptions& o)
{
    juce::StringArray paths { o.pathA };
    if (o.pathB.isNotEmpty())
        paths.add (o.pathB);
    return { .pluginPaths = paths, .instrumentGate = false, .sampleRate = o.sampleRate, .paramAssignments = o.assignments };
}

/** Every result list of the report, filled slot by slot. */
struct ReportResults
{
    std::vector<VhHarmonicsResult> harmonics;
    std::vector<VhCurveResult> curves;
    std::vector<VhChecksResult> checks;
    std::vector<VhStressResult> stress;
    std::vector<VhSoftwareResult> software;
    std::vector<VhNullResult> nulls;
    /** Loaded until the report is written: closing one may break the measured plug-ins. */
    std::vector<std::unique_ptr<VhPluginSlot>> secondInstances;
};

// Runs the checkup on one slot and moves its readings into the shared lists. The call blocks until
// the checkup ends or the interrupt test cancels it; the caller, not this function, throws away a
// cancelled run.
void measureSlot (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, double sampleRate, ReportResults& results)
{
    benchPrint ("measuring " + slot.getDisplayName() + "...\n");
    VhCheckupRequest request;
    request.params = checkupParams (sampleRate, VhHarmonicsAnalyzer::Params {});
    request.sideBySide = vhUsableCores() > 1;
    request.formats = &formats;
    VhCheckupSink quiet;
    auto measured = runCheckup (slot, request, quiet, VhBenchInterrupt::cancelTest());
    // The four tone lists grow together or not at all, while the software list grows for every
    // slot. With two plug-ins of which only the second had tone tests, harmonics holds one entry
    // and software two, so an index into harmonics is not a slot number.
    if (measured.toneTests)
    {
        results.harmonics.push_back (std::move (measured.harmonics));
        results.curves.push_back (std::move (measured.curve));
        results.checks.push_back (std::move (measured.checks));
        results.stress.push_back (std::move (measured.stress));
    }
    results.software.push_back (std::move (measured.software));
    // Moved out because measured ends with this function and would close the instances while slots
    // are still to be measured.
    for (auto& instance : measured.secondInstances)
        results.secondInstances.push_back (std::move (instance));
}

juce::String runningApplicationVersion()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    return app != nullptr ? app->getApplicationVersion() : juce::String();
}

// Measures slot A, then B, then their null test, and builds the report only when no interrupt
// came. Returns 0 once the report is printed or written, otherwise what benchError gives.
int measureAndPrintAiReport (const VhBenchSlots& slots, const ReportOptions& o)
{
    ReportResults results;
    VhReportInput input;
    input.version = runningApplicationVersion();
    input.sampleRate = o.sampleRate;

    const bool two = o.pathB.isNotEmpty();
    for (auto* slot : two ? std::vector<VhPluginSlot*> { &slots.a, &slots.b } : std::vector<VhPluginSlot*> { &slots.a })
    {
        // An interrupt during slot A skips slot B; the test after the null test then ends the run
        // without a report.
        if (VhBenchInterrupt::requested())
            break;
        measureSlot (*slot, slots.manager.formatManager, o.sampleRate, results);
        input.plugins.push_back (slotReportPlugin (*slot));
    }
    if (two && ! VhBenchInterrupt::requested())
    {
        VhNullAnalyzer::Params nullParams;
        nullParams.sampleRate = o.sampleRate;
        results.nulls.push_back (VhNullAnalyzer::run (slots.a, slots.b, nullParams, nullptr, VhBenchInterrupt::cancelTest()));
    }

    // A report of an interrupted run would rest on measurements that did not finish.
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);

    // The input only points at the lists, so results must outlive the buildAiReport call.
    input.harmonics = &results.harmonics;
    input.curves = &results.curves;
    input.checks = &results.checks;
    input.stress = &results.stress;
    input.software = &results.software;
    input.nulls = &results.nulls;
    const auto report = buildAiReport (input);

    if (o.outPath.isEmpty())
    {
        benchPrint (report);
        return 0;
    }
    // A relative path is taken from the working folder; an absolute one is used as it stands.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (o.outPath);
    if (const auto written = writeTextFileReplacing (target, withCrLfLineEnds (report)); ! written)
        return benchError (written.failureText (o.outPath));
    // The count is taken from the report before its line ends are converted, so it can differ from
    // the size of the file.
    benchPrint ("wrote " + o.outPath + " (" + juce::String (report.length()) + " chars)\n");
    return 0;
}

constexpr VhOptionRow<ReportOptions> reportArguments[] {
    { { .name = "--b", .usageValue = "<pathB>" }, [] (ReportOptions& o, const VhOptionValue& v) { o.pathB = v.text; } },
    { VhSharedOptions::sampleRate, [] (ReportOptions& o, const VhOptionValue& v) { o.sampleRate = v.real (o.texts); } },
    { { .name = "--out", .usageValue = "file.md" }, [] (ReportOptions& o, const VhOptionValue& v) { o.outPath = v.text; } },
    vhParamRow<ReportOptions>,
};

constexpr VhBenchMode<ReportOptions> reportMode {
    .arguments = { "--ai-report", 1, "<pathA>", [] (ReportOptions& o, const juce::StringArray& v) { o.pathA = v[0]; },
                   reportArguments },
    .printsUsage = true,
    .checkOptions = checkAiReportOptions,
    .planSlots = planAiReportSlots,
    .measureAndPrint = measureAndPrintAiReport,
};
} // namespace

int runAiReportMode (const juce::StringArray& args)
{
    return reportMode.run (args);
}

const VhBenchModeEntry aiReportBenchMode { runAiReportMode, [] { return reportMode.arguments.table(); } };
