#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A control from 0 to 1 shown with two decimals; a host may be told it cannot automate it. */
class UnitControl : public juce::AudioParameterFloat
{
public:
    UnitControl (const juce::String& id, const juce::String& controlName, float defaultValue, bool canBeAutomated = true)
        : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, controlName, juce::NormalisableRange<float> (0.0f, 1.0f), defaultValue,
                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) { return juce::String (v, 2); })),
          canAutomate (canBeAutomated)
    {
    }

    bool isAutomatable() const override { return canAutomate; }

private:
    bool canAutomate;
};
