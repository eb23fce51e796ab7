// Impulse-response capture against the plug-in's own render: VhImpulseAnalyzer::run (24 s sweep
// at 48 kHz) on our test effect's Fixed Cost mode at 200 us per 512-sample block, against a bare
// block loop that renders the same number of samples through the same plug-in. The ratio whole
// run / bare render is what the analysis adds on top of playing the sweep. Goal: at most 1.75.
#include <benchmark/benchmark.h>

#include "BareRender.h"
#include "BenchTimes.h"
#include "analyzers/VhImpulseAnalyzer.h"
#include "analyzers/VhSynchronizedSweep.h"
#include "core/VhSlotManager.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double sweepSeconds = 24.0;
constexpr int repeats = 4;

VhPluginSlot* effectSlot = nullptr;

/** What the analyzer renders: the sweep and one second after it (the effect reports no latency). */
int renderedSamples()
{
    return (int) synchronizedSweep (rate, sweepSeconds, 0.25).samples.size() + (int) rate;
}

void impulseRun (benchmark::State& state)
{
    VhImpulseAnalyzer::Params params;
    params.sampleRate = rate;
    params.blockSize = block;
    params.sweepSeconds = sweepSeconds;
    for (auto _ : state)
    {
        const auto result = VhImpulseAnalyzer::run (*effectSlot, params, nullptr, {});
        if (result.error.isNotEmpty())
            state.SkipWithError (result.error.toRawUTF8());
        benchmark::DoNotOptimize (result.thdDb.data());
    }
}

void bareRender (benchmark::State& state)
{
    std::vector<double> out;
    for (auto _ : state)
    {
        renderBare (*effectSlot, block, renderedSamples(), out,
                    [] (std::int64_t n) { return (float) (0.25 * std::sin (0.1 * (double) n)); });
        benchmark::DoNotOptimize (out.data());
    }
}

BENCHMARK (impulseRun)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (repeats);
BENCHMARK (bareRender)->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (repeats);

/** Sets a parameter of the plug-in by its name to a normalised value. */
bool setNormalised (juce::AudioProcessor& plugin, const juce::String& name, float value)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (256) == name)
        {
            parameter->setValueNotifyingHost (value);
            return true;
        }
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VhSlotManager manager;
    effectSlot = manager.getSlot (0);
    const auto bundle = juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3");
    juce::String error;
    if (! effectSlot->loadFromPath (bundle.getFullPathName(), error, -1))
    {
        std::printf ("error: %s\n", error.toRawUTF8());
        return 1;
    }
    effectSlot->prepare (rate, block);
    auto& effect = *effectSlot->firstPlugin();
    // Fixed Cost is the 22nd of the 23 modes; Block Cost runs 0 .. 1000000 us.
    if (! setNormalised (effect, "Mode", 21.0f / 22.0f) || ! setNormalised (effect, "Block Cost", 200.0f / 1.0e6f))
    {
        std::printf ("error: the test effect has no Mode or Block Cost\n");
        return 1;
    }

    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto suffix = "/iterations:1/repeats:" + std::to_string (repeats);
    const auto whole = reporter.timeOf ("impulseRun" + suffix);
    const auto bare = reporter.timeOf ("bareRender" + suffix);
    if (whole.real > 0.0 && bare.real > 0.0)
    {
        std::printf ("\nfastest repetitions: impulse capture %.3f s, bare render of the same %d samples %.3f s (%.0f us per block)\n",
                     whole.real, renderedSamples(), bare.real, 1.0e6 * bare.real * block / renderedSamples());
        // Wall time is the goal's measure; processor time shows the same without the waits of a
        // busy machine (the busy wait of Fixed Cost counts in both).
        const double ratio = whole.real / bare.real;
        std::printf ("impulse capture / bare render: %.2f of wall time (goal: at most 1.75)%s, %.2f of processor time\n",
                     ratio, ratio <= 1.75 ? "" : "  (!)", whole.cpu / bare.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
