#pragma once

#include "tabs/VhRunSlot.h"

#include <functional>
#include <vector>

class VhMeasurementEngine;
class VhPluginSlot;

/** What every measurement job works with: the engine it reports its stages to, the slots as they
    were when it started, and its stage text (the tab's name). The job bodies below run on the
    measurement thread and stop before their next slot once the user cancels. */
struct VhRunContext
{
    VhMeasurementEngine* engine = nullptr;
    std::vector<VhRunSlot> slots;
    juce::String title;

    /** The cancel test every analyzer of the job gets. */
    std::function<bool()> cancelTest() const;
    bool cancelled() const;
};

/** Announces passes x (the loaded slots, or those that take audio) stages of weight 1 each. */
void planSlotStages (const VhRunContext& run, int passes, bool audioOnly);

/** A stage of weight 1 titled with the run's title; the detail names the slot, and in a stereo
    run also the channel of the pass ("A - left channel"). */
void beginPassStage (const VhRunContext& run, const VhRunSlot& slot, int channelMode, int pass);

/** The same with the slot's name only. */
void beginSlotStage (const VhRunContext& run, const VhRunSlot& slot);

/** The usual job: every slot that takes audio, in order, once per pass of the channel mode, one
    stage each; `measure` gets the slot and the pass's channel mode and stores its result. */
void runSlotPasses (const VhRunContext& run, int channelMode,
                    const std::function<void (VhPluginSlot& slot, int channel)>& measure);

/** One stage per slot: the slots that take audio, or with audioOnly false every loaded one. */
void runEachSlotOnce (const VhRunContext& run, bool audioOnly,
                      const std::function<void (const VhRunSlot& slot)>& measure);

/** The frequency-response job: every loaded slot, every level, every pass, one stage each; it
    stops as soon as the user cancels. `measure` gets the slot, the level, the channel and whether
    the extra checks run (only on the first level's first pass). */
void runCurveLevels (const VhRunContext& run, int channelMode, const std::vector<double>& levels,
                     const std::function<void (VhPluginSlot& slot, double level, int channel, bool extraChecks)>& measure);

/** A vs B: slot A against slot B once per pass, one stage each. */
void runNullPasses (const VhRunContext& run, int channelMode, const std::function<void (int channel)>& measure);

/** The status line of a software-test run: the engine's detail becomes the slot's name, " - " and
    the text when more than one slot is loaded, else the text alone. */
std::function<void (const juce::String&)> softwareStatus (const VhRunContext& run, const VhRunSlot& slot);

/** The stress run's status line: always the slot's name, " - " and the text. */
std::function<void (const juce::String&)> stressStatus (const VhRunContext& run, const VhRunSlot& slot);
