#include "analyzers/VhChecksAnalyzer.h"

#include "analyzers/VhChecksMusic.h"
#include "analyzers/VhChecksRun.h"
#include "core/VhPluginSlot.h"
#include "signal/VhChannelMode.h"

namespace
{
bool runSteps (VhChecksRun& run)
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
    result.slot = slot.index;
    result.pluginName = slot.getDisplayName();
    result.sampleRate = params.sampleRate;
    result.channel = channelModeName (params.channelMode);

    auto* processor = slot.currentProcessor();
    if (processor == nullptr)
    {
        result.error = "no plugin loaded";
        return result;
    }

    const juce::ScopedLock lock (slot.lock);
    processor->reset();
    result.reportedLatency = processor->getLatencySamples();

    VhChecksRun run { slot, *processor, params, result, progress, cancel };
    if (! runSteps (run))
        return result;

    if (run.nonFinite)
        result.error = "plugin produced non-finite output (NaN/inf)";
    else
        run.storeProgress (1.0f);
    return result;
}
