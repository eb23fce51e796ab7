#pragma once

#include "signal/VhChecksResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

// The checkup's follow-up checks: they move one control of the slot's first plug-in, measure the
// frequency response in each setting and write what changed into the trust-checks result. Every
// control a check moves is put back and settled before it returns, also when cancelled; a failed
// or cancelled run records nothing. They run on the caller's thread; the analyzers take the slot
// lock for their renders, the control changes are made without it.

/** About half a second of silence through the slot's current processor, so that smoothing and
    look-ahead have passed after a control change. */
void settleWithSilence (VhPluginSlot& slot, double sampleRate);

/** The response with the Mix control fully wet and at half, and the comb filtering the half
    setting adds (a wet path that is not in time with the dry one). Nothing without a Mix control. */
void checkMix (VhPluginSlot& slot, double sampleRate, double levelDbfs, VhChecksResult& result,
               std::atomic<float>* progress, const std::function<bool()>& cancel);

/** The response with a linear-phase switch (or a phase-processing amount that makes the response
    linear) off and on, and what switching changes. Nothing without such a control. */
void checkLinearPhase (VhPluginSlot& slot, double sampleRate, VhChecksResult& result, std::atomic<float>* progress,
                       const std::function<bool()>& cancel);
