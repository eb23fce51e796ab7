// Whole-process time of `KELDARA --bench` on the wire effect, against the time of the measurement
// itself (the analyzer's renders and FFTs, run here in-process on the same plug-in).
// Goal: the process overhead - start, load, prepare, settle, exit - under 0.5 s.
#include <benchmark/benchmark.h>

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhSlotManager.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child started below inherits this process's environment through this pointer.
extern char** environ;

namespace
{
const std::string wireEffect = std::string (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3";

// Running sum and count of run times. The mean of no runs is 0.0, which main takes as a benchmark
// that has no result.
struct Mean
{
    double seconds = 0.0;
    long runs = 0;
    void add (double s) { seconds += s; ++runs; }
    double value() const { return runs > 0 ? seconds / (double) runs : 0.0; }
};
// Filled by the two benchmarks and read by main once both have ended, because the overhead is a
// difference between them.
Mean processTime, measurementTime;

// Runs the program to its end with its output discarded; returns the wall time in seconds.
double runBenchProcess()
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn wants writable char pointers, so the arguments live in local strings that
    // outlast the call. The null pointer ends the list.
    std::string app = KELDARA_APP_PATH, mode = "--bench", path = wireEffect;
    char* argv[] = { app.data(), mode.data(), path.data(), nullptr };

    // The clock runs from before the spawn until waitpid has collected the child, so program start
    // and exit are both counted.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn (&pid, app.c_str(), &actions, nullptr, argv, environ) == 0)
        waitpid (pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy (&actions);
    // The exit code only has meaning after a normal exit, so WIFEXITED is tested first. A child
    // ended by a signal counts as failed too.
    if (pid < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return -1.0;
    return std::chrono::duration<double> (end - start).count();
}

void benchWholeProcess (benchmark::State& state)
{
    for (auto _ : state)
    {
        const double seconds = runBenchProcess();
        if (seconds < 0.0)
        {
            state.SkipWithError ("KELDARA --bench failed on the wire effect");
            return;
        }
        // The same time goes to main's mean and to the library's report. A failed run reaches
        // neither.
        processTime.add (seconds);
        state.SetIterationTime (seconds);
    }
}

void benchMeasurementOnly (benchmark::State& state)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    if (! slot.loadFromPath (wireEffect, error, -1))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    // Loading and preparing stay outside the timed loop, so their cost appears only in the
    // whole-process time and thus in the overhead.
    slot.prepare (48000.0, 512);
    const VhHarmonicsAnalyzer::Params params;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto result = VhHarmonicsAnalyzer::run (slot, params, nullptr, {});
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (result.thdDb);
        measurementTime.add (seconds);
        state.SetIterationTime (seconds);
    }
}
} // namespace

// Manual time makes the library report the seconds passed to SetIterationTime instead of its own
// clock.
BENCHMARK (benchWholeProcess)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (benchMeasurementOnly)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double whole = processTime.value(), measuring = measurementTime.value();
    // A benchmark that was filtered out or failed at once leaves 0.0, and then there is no
    // difference to print.
    if (whole > 0.0 && measuring > 0.0)
    {
        // For example, 0.90 s in all with 0.60 s measuring gives 0.30 s of overhead, a 67 % share
        // of measuring, and the goal is met. A missed goal is only printed; the exit code stays 0.
        const double overhead = whole - measuring;
        std::printf ("KELDARA --bench on the wire effect: %.3f s in all, %.3f s measuring (%.0f %%)\n",
                     whole, measuring, 100.0 * measuring / whole);
        std::printf ("process overhead (start, load, prepare, settle, exit): %.3f s - goal under 0.5 s: %s\n",
                     overhead, overhead < 0.5 ? "met" : "MISSED");
    }
    return 0;
}
