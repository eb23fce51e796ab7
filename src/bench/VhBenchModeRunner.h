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
    mode's own reading of its arguments. */
template <typename Options>
struct VhBenchMode
{
    /** The whole usage line without its line end; empty when a missing path is left to the loader,
        which names the file it did not find. */
    const char* usage;
    /** Every argument the mode accepts; any other argument is refused before anything else. */
    VhModeOptionTable arguments;
    Options (*readOptions) (const juce::StringArray& args);
    /** The first unusable option value as a sentence, or empty text. */
    juce::String (*checkOptions) (const Options&);
    /** args is the whole argument list, for the "--param" assignments. */
    VhBenchSlotPlan (*planSlots) (const Options&, const juce::StringArray& args);
    /** Measures on the ready slots, prints the report and returns the exit code. */
    int (*measureAndPrint) (const VhBenchSlots&, const Options&);

    int run (const juce::StringArray& args) const
    {
        const auto options = readOptions (args);
        return runBenchModeSteps (usage, planSlots (options, args),
                                  firstOptionProblem ({ checkOptions (options), checkBenchArguments (args, arguments) }),
                                  [&] (const VhBenchSlots& slots) { return measureAndPrint (slots, options); });
    }
};
