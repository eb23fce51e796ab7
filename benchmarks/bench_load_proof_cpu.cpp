// Load-proof CPU figures: "--bench-perf" on ZaMaximX2 and on our test effect's Fixed Cost mode
// (200 us per block), first on the machine as it is, then beside one busy-looping process per
// core that this benchmark starts and ends. Goals: every block size's ns per sample loaded within
// 10 % of the idle reading, and ZaMaximX2's silence ratio loaded below 1.2.
#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include "PerfReport.h"
#include "support/BusyLoad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace
{
// Figures read from one report. The defaults stand for "nothing read": a program that can't be
// started leaves the map empty and the ratio at -1.
struct PerfReading
{
    std::map<int, double> nsPerSample; // by block size
    double silenceRatio = -1.0;
    juce::String note;
};

struct Subject
{
    const char* name;
    juce::StringArray args;
};

// Parameter values are normalised, 0 to 1: Mode 21/22 picks the 22nd of 23 modes, and 0.0002 of
// Block Cost's 1000000 us range is 200 us.
const Subject subjects[] = {
    { "ZaMaximX2", { "/usr/lib/vst3/ZaMaximX2.vst3" } },
    { "test effect, Fixed Cost 200 us",
      { juce::String (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3", "--param",
        "Mode=" + juce::String (21.0 / 22.0), "--param", "Block Cost=0.0002" } },
};

// Runs the program as a child process and picks the figures out of its printed report:
// perfTableCosts takes the table, the loop below the single lines.
PerfReading runBenchPerf (const Subject& subject)
{
    juce::StringArray command { KELDARA_APP_PATH, "--bench-perf" };
    command.addArray (subject.args);
    command.addArray ({ "--seconds", "1" });

    PerfReading reading;
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return reading;
    // Read to the end before waiting: a child whose output nobody reads would block once the pipe
    // is full.
    const auto report = process.readAllProcessOutput();
    process.waitForProcessToFinish (600000);

    reading.nsPerSample = perfTableCosts (report);
    for (const auto& line : juce::StringArray::fromLines (report))
    {
        if (line.startsWith ("denormal ratio:"))
            reading.silenceRatio = line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
        else if (line.startsWith ("note:"))
            reading.note = line.fromFirstOccurrenceOf (":", false, false).trim();
    }
    return reading;
}

// Filled by the two benchmarks and read by main after both have run; the key is the subject's
// name.
std::map<std::string, PerfReading> idle, loaded;
int busyProcesses = 0;

void benchIdle (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& s : subjects)
            idle[s.name] = runBenchPerf (s);
}

void benchLoaded (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Lives until the end of the iteration, so the busy processes run beside both subjects.
        const testsupport::BusyLoad load ((int) std::thread::hardware_concurrency());
        busyProcesses = load.processCount();
        for (const auto& s : subjects)
            loaded[s.name] = runBenchPerf (s);
    }
}

// Registration order matters: the idle readings come before any load is started. One iteration
// each, since every pass runs the whole program once per subject.
BENCHMARK (benchIdle)->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (benchLoaded)->Iterations (1)->Unit (benchmark::kSecond);

double loadAverage()
{
    // Stays at -1 when the system gives no average.
    double averages[1] = { -1.0 };
    return getloadavg (averages, 1) == 1 ? averages[0] : -1.0;
}
} // namespace

int main (int argc, char** argv)
{
    const double loadBefore = loadAverage();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf ("\n--bench-perf idle and beside %d busy processes (%u cores; 1-minute load average %.1f before, %.1f after)\n",
                 busyProcesses, std::thread::hardware_concurrency(), loadBefore, loadAverage());
    std::printf ("goals: ns/smp loaded / idle within 0.90 .. 1.10 at every block size; ZaMaximX2 silence ratio loaded below 1.2\n");
    for (const auto& s : subjects)
    {
        const auto& a = idle[s.name];
        const auto& b = loaded[s.name];
        std::printf ("\n%s\n  block   idle ns/smp   loaded ns/smp   ratio\n", s.name);
        // The ratio farthest from 1 in either direction: 0.85 outranks 1.10, being 0.15 away
        // against 0.10. It stays 1 if no size could be compared.
        double worst = 1.0;
        for (const auto& [size, cost] : a.nsPerSample)
        {
            // A block size needs a loaded reading and an idle cost above zero, which also keeps
            // the division defined.
            const auto found = b.nsPerSample.find (size);
            if (found == b.nsPerSample.end() || cost <= 0.0)
                continue;
            const double ratio = found->second / cost;
            if (std::abs (ratio - 1.0) > std::abs (worst - 1.0))
                worst = ratio;
            // For example, 50.0 ns idle and 56.0 loaded give 1.120, which is marked; 54.0 gives
            // 1.080, which is not. The mark is only printed and leaves the exit code at 0.
            std::printf ("  %5d  %12.1f  %14.1f   %.3f%s\n", size, cost, found->second, ratio,
                         std::abs (ratio - 1.0) <= 0.10 ? "" : "  (!)");
        }
        std::printf ("  worst ratio %.3f; silence ratio idle %.2f, loaded %.2f\n", worst, a.silenceRatio, b.silenceRatio);
        if (a.note.isNotEmpty())
            std::printf ("  idle note: %s\n", a.note.toRawUTF8());
        if (b.note.isNotEmpty())
            std::printf ("  loaded note: %s\n", b.note.toRawUTF8());
    }
    if (idle.empty() || idle.begin()->second.nsPerSample.empty())
        std::printf ("no report was read: is the program built and the test effect in %s?\n", KELDARA_TEST_PLUGIN_DIR);
    benchmark::Shutdown();
    return 0;
}
