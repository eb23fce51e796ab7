// What running a checkup's measurements side by side saves: the wall time of one plug-in's whole
// headless checkup (the measurements of "--bench-checkup" and, per plug-in, of "--ai-report"),
// measured side by side against one measurement after another, in the same build and the same
// process, the two runs taking turns, first on two cores (the first two this process may use,
// as `taskset -c 0,1` would give it; the children inherit them), then on every core it may use.
// Side by side, distortion and response still run first and alone (their blocks are timed), then
// the trust checks and the stress tests on second instances beside the software tests, AUTOSAVE
// (about 6 s of renders paced by the clock, mostly waiting) in a line of its own beside them all.
// The longest of those lines is then the floor of a checkup's time: a plug-in whose stress tests
// take long gains less than one whose checkup is mostly AUTOSAVE's waiting.
// Usage: bench_checkup_side_by_side [paired runs, 11 unless given]
// Goal: side by side at most 0.8 x one after another (median) on two cores.
#include "checkup/VhCheckupRun.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sched.h>
#include <string>
#include <vector>

namespace
{
constexpr int defaultRuns = 11;
constexpr double checkupRate = 48000.0;

struct Plugin
{
    const char* name;
    juce::File bundle;
};

/** Wall seconds of one checkup of the plug-in, loaded afresh, side by side or one measurement
    after another; negative when it could not be loaded. */
double checkupSeconds (const Plugin& plugin, bool sideBySide)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    if (! slot.loadFromPath (plugin.bundle.getFullPathName(), error, -1))
        return -1.0;
    slot.prepare (checkupRate, 512);

    VhCheckupRequest request;
    request.params = checkupParams (checkupRate, {});
    request.harness.program = juce::File (KELDARA_APP_PATH);
    request.sideBySide = sideBySide;
    request.formats = &manager.formatManager;
    VhCheckupSink quiet;
    const auto start = std::chrono::steady_clock::now();
    [[maybe_unused]] const auto results = runCheckup (slot, request, quiet, {});
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/** The machine's load averages over 1, 5 and 15 minutes, as the system gives them: what else was
    running shows in the figures. */
std::string loadAverages()
{
    std::ifstream in ("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

/** The first two cores of the set, or nothing when it holds fewer. */
std::optional<cpu_set_t> firstTwoOf (const cpu_set_t& all)
{
    cpu_set_t two;
    CPU_ZERO (&two);
    int taken = 0;
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET (cpu, &all))
        {
            CPU_SET (cpu, &two);
            ++taken;
        }
    if (CPU_COUNT (&two) < 2)
        return std::nullopt;
    return two;
}

/** Every plug-in's paired runs on the cores this process now may use; the median ratios. */
void measureOnCores (const std::vector<Plugin>& plugins, int runs)
{
    std::printf ("%-20s %14s %14s %12s %12s\n", "plug-in", "alone median", "side median", "ratio med", "ratio max");
    for (const auto& plugin : plugins)
    {
        std::vector<double> oneByOne, sideBySide, ratios;
        bool loaded = true;
        for (int run = 0; run < runs && loaded; ++run)
        {
            const double alone = checkupSeconds (plugin, false);
            const double side = checkupSeconds (plugin, true);
            loaded = alone > 0.0 && side > 0.0;
            oneByOne.push_back (alone);
            sideBySide.push_back (side);
            ratios.push_back (side / alone);
        }
        if (! loaded)
        {
            std::printf ("%-20s could not be loaded\n", plugin.name);
            continue;
        }
        std::printf ("%-20s %14.2f %14.2f %12.2f %12.2f\n", plugin.name, median (oneByOne), median (sideBySide),
                     median (ratios), *std::max_element (ratios.begin(), ratios.end()));
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : defaultRuns;
    std::vector<Plugin> plugins;
    for (const auto& plugin : { Plugin { "KeldaraTestEffect", juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3") },
                                 Plugin { "KeldaraTestStress", juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestStress.vst3") },
                                 Plugin { "ZaMaximX2", juce::File ("/usr/lib/vst3/ZaMaximX2.vst3") } })
    {
        if (plugin.bundle.exists())
            plugins.push_back (plugin);
        else
            std::printf ("%s not installed, left out\n", plugin.name);
    }

    cpu_set_t all;
    if (sched_getaffinity (0, sizeof (all), &all) != 0)
        return 1;
    std::printf ("Wall seconds of one whole checkup at %.0f Hz, side by side against one measurement after another,\n"
                 "%d paired runs each (ratio: side by side over the one-after-another run beside it)\n",
                 checkupRate, runs);
    std::printf ("load average at the start: %s\n", loadAverages().c_str());

    if (const auto two = firstTwoOf (all))
    {
        std::printf ("\non two cores\n");
        sched_setaffinity (0, sizeof (*two), &*two);
        measureOnCores (plugins, runs);
        sched_setaffinity (0, sizeof (all), &all);
    }
    std::printf ("\non all %d cores this process may use\n", CPU_COUNT (&all));
    measureOnCores (plugins, runs);

    std::printf ("\nload average at the end: %s\n", loadAverages().c_str());
    std::printf ("goal: side by side at most 0.8 x one after another (median) on two cores\n");
    return 0;
}
