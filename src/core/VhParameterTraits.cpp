/*
 * Reads names, value texts and step counts from JUCE parameters to tell switches and the host's
 * own entries from other controls.
 */
#include "core/VhParameterTraits.h"

namespace
{
constexpr int nameLength = 64;
}

juce::String parameterName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (nameLength);
}

bool isSwitchParameter (const juce::AudioProcessorParameter& parameter)
{
    return parameter.isBoolean() || parameter.getNumSteps() == 2;
}

bool isHostParameter (const juce::AudioProcessorParameter& parameter)
{
    const auto name = parameterName (parameter).trim();
    // The bar is required as well, so a control named plainly "MIDI CC 7" is not taken for the
    // host's.
    return name.startsWith ("ChannelBalance") || name.startsWith ("SignalPath")
           || (name.startsWith ("MIDI CC ") && name.contains ("|"));
}

juce::String parameterValueText (const juce::AudioProcessorParameter& parameter, float value)
{
    return parameter.getText (value, nameLength);
}
