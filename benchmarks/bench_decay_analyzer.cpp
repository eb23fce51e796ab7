// The reverb decay analyzer's whole run at its defaults (4 s sweep, 6 s tail, 48 kHz) against a
// bare block loop rendering the same number of samples through the same plug-in: what the
// sweep, the deconvolution and the analysis cost on top of the plug-in's own time. The plug-in
// is our test effect burning 200 us per 512-sample block (about 2 % of real time).
#include <benchmark/benchmark.h>

#include "BareRender.h"
#include "BenchTimes.h"
#include "analyzers/VhDecayAnalyzer.h"
#include "core/VhSlotManager.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

VhPluginSlot* fixedCostSlot = nullptr;

/** The analyzer's recording: no latency, the tail and the sweep. */
int recordedSamples()
{
    const VhDecayAnalyzer::Params defaults;
    return (int) (rate * defaults.tailSeconds) + (int) (defaults.sweepSeconds * rate);
}

/** The analyzer runs on a measurement thread, as in the program, while this (the message)
    thread keeps delivering messages: the latency reads then wait only for messages in flight. */
VhDecayResult runOnMeasurementThread()
{
    VhDecayResult result;
    std::atomic<bool> done { false };
    std::thread measurement ([&]
                             {
                                 result = VhDecayAnalyzer::run (*fixedCostSlot, {}, nullptr, {});
                                 done = true;
                             });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    measurement.join();
    return result;
}

void decayRun (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto r = runOnMeasurementThread();
        // The effect is a wire: its lone spike has no decay, which the analysis finds out last.
        if (r.error != VhDecayAnalyzer::noDecayText)
            state.SkipWithError (("unexpected result: " + r.error).toRawUTF8());
        benchmark::DoNotOptimize (r.preDelayMs);
    }
}

void bareRender (benchmark::State& state)
{
    std::vector<double> out;
    for (auto _ : state)
    {
        renderBare (*fixedCostSlot, block, recordedSamples(), out, [] (std::int64_t) { return 0.0f; });
        benchmark::DoNotOptimize (out.data());
    }
}

// The analyzer's work is on another thread: processor time is the whole process's.
BENCHMARK (decayRun)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (5)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (bareRender)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (5)->UseRealTime()->MeasureProcessCPUTime();
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VhSlotManager manager;
    fixedCostSlot = manager.getSlot (0);
    const auto bundle = juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3");
    juce::String error;
    if (! fixedCostSlot->loadFromPath (bundle.getFullPathName(), error, -1))
    {
        std::printf ("error: %s\n", error.toRawUTF8());
        return 1;
    }
    auto& plugin = *fixedCostSlot->firstPlugin();
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName (64) == "Mode")
            parameter->setValueNotifyingHost (parameter->getValueForText ("Fixed Cost"));
        if (parameter->getName (64) == "Block Cost")
            parameter->setValueNotifyingHost (parameter->getValueForText ("200"));
    }
    fixedCostSlot->prepare (rate, block);

    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto run = reporter.timeOf ("decayRun/iterations:1/repeats:5/process_time/real_time");
    const auto bare = reporter.timeOf ("bareRender/iterations:1/repeats:5/process_time/real_time");
    if (run.real > 0.0 && bare.real > 0.0)
    {
        // Wall time also holds whatever else the machine was doing; processor time is what the
        // run itself costs.
        std::printf ("\nfastest repetitions: decay analyzer %.3f s, bare render %.3f s (wall)\n", run.real, bare.real);
        std::printf ("whole run / bare render: %.2f wall time, %.2f processor time\n", run.real / bare.real,
                     run.cpu / bare.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
