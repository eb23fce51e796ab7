/*
 * Compares each block with the terms prepareToPlay recorded, then either hands it to the derived
 * plug-in's render or counts it and overwrites it with NaN. The count is an atomic raised during
 * processing; handleAsyncUpdate later copies it into the parameter the host sees. Saved state is
 * XML with one attribute per parameter ID, the counter left out.
 */
#include "common/TestPluginBase.h"

#include <limits>

/** A counter the host can read. A host that writes to it is corrected on the next block. */
class TestPluginBase::ViolationsParameter final : public juce::AudioParameterInt
{
public:
    ViolationsParameter()
        : juce::AudioParameterInt (juce::ParameterID { "contractViolations", 1 }, "Contract Violations",
                                   0, maximumCount, 0)
    {
    }

    bool isAutomatable() const override { return false; }

    static constexpr int maximumCount = 1000000;
};

TestPluginBase::TestPluginBase (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    auto parameter = std::make_unique<ViolationsParameter>();
    // The raw pointer stays usable after release() because the processor owns the parameter from
    // addParameter on.
    violationsParameter = parameter.get();
    addParameter (parameter.release());
}

TestPluginBase::~TestPluginBase()
{
    // A callback still pending would otherwise reach an object that is being destroyed.
    cancelPendingUpdate();
}

void TestPluginBase::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepared = true;
    preparedForDouble = isUsingDoublePrecision();
    preparedBlockSize = maximumBlockSize;
    // Only the NaN output ends here; the violation count carries on across prepares.
    broken = false;
    prepare (sampleRate, maximumBlockSize);
}

void TestPluginBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processChecked (buffer, midi, false);
}

void TestPluginBase::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processChecked (buffer, midi, true);
}

template <typename Sample>
void TestPluginBase::processChecked (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi, bool doubleCall)
{
    // Smaller blocks are fine: prepared for 512 samples, 64 passes and 513 does not.
    const bool keepsContract = prepared
                               && doubleCall == preparedForDouble
                               && buffer.getNumSamples() <= preparedBlockSize
                               && stateCallsInProgress.load() == 0;

    if (! keepsContract)
    {
        ++violations;
        broken = true;
    }

    // Compared with the capped count, so that past the cap the two agree and no further update is
    // triggered.
    if (violationsParameter->get() != juce::jmin (violations.load(), ViolationsParameter::maximumCount))
        triggerAsyncUpdate();

    // A block that keeps the contract is also overwritten once an earlier one broke it, but it
    // isn't counted.
    if (broken)
    {
        const auto nan = std::numeric_limits<Sample>::quiet_NaN();
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            std::fill_n (buffer.getWritePointer (channel), buffer.getNumSamples(), nan);
        midi.clear();
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    render (buffer, midi);
}

void TestPluginBase::handleAsyncUpdate()
{
    // Reads the count afresh, since several triggers may end in one callback.
    const int count = juce::jmin (violations.load(), ViolationsParameter::maximumCount);
    if (violationsParameter->get() != count)
        violationsParameter->setValueNotifyingHost (violationsParameter->convertTo0to1 (count));
}

void TestPluginBase::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement state ("KeldaraTestPluginState");
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (parameter != violationsParameter)
                state.setAttribute (withId->getParameterID(), parameter->getValue());

    copyXmlToBinary (state, destination);
}

void TestPluginBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = getXmlFromBinary (data, sizeInBytes);
    if (state == nullptr || ! state->hasTagName ("KeldaraTestPluginState"))
        return;

    // Values are normalised, 0 to 1; a parameter without an attribute keeps its present value.
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (parameter != violationsParameter && state->hasAttribute (withId->getParameterID()))
                parameter->setValueNotifyingHost ((float) state->getDoubleAttribute (withId->getParameterID()));
}
