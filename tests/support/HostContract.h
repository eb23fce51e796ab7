#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Our test plug-ins count the blocks that broke the host contract (before preparation, larger
// than prepared, or in a precision they were not prepared for) in a read-only parameter.
namespace hostcontract
{
/** Lets the message loop deliver what the plug-in reported, then reads its "Contract
    Violations" count; -1 when the processor has no such parameter. */
int violations (juce::AudioProcessor& plugin);

/** Sets our test effect's parameters by text ("Mode" = "Gain", "Gain" = "-6", ...), plays one
    block of silence so that the plug-in's processor takes them, and lets the message loop run
    until the latency it now claims has reached the host. */
void configure (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, const char*>> settings);
} // namespace hostcontract
