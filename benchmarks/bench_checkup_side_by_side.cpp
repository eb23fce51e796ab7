// What running a checkup's measurements side by side saves: the wall time of one plug-in's whole
// headless checkup (the measurements of "--bench-checkup" and, per plug-in, of "--ai-report"),
// measured side by side on the machine's idle cores against one measurement after another, in the
// same build and the same process, the two runs taking turns. One after another, AUTOSAVE, timed
// by the clock, runs last. Side by side it runs from the start, in a child of its own beside the
// other measurements, when the process may use more cores than the workers (the idle cores are
// the usable ones less one, so it does); otherwise alone, after everything else. Its real-time
// renders (about 6 s) are then the floor of a checkup's time: a plug-in whose stress tests take
// longer gains more than one whose checkup is mostly AUTOSAVE.
// Run it pinned to the cores it may use, e.g. `taskset -c 4-7` for 4 cores and 3 workers.
// Goal: side by side at most 0.6 x one after another (median) on a machine with 4 idle cores.
#include "checkup/VhCheckupRun.h"
#include "core/VhPluginSlot.h"
#include "core/VhSideBySide.h"
#include "core/VhSlotManager.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int checkupRuns = 5;
constexpr double checkupRate = 48000.0;

struct Plugin
{
    const char* name;
    juce::File bundle;
};

/** Wall seconds of one checkup of the plug-in, loaded afresh, with this many workers; negative
    when it could not be loaded. */
double checkupSeconds (const Plugin& plugin, int workers)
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
    request.workers = workers;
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

double smallest (const std::vector<double>& values)
{
    return *std::min_element (values.begin(), values.end());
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
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const Plugin plugins[] = {
        { "KeldaraTestEffect", juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3") },
        { "KeldaraTestStress", juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestStress.vst3") },
        { "ZaMaximX2", juce::File ("/usr/lib/vst3/ZaMaximX2.vst3") },
    };
    const int workers = vhIdleCores();

    std::printf ("Wall seconds of one whole checkup at %.0f Hz, %d runs each, side by side on %d worker(s) against one\n"
                 "measurement after another\n",
                 checkupRate, checkupRuns, workers);
    std::printf ("load average at the start: %s\n\n", loadAverages().c_str());
    std::printf ("%-20s %12s %12s %12s %12s %10s %10s\n", "plug-in", "alone min", "alone median", "side min",
                 "side median", "ratio min", "ratio med");
    for (const auto& plugin : plugins)
    {
        if (! plugin.bundle.exists())
        {
            std::printf ("%-20s not installed, left out\n", plugin.name);
            continue;
        }
        std::vector<double> oneByOne, sideBySide;
        for (int run = 0; run < checkupRuns; ++run)
        {
            oneByOne.push_back (checkupSeconds (plugin, 1));
            sideBySide.push_back (checkupSeconds (plugin, workers));
        }
        if (smallest (oneByOne) < 0.0 || smallest (sideBySide) < 0.0)
        {
            std::printf ("%-20s could not be loaded\n", plugin.name);
            continue;
        }
        std::printf ("%-20s %12.2f %12.2f %12.2f %12.2f %10.2f %10.2f\n", plugin.name, smallest (oneByOne),
                     median (oneByOne), smallest (sideBySide), median (sideBySide),
                     smallest (sideBySide) / smallest (oneByOne), median (sideBySide) / median (oneByOne));
    }
    std::printf ("\nload average at the end: %s\n", loadAverages().c_str());
    std::printf ("goal: side by side at most 0.6 x one after another (median), with 4 idle cores\n");
    return 0;
}
