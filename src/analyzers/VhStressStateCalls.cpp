/*
 * Runs the plug-in's state save and load on the message thread and reports whether each finished
 * in time. Both hand over a lambda, then pass the call to ranInTime, which blocks until nothing is
 * running any more.
 */
#include "analyzers/VhStressStateCalls.h"

#include "core/VhMessageThreadCall.h"

namespace
{
/** True when the call ran in time; waits out one that is still running. */
bool ranInTime (const vhstress::MessageThreadCall& call)
{
    // Read before the wait, so a call that ends late still counts as failed.
    const bool ran = call.ran();
    if (call.stillRunning())
        call.waitForEnd (-1);
    return ran;
}
} // namespace

VhStateSave vhSaveStateOnMessageThread (juce::AudioPluginInstance& plugin, int timeoutMs)
{
    auto* instance = &plugin;
    auto saved = vhstress::onMessageThreadInto<juce::MemoryBlock> (
        [instance] (juce::MemoryBlock& block) { instance->getStateInformation (block); }, timeoutMs);
    VhStateSave save;
    save.ran = ranInTime (saved.call);
    if (save.ran)
        save.block = *saved.value;
    return save;
}

bool vhLoadStateOnMessageThread (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, int timeoutMs)
{
    auto* instance = &plugin;
    // The lambda shares ownership of this copy, so the data lives as long as the call needs it.
    auto copy = std::make_shared<juce::MemoryBlock> (state);
    const auto call = vhstress::onMessageThread (
        [instance, copy] { instance->setStateInformation (copy->getData(), (int) copy->getSize()); }, timeoutMs);
    return ranInTime (call);
}
