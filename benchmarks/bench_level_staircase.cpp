// The compressor curve's staircase render at its defaults (45 steps of 0.4 s after 1 s of
// settling at 48 kHz, 19 s of audio) through a processor that does nothing, so that only the
// render's own work is timed: the sine, the schedule and the per-step statistics.
// Goal: well under a second per staircase (over 20x real time), so the plug-in dominates a run.
#include <benchmark/benchmark.h>

#include "signal/VhLevelRenders.h"

namespace
{
/** A stereo processor that leaves its buffer as it is. */
class PassThrough final : public juce::AudioProcessor
{
public:
    PassThrough()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "pass"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

void defaultStaircase (benchmark::State& state)
{
    PassThrough processor;
    constexpr double rate = 48000.0;
    const VhStaircase stairs { -60.0, 1.5, 45, 45, (std::int64_t) rate, (std::int64_t) (0.4 * rate), (std::int64_t) (0.1 * rate) };
    const auto total = stairs.settle + stairs.steps * stairs.stepLength;
    const VhLevelRender render { processor, rate, 512, 1000.0, total, 0, {}, 0.0, nullptr, 0.0f, 1.0f, {} };

    for (auto _ : state)
    {
        std::vector<VhStepStats> up (45), down;
        bool nonFinite = false;
        benchmark::DoNotOptimize (renderStaircase (render, stairs, up, down, nonFinite));
    }
    state.counters["x real time"] = benchmark::Counter ((double) total / rate * (double) state.iterations(),
                                                        benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (defaultStaircase)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
