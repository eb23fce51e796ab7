/*
 * Builds plug-ins that exist only in memory, for tests that need certain controls or a certain
 * process function. The helper functions fill a ParamSpec, the instance turns each spec into a
 * hosted parameter, and the parameter answers from its spec while holding its own current value.
 * Preparation and processing keep counts that a test can read afterwards.
 */
#include "support/FakePluginInstance.h"

#include "core/VhPluginSlot.h"

#include <gtest/gtest.h>

namespace testfakes
{
namespace
{
class FakeParameter : public juce::HostedAudioProcessorParameter
{
public:
    // The value is read from the member spec, since s has been moved from by then; this needs spec
    // to stay declared before value.
    FakeParameter (ParamSpec s, int index) : spec (std::move (s)), id ("p" + juce::String (index)), value (spec.value) {}

    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return spec.value; }
    juce::String getName (int maximumLength) const override { return spec.name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    juce::String getParameterID() const override { return id; }
    bool isBoolean() const override { return spec.boolean; }
    bool isAutomatable() const override { return spec.automatable; }

    int getNumSteps() const override
    {
        // A boolean spec wins over choices, and choices win over steps, so a spec that sets
        // several reports just the first of them.
        if (spec.boolean)
            return 2;
        if (! spec.choices.isEmpty())
            return spec.choices.size();
        return spec.steps > 0 ? spec.steps : juce::AudioProcessor::getDefaultNumParameterSteps();
    }

    // Turns a normalised value into text, with fixedText ahead of the choices. With three choices,
    // 0.5 gives 0.5 * 2 = 1, the second word; with a single choice the factor is 0 and the first
    // word is used. Other values print with three decimals.
    juce::String getText (float v, int maximumLength) const override
    {
        juce::String text;
        if (spec.fixedText.isNotEmpty())
            text = spec.fixedText;
        else if (! spec.choices.isEmpty())
            text = spec.choices[juce::roundToInt (v * (float) (spec.choices.size() - 1))];
        else
            text = juce::String (v, 3);
        return text.substring (0, maximumLength);
    }

    // The way back from a choice's word: index 1 of three gives 1 / 2 = 0.5. The jmax keeps a
    // single choice from dividing by zero. Text that is no choice is parsed as a number.
    float getValueForText (const juce::String& text) const override
    {
        const int i = spec.choices.indexOf (text);
        if (i >= 0)
            return (float) i / (float) juce::jmax (1, spec.choices.size() - 1);
        return text.getFloatValue();
    }

private:
    ParamSpec spec;
    juce::String id;
    float value;
};
} // namespace

ParamSpec knob (const juce::String& name, float value)
{
    ParamSpec s;
    s.name = name;
    s.value = value;
    return s;
}

ParamSpec toggle (const juce::String& name)
{
    ParamSpec s;
    s.name = name;
    s.boolean = true;
    return s;
}

ParamSpec stepped (const juce::String& name, int steps)
{
    ParamSpec s;
    s.name = name;
    s.steps = steps;
    return s;
}

ParamSpec choice (const juce::String& name, const juce::StringArray& choices, int selected)
{
    ParamSpec s;
    s.name = name;
    s.choices = choices;
    // Spreads the choices evenly over 0..1: selecting index 2 of 3 gives 1.0. Fewer than two
    // choices have no spacing to divide by and get 0.
    s.value = choices.size() > 1 ? (float) selected / (float) (choices.size() - 1) : 0.0f;
    return s;
}

FakePluginInstance::FakePluginInstance (const juce::String& name, std::vector<ParamSpec> params,
                                        int inputs, int outputs)
    : AudioPluginInstance (BusesProperties()
                               .withInput ("In", juce::AudioChannelSet::canonicalChannelSet (inputs), inputs > 0)
                               .withOutput ("Out", juce::AudioChannelSet::canonicalChannelSet (outputs), outputs > 0)),
      pluginName (name)
{
    int index = 0;
    // The index becomes the parameter ID (p0, p1, ...), so reordering the specs changes the IDs.
    for (auto& spec : params)
        addHostedParameter (std::make_unique<FakeParameter> (std::move (spec), index++));
}

void FakePluginInstance::fillInPluginDescription (juce::PluginDescription& d) const
{
    d.name = pluginName;
    d.pluginFormatName = "Fake";
    d.numInputChannels = getTotalNumInputChannels();
    d.numOutputChannels = getTotalNumOutputChannels();
}

void FakePluginInstance::prepareToPlay (double, int maximumExpectedSamplesPerBlock)
{
    preparedBlockSize = maximumExpectedSamplesPerBlock;
    ++prepareCount;
}

void FakePluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    largestBlockSeen = juce::jmax (largestBlockSeen, buffer.getNumSamples());
    // The size is 0 until the first prepareToPlay, so a non-empty block that arrives earlier
    // counts as oversize too. The block is still processed.
    if (buffer.getNumSamples() > preparedBlockSize)
        ++oversizeBlocks;
    if (process)
        process (buffer);
}

FakePluginInstance& addFakeToSlot (VhPluginSlot& slot, std::function<void (juce::AudioBuffer<float>&)> process,
                                   const juce::String& name)
{
    auto fake = std::make_unique<FakePluginInstance> (name);
    fake->process = std::move (process);
    // Taken before the move, which leaves fake null; the object itself keeps its address when
    // ownership passes on.
    auto& added = *fake;
    juce::String error;
    EXPECT_TRUE (slot.addInstance (std::move (fake), {}, {}, -1, &error)) << error;
    return added;
}
} // namespace testfakes
