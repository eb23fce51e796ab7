// Offline render overhead: seconds of audio per wall second through the render engine (slot
// render procedure and timed render) against a bare loop that calls the same plug-in's
// processBlock directly with the same stimulus and output copy. Goal: at most 5 % slower.
#include <benchmark/benchmark.h>

#include "BareRender.h"
#include "BenchTimes.h"
#include "core/VhSlotManager.h"
#include "signal/VhChannelMode.h"
#include "signal/VhSlotRender.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int length = 10 * 48000; // ten seconds per iteration

VhPluginSlot* wireSlot = nullptr;

// Both loops read the stimulus through the same function object, so that only the engine's own
// work differs.
const VhSampleSource stimulus = [] (std::int64_t i)
{
    return 0.5 * std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) i / rate);
};

void renderEngine (benchmark::State& state)
{
    std::vector<double> out;
    for (auto _ : state)
    {
        VhSlotRender render (*wireSlot, false, rate, block);
        juce::String error;
        if (! render.renderTimed (block, VhChannelMode::left, render.reportedLatency(), length, stimulus, out, error,
                                  nullptr, 0.0f, 1.0f, {}))
            state.SkipWithError (error.toRawUTF8());
        benchmark::DoNotOptimize (out.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) length / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void bareLoop (benchmark::State& state)
{
    std::vector<double> out;
    for (auto _ : state)
    {
        renderBare (*wireSlot, block, length, out, [] (std::int64_t n) { return (float) stimulus (n); });
        benchmark::DoNotOptimize (out.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) length / rate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (renderEngine)->Unit (benchmark::kMillisecond)->MinTime (0.5)->Repetitions (8);
BENCHMARK (bareLoop)->Unit (benchmark::kMillisecond)->MinTime (0.5)->Repetitions (8);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VhSlotManager manager;
    wireSlot = manager.getSlot (0);
    const auto bundle = juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3");
    juce::String error;
    if (! wireSlot->loadFromPath (bundle.getFullPathName(), error, -1))
    {
        std::printf ("error: %s\n", error.toRawUTF8());
        return 1;
    }
    wireSlot->prepare (rate, block);

    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto engine = reporter.timeOf ("renderEngine/min_time:0.500/repeats:8");
    const auto bare = reporter.timeOf ("bareLoop/min_time:0.500/repeats:8");
    if (engine.real > 0.0 && bare.real > 0.0)
    {
        const double audioSeconds = length / rate;
        std::printf ("\nfastest repetitions, seconds of audio per wall second: render engine %.0f, bare loop %.0f\n",
                     audioSeconds / engine.real, audioSeconds / bare.real);
        // Processor time is what the engine itself costs; wall time also holds whatever else the
        // machine was doing.
        std::printf ("render engine overhead: %.1f %% of processor time, %.1f %% of wall time (goal: at most 5 %%)\n",
                     100.0 * (engine.cpu / bare.cpu - 1.0), 100.0 * (engine.real / bare.real - 1.0));
    }
    benchmark::Shutdown();
    return 0;
}
