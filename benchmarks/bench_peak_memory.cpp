// Peak memory of the long-signal bench modes against the signal they measure: "--bench-curve" and
// "--bench-null" run as the user runs them, a fresh process each, on the wire effect and ZaMaximX2
// at 48 kHz and 384 kHz, and the kernel's account of each process's largest resident set is read
// when it ends. A "--list-params" process on the same plug-in is shown beside them: what the
// program and the plug-in take before any measurement. Goal: at most 80 MB at 48 kHz and at most
// 250 MB at 384 kHz for every row. The smallest of a few runs is kept, so that a run that met a
// busy machine's memory pressure counts least.
#include "ChildRun.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>

namespace
{
struct Plugin
{
    const char* name;
    std::string path;
};

ChildCost leastOf (int repeats, const std::vector<std::string>& args)
{
    ChildCost least;
    for (int r = 0; r < repeats; ++r)
    {
        const auto cost = runChild (KELDARA_APP_PATH, args);
        if (! cost.ran)
            return cost;
        if (! least.ran || cost.peakMb < least.peakMb)
            least = cost;
    }
    return least;
}
} // namespace

int main()
{
    const Plugin plugins[] = {
        { "wire effect", std::string (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3" },
        { "ZaMaximX2", "/usr/lib/vst3/ZaMaximX2.vst3" },
    };
    constexpr int repeats = 3;
    std::printf ("Peak resident memory of a fresh process (MB, least of %d), against the goal at its rate\n\n", repeats);
    std::printf ("%-12s %-14s %8s %9s %9s %6s\n", "plug-in", "mode", "rate", "peak MB", "goal MB", "faults");
    for (const auto& plugin : plugins)
    {
        if (! juce::File (plugin.path).exists())
        {
            std::printf ("%-12s not installed, left out\n", plugin.name);
            continue;
        }
        const auto bare = leastOf (repeats, { "--list-params", plugin.path });
        std::printf ("%-12s %-14s %8s %9.1f\n", plugin.name, "--list-params", "", bare.peakMb);
        for (const char* rate : { "48000", "384000" })
            for (const char* mode : { "--bench-curve", "--bench-null" })
            {
                std::vector<std::string> args { mode, plugin.path };
                if (std::string (mode) == "--bench-null")
                    args.push_back (plugin.path);
                args.insert (args.end(), { "--sr", rate });
                const auto cost = leastOf (repeats, args);
                const double goal = std::string (rate) == "48000" ? 80.0 : 250.0;
                if (! cost.ran)
                {
                    std::printf ("%-12s %-14s %8s  did not end with exit code 0\n", plugin.name, mode, rate);
                    continue;
                }
                std::printf ("%-12s %-14s %8s %9.1f %9.0f %6ld%s\n", plugin.name, mode, rate, cost.peakMb, goal, cost.pageFaults,
                             cost.peakMb <= goal ? "" : "  MISSED");
            }
    }
    return 0;
}
