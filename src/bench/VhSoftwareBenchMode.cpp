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
struct SoftwareOptions
{
    juce::String path;
    VhSoftwareAnalyzer::Params params;
    double abortAfterMs = 0.0; // 0: no limit
    VhOptionTexts texts;
};

SoftwareOptions readSoftwareOptions (const juce::StringArray& args)
{
    SoftwareOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-software")
            o.path = cursor.nextBenchArg();
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--abort-after")
            o.abortAfterMs = cursor.nextBenchArg().getDoubleValue() * 1000.0;
    }
    return o;
}

juce::String checkSoftwareOptions (const SoftwareOptions& o)
{
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

VhBenchSlotPlan planSoftwareSlots (const SoftwareOptions& o, const juce::StringArray& args)
{
    // Instruments are tested too: NOTES is theirs.
    return { .pluginPaths = { o.path }, .instrumentGate = false, .sampleRate = o.params.sampleRate,
             .blockSize = o.params.blockSize, .paramAssignments = benchParamArgs (args) };
}

int measureAndPrintSoftware (const VhBenchSlots& slots, const SoftwareOptions& o)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto interrupted = VhBenchInterrupt::cancelTest();
    const auto benchAbortAfter = [&]
    {
        return interrupted() || (o.abortAfterMs > 0.0 && juce::Time::getMillisecondCounterHiRes() - started > o.abortAfterMs);
    };
    const auto result = VhSoftwareAnalyzer::runIsolated (slots.a, o.params, nullptr, 0.0f, 1.0f, benchAbortAfter, {});
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (! resultOk (result))
        return benchError (result.error);

    printSoftwareReport (result, slots.a.getFormatName(), seconds);
    return 0;
}

constexpr VhOptionSpec softwareArguments[] {
    VhSharedOptions::sampleRate,
    { "--abort-after", VhOptionKind::real, { nullptr, "a time (0: no limit)", 0.0, 86400.0, " s" } },
    VhSharedOptions::param,
};

constexpr VhBenchMode<SoftwareOptions> softwareMode {
    .usage = "usage: KELDARA --bench-software <path> [--sr rate] [--abort-after seconds] [--param name=0..1]...",
    .arguments = { "--bench-software", 1, softwareArguments },
    .readOptions = readSoftwareOptions,
    .checkOptions = checkSoftwareOptions,
    .planSlots = planSoftwareSlots,
    .measureAndPrint = measureAndPrintSoftware,
};
} // namespace

int runSoftwareBenchMode (const juce::StringArray& args)
{
    return softwareMode.run (args);
}
