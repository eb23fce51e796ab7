// "--bench-perf": what a plug-in costs on the processor, per block size, with the CPU verdict.
#include "analyzers/VhPerfAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhPerfBenchReport.h"
#include "core/VhPluginSlot.h"
#include "verdicts/VhCpuVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
// Shared by the range and by raisedToShortest, so the value a short duration is raised to is also
// the lowest one the range accepts.
constexpr double shortestSeconds = 0.25;
constexpr VhOptionRange secondsRange { "--seconds", "a duration", shortestSeconds, 600.0, " seconds" };

/** A duration below the shortest measures the shortest; a text that is no number stays NaN for the check. */
double raisedToShortest (double seconds)
{
    // 0.1 becomes 0.25 and 10 stays 10. A comparison with NaN is false, so NaN is returned
    // unchanged; std::max (shortestSeconds, seconds) would turn it into 0.25 and hide the bad text
    // from the range check.
    return seconds < shortestSeconds ? shortestSeconds : seconds;
}

juce::String denormalText (double ratio)
{
    // A negative ratio is the mark for "not applicable" and must be caught before it is formatted
    // as a figure. Above it, the warning starts past 4: 4.0 prints plain, 4.5 prints "4.50 x" with
    // the warning.
    if (ratio < 0.0)
        return "n/a (ARM runs subnormals at full speed)";
    auto text = formatFixed (ratio, 2) + " x";
    if (ratio > 4.0)
        text << "  (!) CPU rises on silence - denormal trouble";
    return text;
}
} // namespace

// Stands outside the unnamed namespace because the header declares it for callers in other files.
void printPerfReport (const VhPerfResult& r, const juce::String& formatName)
{
    benchPrint ("plugin:   " + r.pluginName + " (" + formatName + ")\n");
    benchPrint ("rate:     " + generalText (r.sampleRate) + " Hz - 5%-trimmed mean block wall time, incl host dispatch\n");
    benchPrint ("  block   ns/smp   p95 ns/smp   % realtime\n");
    // blockSizes sets the number of rows. A missing p95 figure shows as "-", but nsPerSample and
    // percentOfRealtime are indexed without a test and must be at least as long as blockSizes.
    for (size_t i = 0; i < r.blockSizes.size(); ++i)
    {
        const auto p95 = i < r.p95NsPerSample.size() ? formatFixed (r.p95NsPerSample[i], 1) : juce::String ("-");
        // The padding right-aligns the figures under the heading. paddedLeft does not shorten, so
        // a figure wider than its column pushes the row to the right and loses no digits.
        benchPrint ("  " + juce::String ((int) r.blockSizes[i]).paddedLeft (' ', 5)
                    + "  " + formatFixed (r.nsPerSample[i], 1).paddedLeft (' ', 7)
                    + "  " + p95.paddedLeft (' ', 11)
                    + "  " + formatFixed (r.percentOfRealtime[i], 2).paddedLeft (' ', 9) + "\n");
    }
    // This line and the next split the cost in two. With 10 ns per sample and 2 us per block, a
    // 64-sample block takes 2000 + 640 = 2640 ns, about 41 ns per sample, and a 512-sample block
    // 7120 ns, about 14.
    benchPrint ("per sample:      " + formatFixed (r.perSampleNs, 1) + " ns  (true per-sample cost, sweep slope)\n");
    benchPrint ("per block:       " + formatFixed (r.perBlockUs, 2) + " us  (fixed dispatch: host wrapper + plugin bookkeeping)\n");
    benchPrint ("worst 512 block: " + formatFixed (r.slowestBlockMsAt512, 3) + " ms\n");
    benchPrint ("denormal ratio:  " + denormalText (r.silenceRatio) + "\n");
    benchPrint ("latency:         " + juce::String (r.latencySamples) + " smp\n");
    if (r.cpuNote.isNotEmpty())
        benchPrint ("note:            " + r.cpuNote + "\n");
    printVerdictLine ("verdict:         ", cpuVerdict (r));
}

namespace
{
struct PerfOptions
{
    juce::String path;
    VhPerfAnalyzer::Params params;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkPerfOptions (const PerfOptions& o)
{
    // The seconds were already raised when the option was read, so what can still fail here is a
    // value above 600 or a text that was no number.
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkOptionRange (secondsRange, o.params.seconds, o.texts) });
}

// An instrument is timed too: its cost does not need an audio input.
VhBenchSlotPlan planPerfSlots (const PerfOptions& o)
{
    return { .pluginPaths = { o.path }, .instrumentGate = false, .sampleRate = o.params.sampleRate,
             .paramAssignments = o.assignments };
}

int measureAndPrintPerf (const VhBenchSlots& slots, const PerfOptions& o)
{
    const auto result = VhPerfAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);

    printPerfReport (result, slots.a.getFormatName());
    return 0;
}

// The "--seconds" row carries a usage text but no range: its bounds are applied later, in
// checkPerfOptions, once a short value has been raised.
constexpr VhOptionRow<PerfOptions> perfArguments[] {
    { VhSharedOptions::sampleRate, [] (PerfOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { .name = "--seconds", .usageValue = "0.25..600 s per block size (less reads 0.25)" },
      [] (PerfOptions& o, const VhOptionValue& v) { o.params.seconds = raisedToShortest (v.real (o.texts)); } },
    vhParamRow<PerfOptions>,
};

constexpr VhBenchMode<PerfOptions> perfMode {
    .arguments = { "--bench-perf", 1, "<path>", [] (PerfOptions& o, const juce::StringArray& v) { o.path = v[0]; }, perfArguments },
    .printsUsage = true,
    .checkOptions = checkPerfOptions,
    .planSlots = planPerfSlots,
    .measureAndPrint = measureAndPrintPerf,
};
} // namespace

int runPerfBenchMode (const juce::StringArray& args)
{
    return perfMode.run (args);
}

const VhBenchModeEntry perfBenchMode { runPerfBenchMode, [] { return perfMode.arguments.table(); } };
