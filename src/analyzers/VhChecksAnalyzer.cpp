/*
 * Runs the checks on one slot in a fixed order, each step writing into the same result through a
 * shared run object. The burst comes first because its measured latency shifts the windows of the
 * later music passes. A step that returns false ends the run, and the caller gets the result as
 * filled so far.
 */
#include "analyzers/VhChecksAnalyzer.h"

#include "analyzers/VhChecksMusic.h"
#include "analyzers/VhChecksRun.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhChannelMode.h"
#include "signal/VhSlotRender.h"

namespace
{
bool runChecksSteps (VhChecksRun& run)
{
    std::vector<double> burstOutput;
    if (! measureLatencyAndPolarity (run, burstOutput))
        return false;
    burstOutput = {};

    if (! measureDcWithTone (run) || ! settleAndMeasureIdle (run) || ! measureStereo (run))
        return false;

    std::vector<VhMusicPassReading> readings;
    if (! measureDrivenPasses (run, readings))
        return false;

    // reportDrive ranks the passes by how far they exceed the ceiling, so the ceiling and the
    // true-peak mode must be in the result before it runs.
    auto* autoGain = searchOwnControls (run.processor, run.result);
    reportDrive (readings, run.result);

    if (autoGain != nullptr && ! measureAutoGain (run, *autoGain, readings))
        return false;

    return measureBypass (run);
}
} // namespace

VhChecksResult VhChecksAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                      const std::function<bool()>& cancel)
{
    VhChecksResult result;
    result.channel = channelModeName (params.channelMode);

    // Holds the slot lock until the run returns; resets the processor and reads its latency.
    VhSlotRender render (slot, false, params.sampleRate, params.blockSize);
    fillResultHead (result, render, params.sampleRate);
    if (render.processor() == nullptr)
    {
        result.error = VhSlotRender::noPluginText;
        return result;
    }
    result.reportedLatency = render.reportedLatency();

    VhChecksRun run { render.access(), *render.processor(), params, result, progress, cancel };
    if (! runChecksSteps (run))
        return result;

    if (run.nonFinite)
        result.error = VhRenderText::nonFinite;
    else
        run.storeProgress (1.0f);
    return result;
}
