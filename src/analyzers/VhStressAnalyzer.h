#pragma once

#include "signal/VhStressResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Puts the first plug-in of a slot through the robustness tests: block sizes, sample rates, every
    continuous control's moves and ends (also under switch settings), and a save, scramble and reload
    of its state. Holds the slot lock for the whole run, renders on the caller's thread, hands only
    the state calls to the message thread, and puts the plug-in back the way it found it. */
namespace VhStressAnalyzer
{
struct Params
{
    double sampleRate = 48000.0; // the run's rate, also the reference of the rate test
    int blockSize = 512;         // what the slot is prepared with after the rate test and at the end
    int knobs = 48;              // controls that change the sound tested at most; the first pass moves up to 4 x
};

/** How long a state save or load on the message thread may take before it counts as failed. */
constexpr int stateCallTimeoutMs = 8000;

/** progress (may be null) gets from + (to - from) x the run's fraction; an empty shouldAbort never
    aborts, an empty status is not called. An abort ends with the error "aborted" and the plug-in
    restored; a slot without a plug-in gives "no plugin loaded". */
VhStressResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress, float from, float to,
                    const std::function<bool()>& shouldAbort, const std::function<void (const juce::String&)>& status);
} // namespace VhStressAnalyzer
