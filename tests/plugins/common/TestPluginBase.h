#pragma once

#include "common/TestPluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Base of every test plug-in. It checks each block against what the host promised when it
    prepared the plug-in (the largest block and the sample precision) and turns a broken promise
    into something every test notices: the output becomes NaN until the next prepareToPlay, and
    the read-only parameter "Contract Violations" counts the offending blocks. The count is
    published from the plug-in's message thread, because JUCE's VST3 wrapper passes a parameter
    change on to the host's parameter only from there.

    It also keeps the plug-in's state (all parameter values by ID) and answers the plain
    questions (name, no editor, one program), so a derived plug-in only adds its parameters and
    its processing. */
class TestPluginBase : public juce::AudioProcessor,
                       private juce::AsyncUpdater
{
public:
    explicit TestPluginBase (const BusesProperties& buses);
    ~TestPluginBase() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) final;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) final;

    const juce::String getName() const override { return keldaraTestPluginName; }
    bool acceptsMidi() const override { return keldaraTestPluginIsInstrument; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Offending blocks since the plug-in was created. */
    int getContractViolations() const noexcept { return violations.load(); }

protected:
    /** A plug-in that wants no block while it saves or restores its state raises this around
        those calls; a block that comes meanwhile breaks the contract. */
    std::atomic<int> stateCallsInProgress { 0 };

    /** Called from prepareToPlay, after the contract has been recorded. */
    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;

    /** Called for every block that keeps the contract. */
    virtual void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) = 0;

private:
    template <typename Sample>
    void processChecked (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi, bool doubleCall);

    void handleAsyncUpdate() override;

    class ViolationsParameter;
    ViolationsParameter* violationsParameter = nullptr;

    std::atomic<int> violations { 0 };
    bool prepared = false;
    bool preparedForDouble = false;
    int preparedBlockSize = 0;
    bool broken = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestPluginBase)
};
