#include "support/HostContract.h"

#include "support/TestPlugins.h"

#include <gtest/gtest.h>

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
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace hostcontract
