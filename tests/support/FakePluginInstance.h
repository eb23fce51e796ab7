#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class VhPluginSlot;

// In-process stand-ins for hosted plug-ins: any name, any set of parameter shapes, and a
// processBlock given by the test. They serve the rules that look only at names and controls.
namespace testfakes
{
/** The shape of one fake control. steps 0 means continuous; choices give a stepped parameter
    whose value texts are those words; fixedText, when set, is the text of every value. */
struct ParamSpec
{
    juce::String name;
    int steps = 0;
    bool boolean = false;
    juce::StringArray choices;
    float value = 0.0f;
    juce::String fixedText;
    bool automatable = true;
};

ParamSpec knob (const juce::String& name, float value = 0.0f);
ParamSpec toggle (const juce::String& name);
ParamSpec stepped (const juce::String& name, int steps);
ParamSpec choice (const juce::String& name, const juce::StringArray& choices, int selected);

class FakePluginInstance : public juce::AudioPluginInstance
{
public:
    explicit FakePluginInstance (const juce::String& name, std::vector<ParamSpec> params = {},
                                 int inputs = 2, int outputs = 2);

    /** Replaces the pass-through processing. */
    std::function<void (juce::AudioBuffer<float>&)> process;

    int preparedBlockSize = 0;
    int largestBlockSeen = 0;
    int oversizeBlocks = 0;   // blocks larger than the block size last prepared
    int prepareCount = 0;

    const juce::String getName() const override { return pluginName; }
    void fillInPluginDescription (juce::PluginDescription&) const override;
    void prepareToPlay (double, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using juce::AudioPluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String pluginName;
};
/** Adds a fake with the given processing (pass-through when empty) to the slot's chain and
    returns it; the slot owns it. Fails the test when the slot refuses it. */
FakePluginInstance& addFakeToSlot (VhPluginSlot& slot, std::function<void (juce::AudioBuffer<float>&)> process = nullptr,
                                   const juce::String& name = "Fake");
} // namespace testfakes
