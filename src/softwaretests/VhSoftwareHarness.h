#pragma once

#include "softwaretests/VhSoftwareAnalyzer.h"

#include <atomic>
#include <functional>

namespace VhSoftwareAnalyzer
{
/** Where the harness finds the child program and how long a silent child may take. */
struct HarnessSettings
{
    juce::File program;        // empty: this program's own executable
    juce::File exchangeParent; // where the exchange folder is made; empty: the system's temporary folder
    int hangLimitMs = 120000;  // a child that reports nothing new for this long is ended as hung
    /** False: the tests run in bit order in one line of children. True: AUTOSAVE, which mostly
        waits on renders paced by the clock, runs in a line of its own beside the other tests.
        Its first child starts beside the probe, on an exchange folder of its own, and loads its
        copy meanwhile; it waits for its job (and the probe's state) until the probe has ended,
        then runs as a child started then would, beside the other tests' children. Its statuses
        and progress reach the caller once the others have ended, and its findings count only
        when they ended as a run that reaches AUTOSAVE does; when the run ends first, it is
        ended. The program given must hold a child started ahead of its job (this program does). */
    bool autosaveAside = false;
};

/** Runs the seven software tests on the slot's first plug-in in child copies of the program,
    one after another, and returns the
    merged record (isolated set). A child that crashes or hangs
    costs only the test it was in; the next child runs the tests still open. Blocks the calling
    thread; progress (may be null) runs from `from` to `to`; cancel (may be empty) ends the run with
    "aborted" and leaves no child behind; status (may be empty) gets the running test's caption. */
VhSoftwareResult runIsolated (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress, float from,
                              float to, const std::function<bool()>& cancel,
                              const std::function<void (const juce::String&)>& status,
                              const HarnessSettings& settings = {});
} // namespace VhSoftwareAnalyzer

/** The status text of a running test: its name, " - ", and the step when there is one, else the
    test's caption. */
juce::String softwareTestCaption (int bit, const juce::String& step);

/** The words for a fatal signal: "bad memory access", "abort", "arithmetic fault", "illegal
    instruction", else "signal " and the number. */
juce::String signalText (int signalNumber);

/** Folds one child's "result.json" into the harness's record: the file's fields replace the
    record's, but pluginName stays, a crash or hang text of the harness wins over the child's entry,
    testFailure keeps seven entries, isolated is set, slot is slotIndex, and every test the child
    finished leaves openMask. */
void mergeChildResult (VhSoftwareResult& record, const juce::File& resultFile, int slotIndex, int& openMask);
