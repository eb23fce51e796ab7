#include "support/HostContract.h"

#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
int intParameter (juce::AudioProcessor& plugin, const juce::String& name, int fallback)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter->getCurrentValueAsText().getIntValue();
    return fallback;
}

/** The latency our test effect reports once a block has run: the later report when one is set. */
int claimedLatency (juce::AudioProcessor& plugin)
{
    const int later = intParameter (plugin, "Latency After First Block", -1);
    return later >= 0 ? later : intParameter (plugin, "Latency", -1);
}
} // namespace

namespace hostcontract
{
int violations (juce::AudioProcessor& plugin)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Contract Violations")
            return parameter->getCurrentValueAsText().getIntValue();
    return -1;
}

void configure (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, const char*>> settings)
{
    for (const auto& [name, text] : settings)
        EXPECT_TRUE (testplugins::setByText (plugin, name, text)) << name << " = " << text;

    const int channels = juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const int blockSize = juce::jmax (1, plugin.getBlockSize());
    juce::MidiBuffer midi;
    if (plugin.isUsingDoublePrecision())
    {
        juce::AudioBuffer<double> silence (channels, blockSize);
        silence.clear();
        plugin.processBlock (silence, midi);
    }
    else
    {
        juce::AudioBuffer<float> silence (channels, blockSize);
        silence.clear();
        plugin.processBlock (silence, midi);
    }
    // The report travels through the message loop in a few hops; on a busy machine that can
    // take a while, so wait for the claim to arrive (bounded).
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (50);
    const int claimed = claimedLatency (plugin);
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (claimed >= 0 && plugin.getLatencySamples() != claimed && juce::Time::getMillisecondCounter() < deadline)
        messages->runDispatchLoopUntil (10);
}
} // namespace hostcontract
