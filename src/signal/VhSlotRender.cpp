/*
 * Holds a slot open for one measurement and runs renders through its processor in one precision.
 * The constructor takes the door, re-prepares the processor when double precision is wanted and
 * supported, then resets it and reads its latency. Both render methods choose their engine
 * function by the precision settled there.
 */
#include "signal/VhSlotRender.h"

VhSlotRender::VhSlotRender (VhPluginSlot& slot, bool wantDoublePrecision, double sampleRate, int blockSize)
{
    door.emplace (slot);
    index = door->slotIndex();
    name = door->slotName();
    plugin = door->processor();
    if (plugin == nullptr)
    {
        door.reset(); // nothing to guard: an empty slot stays open to edits
        return;
    }

    if (wantDoublePrecision && plugin->supportsDoublePrecisionProcessing())
    {
        // The slot's own rate and block size are noted before anything changes, so that the guard
        // can restore them.
        guard.processor = plugin;
        guard.sampleRate = door->sampleRate();
        guard.blockSize = door->blockSize();
        // The precision changes between release and prepare, so that the processor sets itself up
        // for the new one.
        plugin->releaseResources();
        plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        plugin->prepareToPlay (sampleRate, blockSize);
        // Asked back from the processor, because the render function chosen later must match the
        // precision it really runs in.
        doublePrecision = plugin->isUsingDoublePrecision();
    }

    plugin->reset();
    latency = vhReportedLatency (*plugin);
}

bool VhSlotRender::renderTimed (int blockSize, int channelMode, int skip, int n, const VhSampleSource& source,
                                std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                                float progressFrom, float progressTo, const VhAbortTest& abort,
                                VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength,
                                VhRepeatCheck* repeatCheck)
{
    // The leading :: reaches the free functions; a bare renderTimed would name this method.
    const auto render = doublePrecision ? ::renderTimed : ::renderTimedFloat;
    return render (plugin, blockSize, channelMode, skip, n, source, output, error, progress, progressFrom,
                   progressTo, abort, blockTimes, secondOutput, secondLength, repeatCheck);
}

bool VhSlotRender::renderVector (const std::vector<double>& input, int n, int blockSize, int channelMode,
                                 std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                                 float progressFrom, float progressTo, const VhAbortTest& abort)
{
    const auto render = doublePrecision ? ::renderThroughPlugin : ::renderThroughPluginFloat;
    return render (*plugin, input, n, blockSize, channelMode, output, error, progress, progressFrom, progressTo,
                   abort);
}
