// Pitch tracking of 60 s of the synthetic singer at 48 kHz on N workers (N = one less than the
// usable hardware threads, at most 8) against one worker, and the speed-up between them.
// Goal: a speed-up of at least 0.7 x N on an idle machine.
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "core/VhUsableCores.h"
#include "signal/VhPitchTracker.h"
#include "support/SingerVoice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr double rate = 48000.0;

const std::vector<float>& singerMinute()
{
    static const auto s = singer::singerVoice (rate, 60.0);
    return s;
}

int machineWorkers()
{
    return pitchWorkersFor ((unsigned) vhUsableCores());
}

void trackPitchOfAMinute (benchmark::State& state)
{
    VhPitchRun run;
    run.workers = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (trackPitch (singerMinute(), rate, run));
}

std::string nameFor (int workers)
{
    return "trackPitchOfAMinute/" + std::to_string (workers) + "/iterations:1/repeats:3/real_time";
}
} // namespace

int main (int argc, char** argv)
{
    singerMinute();
    const int n = machineWorkers();
    benchmark::RegisterBenchmark ("trackPitchOfAMinute", trackPitchOfAMinute)
        ->Arg (1)
        ->Arg (n)
        ->Iterations (1)
        ->Repetitions (3)
        ->UseRealTime()
        ->Unit (benchmark::kMillisecond);
    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const double one = reporter.timeOf (nameFor (1)).real;
    const double many = reporter.timeOf (nameFor (n)).real;
    double load[3] = { -1.0, -1.0, -1.0 };
    getloadavg (load, 3);
    std::printf ("\nPitch workers: N = %d (%d usable hardware threads), load average %.2f\n", n,
                 vhUsableCores(), load[0]);
    if (one < 0.0 || many < 0.0)
        std::printf ("speed-up: not run\n");
    else
        std::printf ("speed-up with %d workers: %.2f (goal on an idle machine: at least %.2f)%s\n", n, one / many,
                     0.7 * n, one / many >= 0.7 * n ? "" : "  (!)");
    benchmark::Shutdown();
    return 0;
}
