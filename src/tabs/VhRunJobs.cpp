/*
 * Turns a snapshot of the slots into a series of measured stages on the measurement engine. Each
 * runner first announces how many stages it will begin, then walks its slots, channel passes or
 * levels, beginning one stage right before each call of the measuring function it was given. The
 * count and the loop have to use the same slot filter, or the announced weight will not match the
 * stages begun. Results are not handled here: the callback keeps them.
 */
#include "tabs/VhRunJobs.h"

#include "core/VhMeasurementEngine.h"

#include <algorithm>

std::function<bool()> VhRunContext::cancelTest() const
{
    // The engine pointer is captured instead of the context, so the returned function may outlive
    // this context but not the engine.
    auto* e = engine;
    return [e] { return e->threadShouldExit(); };
}

bool VhRunContext::cancelled() const
{
    return engine->threadShouldExit();
}

namespace
{
void planStages (const VhRunContext& run, int stages)
{
    // Every stage of these jobs begins with weight 1.0, so the total weight equals the number of
    // stages.
    run.engine->planStages (stages, (double) stages);
}
} // namespace

void planSlotStages (const VhRunContext& run, int passes, bool audioOnly)
{
    planStages (run, passes * countRunSlots (run.slots, audioOnly));
}

void beginPassStage (const VhRunContext& run, const VhRunSlot& slot, int channelMode, int pass)
{
    auto detail = slot.displayName;
    if (channelMode == 4)
        detail << " - " << channelPassLabel (pass);
    run.engine->beginStage (1.0, run.title, detail);
}

void beginSlotStage (const VhRunContext& run, const VhRunSlot& slot)
{
    run.engine->beginStage (1.0, run.title, slot.displayName);
}

void runSlotPasses (const VhRunContext& run, int channelMode,
                    const std::function<void (VhPluginSlot& slot, int channel)>& measure)
{
    const auto passes = channelPasses (channelMode);
    planSlotStages (run, (int) passes.size(), true);
    for (const auto& slot : run.slots)
    {
        // A skipped slot begins no stage. The cancel flag is read once per slot here; the pass
        // loop does not ask again.
        if (! slot.takesAudio || run.cancelled())
            continue;
        for (int pass : passes)
        {
            beginPassStage (run, slot, channelMode, pass);
            measure (*slot.slot, pass);
        }
    }
}

void runEachSlotOnce (const VhRunContext& run, bool audioOnly, const std::function<void (const VhRunSlot& slot)>& measure)
{
    planSlotStages (run, 1, audioOnly);
    for (const auto& slot : run.slots)
    {
        // The same choice of flag as in countRunSlots, which keeps the plan and the loop in step.
        if (! (audioOnly ? slot.takesAudio : slot.loaded) || run.cancelled())
            continue;
        beginSlotStage (run, slot);
        measure (slot);
    }
}

void runCurveLevels (const VhRunContext& run, int channelMode, const std::vector<double>& levels,
                     const std::function<void (VhPluginSlot& slot, double level, int channel, bool extraChecks)>& measure)
{
    // A slot without audio inputs gets no test signal through it: it is skipped like in every
    // other audio job.
    const auto passes = channelPasses (channelMode);
    // With stereo (2 passes), 3 levels and 2 slots that take audio this plans 2 * 3 * 2 = 12
    // stages.
    planStages (run, (int) (passes.size() * levels.size()) * countRunSlots (run.slots, true));
    for (const auto& slot : run.slots)
    {
        if (! slot.takesAudio)
            continue;
        for (size_t level = 0; level < levels.size(); ++level)
        {
            for (size_t pass = 0; pass < passes.size(); ++pass)
            {
                if (run.cancelled())
                    return;
                beginPassStage (run, slot, channelMode, passes[pass]);
                // The last argument is true once per slot, for its first level and first pass.
                measure (*slot.slot, levels[level], passes[pass], level == 0 && pass == 0);
            }
        }
    }
}

void runNullPasses (const VhRunContext& run, int channelMode, const std::function<void (int channel)>& measure)
{
    const auto passes = channelPasses (channelMode);
    planStages (run, (int) passes.size());
    for (int pass : passes)
    {
        run.engine->beginStage (1.0, run.title, channelMode == 4 ? channelPassLabel (pass) : juce::String());
        measure (pass);
    }
}

std::function<void (const juce::String&)> softwareStatus (const VhRunContext& run, const VhRunSlot& slot)
{
    // The prefix is worked out once and captured by value, so the returned function needs neither
    // the context nor the slot later, only the engine.
    const auto prefix = countRunSlots (run.slots, false) > 1 ? slot.displayName + " - " : juce::String();
    auto* engine = run.engine;
    return [engine, prefix] (const juce::String& text) { engine->setDetail (prefix + text); };
}

std::function<void (const juce::String&)> stressStatus (const VhRunContext& run, const VhRunSlot& slot)
{
    const auto prefix = slot.displayName + " - ";
    auto* engine = run.engine;
    return [engine, prefix] (const juce::String& text) { engine->setDetail (prefix + text); };
}
