#include "support/HostContract.h"

#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
/** How long the message loop runs to let a violation report arrive before "none" is believed. */
constexpr int reportWindowMs = 100;

int reportedViolations (juce::AudioProcessor& plugin)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Contract Violations")
            return parameter->getCurrentValueAsText().getIntValue();
    return -1;
}
} // namespace

namespace hostcontract
{
int violations (juce::AudioProcessor& plugin)
{
    // A broken block reaches the host's copy of the count in a few message-loop hops. That no
    // report is on its way cannot be awaited, so the loop runs for a bounded while (ending early
    // once a count shows).
    testsupport::waitUntil ("a contract violation report", [&] { return reportedViolations (plugin) != 0; },
                            reportWindowMs);
    return reportedViolations (plugin);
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
    EXPECT_TRUE (testplugins::waitForClaimedLatency (plugin, testplugins::LatencyClaim::afterFirstBlock));
}
} // namespace hostcontract
