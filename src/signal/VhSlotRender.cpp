#include "signal/VhSlotRender.h"

VhSlotRender::VhSlotRender (VhPluginSlot& slot, bool wantDoublePrecision, double sampleRate, int blockSize)
{
    // The processor is read under the lock, so that an edit cannot swap it between the two.
    slot.lock.enter();
    plugin = slot.currentProcessor();
    if (plugin == nullptr)
    {
        slot.lock.exit();
        return;
    }
    held.lock = &slot.lock;

    if (wantDoublePrecision && plugin->supportsDoublePrecisionProcessing())
    {
        guard.processor = plugin;
        guard.sampleRate = slot.sampleRate;
        guard.blockSize = slot.blockSize;
        plugin->releaseResources();
        plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        plugin->prepareToPlay (sampleRate, blockSize);
        doublePrecision = plugin->isUsingDoublePrecision();
    }

    plugin->reset();
    latency = plugin->getLatencySamples();
}

bool VhSlotRender::renderTimed (int blockSize, int channelMode, int skip, int n, const VhSampleSource& source,
                                std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                                float progressFrom, float progressTo, const VhAbortTest& abort,
                                std::int64_t* ticks, std::int64_t* samplesTimed, std::vector<double>* secondOutput)
{
    const auto render = doublePrecision ? ::renderTimed : ::renderTimedFloat;
    return render (plugin, blockSize, channelMode, skip, n, source, output, error, progress, progressFrom,
                   progressTo, abort, ticks, samplesTimed, secondOutput);
}

bool VhSlotRender::renderVector (const std::vector<double>& input, int n, int blockSize, int channelMode,
                                 std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                                 float progressFrom, float progressTo, const VhAbortTest& abort)
{
    const auto render = doublePrecision ? ::renderThroughPlugin : ::renderThroughPluginFloat;
    return render (*plugin, input, n, blockSize, channelMode, output, error, progress, progressFrom, progressTo,
                   abort);
}
