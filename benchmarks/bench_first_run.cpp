// A bench mode's first run on a machine, with nothing in the cache folder (a new user, a new or
// cleared cache), against the same run once the cache holds what the first one left there (the
// transforms' plans). Both are fresh processes of the program on the wire effect, so what tells them
// apart is the cache alone; the CPU seconds the kernel accounts to each child are compared.
// The two are run in pairs, in turn (the order swapped every pair, so that a busy spell falls on
// both alike), and each pair gives a ratio: first run / later run. Goal: the median ratio of 11
// pairs at most 1.5 for every mode, on two cores (the program and this benchmark held to cores 0
// and 1) and on all.
#include "ChildRun.h"

#include <juce_core/juce_core.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int pairs = 11;
constexpr double goal = 1.5;

struct Mode
{
    const char* name;
    bool twoPlugins; // the null comparison takes the plug-in twice
};

const Mode modes[] = {
    { "--bench", false }, { "--bench-curve", false }, { "--bench-null", true }, { "--bench-thd", false },
    { "--bench-imd", false }, { "--bench-dyn", false },
};

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

struct PairedRuns
{
    bool ran = true;
    std::vector<double> first, later, ratios;
};

// Runs the mode in pairs with the cache folder at cache: emptied before each first run, left as
// the last run left it before each later one.
PairedRuns pairedRuns (const std::string& program, const std::vector<std::string>& args, const juce::File& cache)
{
    PairedRuns runs;
    const auto run = [&] (bool first)
    {
        if (first)
            cache.deleteRecursively();
        const auto cost = runChild (program, args);
        runs.ran = runs.ran && cost.ran;
        return cost.cpuSeconds;
    };
    run (true); // the cache as a later run finds it
    for (int p = 0; p < pairs && runs.ran; ++p)
    {
        double first = 0, later = 0;
        if (p % 2 == 0)
        {
            later = run (false);
            first = run (true);
        }
        else
        {
            first = run (true);
            later = run (false);
        }
        runs.first.push_back (first);
        runs.later.push_back (later);
        runs.ratios.push_back (first / later);
    }
    return runs;
}

bool holdToCores (const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO (&set);
    for (int core : cores)
        CPU_SET ((size_t) core, &set);
    return sched_setaffinity (0, sizeof (set), &set) == 0;
}
} // namespace

// Arguments, if any: the program and the folder of test plug-ins to run instead of this build's
// (an earlier build's, to compare).
int main (int argc, char** argv)
{
    const std::string program = argc > 2 ? argv[1] : KELDARA_APP_PATH;
    const std::string wire = (argc > 2 ? std::string (argv[2]) : std::string (KELDARA_TEST_PLUGIN_DIR)) + "/KeldaraTestEffect.vst3";
    const auto cache = juce::File::createTempFile ("first-run-cache");
    setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);

    cpu_set_t all;
    sched_getaffinity (0, sizeof (all), &all);
    std::vector<int> allCores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET ((size_t) core, &all))
            allCores.push_back (core);

    std::printf ("CPU seconds of a fresh process of each mode on the wire effect, its first run (an empty cache\n"
                 "folder) against a later one (the cache as the first left it): medians of %d pairs run in turn, and\n"
                 "the median of the pairs' ratios (goal: at most %.1f)\n\n",
                 pairs, goal);
    std::printf ("%-7s %-14s %11s %11s %7s %6s\n", "cores", "mode", "first run", "later run", "ratio", "goal");
    bool met = true;
    for (const auto& cores : { std::vector<int> { 0, 1 }, allCores })
    {
        const auto coresName = cores.size() == 2 ? std::string ("two") : "all " + std::to_string (cores.size());
        if (cores.size() == 2 && ! holdToCores (cores))
        {
            std::printf ("%-7s could not hold the runs to cores 0 and 1, left out\n", coresName.c_str());
            continue;
        }
        for (const auto& mode : modes)
        {
            std::vector<std::string> args { mode.name, wire };
            if (mode.twoPlugins)
                args.push_back (wire);
            const auto runs = pairedRuns (program, args, cache);
            if (! runs.ran)
            {
                std::printf ("%-7s %-14s a run failed\n", coresName.c_str(), mode.name);
                met = false;
                continue;
            }
            const double ratio = median (runs.ratios);
            std::printf ("%-7s %-14s %11.3f %11.3f %7.2f %6.2f%s\n", coresName.c_str(), mode.name, median (runs.first), median (runs.later),
                         ratio, goal, ratio <= goal ? "" : "  MISSED");
            met = met && ratio <= goal;
        }
        holdToCores (allCores);
    }
    cache.deleteRecursively();
    return met ? 0 : 1;
}
