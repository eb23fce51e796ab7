// "--bench-software": the seven software tests in child copies, a line per test, and the verdict.
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhSoftwareBenchReport.h"
#include "core/VhPluginSlot.h"
#include "softwaretests/VhSoftwareHarness.h"

namespace
{
// params goes to the analyzer as it is, while abortAfterMs stays on this side and acts through the
// abort test in measureAndPrintSoftware.
struct SoftwareOptions
{
    juce::String path;
    VhSoftwareAnalyzer::Params params;
    double abortAfterMs = 0.0; // 0: no limit
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkSoftwareOptions (const SoftwareOptions& o)
{
    // The time limit is not checked here, because the "--abort-after" row carries its own range of
    // 0 to 86400 s.
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

VhBenchSlotPlan planSoftwareSlots (const SoftwareOptions& o)
{
    // Instruments are tested too: NOTES is theirs.
    return { .pluginPaths = { o.path }, .instrumentGate = false, .sampleRate = o.params.sampleRate,
             .blockSize = o.params.blockSize, .paramAssignments = o.assignments };
}

int measureAndPrintSoftware (const VhBenchSlots& slots, const SoftwareOptions& o)
{
    // The time limit and the duration in the report both count from this moment.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto interrupted = VhBenchInterrupt::cancelTest();
    // Stops on an interrupt or once the limit has passed; a limit of 0 fails the first comparison,
    // so the clock is not consulted. It captures locals by reference and must not be kept after
    // this function returns.
    const auto benchAbortAfter = [&]
    {
        return interrupted() || (o.abortAfterMs > 0.0 && juce::Time::getMillisecondCounterHiRes() - started > o.abortAfterMs);
    };
    const auto result = VhSoftwareAnalyzer::runIsolated (slots.a, o.params, nullptr, 0.0f, 1.0f, benchAbortAfter, {});
    // Read before the result is looked at, so the time covers the tests and not the printing.
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (! resultOk (result))
        return benchError (result.error);

    printSoftwareReport (result, slots.a.getFormatName(), seconds);
    return 0;
}

// The limit is typed in seconds and kept in milliseconds, the unit of the clock it is compared
// with: "2.5" becomes 2500.
constexpr VhOptionRow<SoftwareOptions> softwareArguments[] {
    { VhSharedOptions::sampleRate, [] (SoftwareOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { "--abort-after", VhOptionKind::real, { nullptr, "a time (0: no limit)", 0.0, 86400.0, " s" } },
      [] (SoftwareOptions& o, const VhOptionValue& v) { o.abortAfterMs = v.text.getDoubleValue() * 1000.0; } },
    vhParamRow<SoftwareOptions>,
};

constexpr VhBenchMode<SoftwareOptions> softwareMode {
    .arguments = { "--bench-software", 1, "<path>", [] (SoftwareOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   softwareArguments },
    .printsUsage = true,
    .checkOptions = checkSoftwareOptions,
    .planSlots = planSoftwareSlots,
    .measureAndPrint = measureAndPrintSoftware,
};
} // namespace

int runSoftwareBenchMode (const juce::StringArray& args)
{
    return softwareMode.run (args);
}

const VhBenchModeEntry softwareBenchMode { runSoftwareBenchMode, [] { return softwareMode.arguments.table(); } };
