// Repeatability of the CPU-cost measurement: "--bench-perf" run five times on our test effect's
// Fixed Cost mode (200 us per block), and the spread of its ns per sample at every block size
// printed as max / min over the runs. Goal: at most 1.10 on an idle machine.
#include <benchmark/benchmark.h>

#include "PerfReport.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
constexpr int runs = 5;

/** ns per sample by block size, read from the report's table rows. */
std::map<int, double> runBenchPerf()
{
    const juce::StringArray command { KELDARA_APP_PATH, "--bench-perf",
                                      juce::String (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3",
                                      "--param", "Mode=" + juce::String (21.0 / 22.0), // Fixed Cost
                                      "--param", "Block Cost=0.0002",                  // 200 us
                                      "--seconds", "1" };
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};
    const auto report = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    return perfTableCosts (report);
}

std::map<int, std::vector<double>> costsBySize;

void benchPerfRun (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& [size, cost] : runBenchPerf())
            costsBySize[size].push_back (cost);
}

BENCHMARK (benchPerfRun)->Iterations (runs)->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf ("\n--bench-perf repeatability over %d runs, ns/smp max / min per block size (goal: at most 1.10)\n", runs);
    double worst = 0.0;
    for (const auto& [size, costs] : costsBySize)
    {
        const auto [low, high] = std::minmax_element (costs.begin(), costs.end());
        const double ratio = *low > 0.0 ? *high / *low : 0.0;
        worst = std::max (worst, ratio);
        std::printf ("block %5d: %zu runs, %.1f .. %.1f ns/smp, ratio %.3f%s\n", size, costs.size(), *low, *high, ratio,
                     ratio <= 1.10 ? "" : "  (!)");
    }
    if (costsBySize.empty())
        std::printf ("no report was read: is the program built and the test effect in %s?\n", KELDARA_TEST_PLUGIN_DIR);
    else
        std::printf ("worst ratio %.3f\n", worst);
    benchmark::Shutdown();
    return 0;
}
