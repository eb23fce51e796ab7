#pragma once

#include "bench/VhBenchOptionTable.h"

#include <juce_core/juce_core.h>

#include <functional>

class VhPluginSlot;
class VhSlotManager;

/** The slots a bench mode measures on: A, and B when it compares two plug-ins, and the private
    manager that holds them (for the engines that play through both). */
struct VhBenchSlots
{
    VhPluginSlot& a;
    VhPluginSlot& b;
    VhSlotManager& manager;
};

/** How the runner makes the slots ready before a mode measures. */
struct VhBenchSlotPlan
{
    /** One plug-in path per slot, A first. With one path a load failure prints "error: ", with two
        "error A: " or "error B: ". */
    juce::StringArray pluginPaths;
    /** Once every path is loaded, a plug-in without audio input ends the run with the instrument
        lines and exit code 0. */
    bool instrumentGate = true;
    /** Prepares every slot at sampleRate in blocks of blockSize frames, sets paramAssignments on
        slot A (an assignment it cannot set ends the run with "error: " and exit code 1) and
        delivers pending messages; false looks at the plug-ins as they were loaded, without ever
        preparing them (loading does not either). */
    bool prepare = true;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::StringArray paramAssignments {};
};

/** How long one call into a plug-in (loading, preparing, a block, setting a parameter) may take
    before a bench run reports that the plug-in hangs and ends with exit code 1. */
constexpr int benchHangLimitMs = 60000;

/** What a bench run does when a watched call has not returned within benchHangLimitMs: prints that
    the plug-in hangs and ends the process with exit code 1, its child copies with it. */
void endHungBenchRun (const juce::String& plugin, const juce::String& call);

/** The skeleton every bench mode shares, in order: the usage line (exit code 1) when the usage text
    is not empty and a plug-in path is; "error: " + optionProblem (exit code 1) when there is one;
    loading, the instrument gate and preparing as planned, on a private slot manager; then the
    measurement, whose exit code the run ends with; 1 whenever the report could not all be written
    to standard output. Every call into the plug-ins is watched: one that does not return within
    benchHangLimitMs ends the process. A first SIGINT, SIGTERM or SIGHUP (VhBenchInterrupt) ends
    the run with "error: aborted" and 128 + the signal's number. */
int runBenchModeSteps (const juce::String& usage, const VhBenchSlotPlan& plan, const juce::String& optionProblem,
                       const std::function<int (const VhBenchSlots&)>& measureAndPrint);

/** One headless bench mode, declared as a constant and run by the shared skeleton. Options is the
    record its arguments fill. */
template <typename Options>
struct VhBenchMode
{
    /** Every argument the mode accepts and where it goes; any other argument is refused before
        anything else. */
    VhModeArguments<Options> arguments;
    /** A missing plug-in path prints the usage line; without it the loader names the file it did
        not find. */
    bool printsUsage;
    /** The first unusable option value as a sentence, or empty text. */
    juce::String (*checkOptions) (const Options&);
    VhBenchSlotPlan (*planSlots) (const Options&);
    /** Measures on the ready slots, prints the report and returns the exit code. */
    int (*measureAndPrint) (const VhBenchSlots&, const Options&);

    int run (const juce::StringArray& args) const
    {
        Options options;
        const auto argumentProblem = arguments.read (args, options);
        const auto usage = printsUsage ? "usage: " + benchUsageLine (arguments.table()) : juce::String();
        return runBenchModeSteps (usage, planSlots (options), firstOptionProblem ({ checkOptions (options), argumentProblem }),
                                  [&] (const VhBenchSlots& slots) { return measureAndPrint (slots, options); });
    }
};
