#include "common/TestPluginBase.h"

#include <cmath>

namespace
{
/** A dB control on a linear dB range, with its value shown in dB. */
juce::AudioParameterFloat* addDbControl (juce::AudioProcessor& processor, const juce::String& id,
                                         const juce::String& name, float minDb, float maxDb, float defaultDb)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel ("dB")
                          .withStringFromValueFunction ([] (float v, int) { return juce::String (v, 2); });
    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name,
                                                     juce::NormalisableRange<float> (minDb, maxDb), defaultDb,
                                                     attributes);
    processor.addParameter (parameter);
    return parameter;
}
} // namespace

/** A memoryless hard clipper: every sample is multiplied by the drive and then held inside
    plus and minus the output ceiling. Its distortion onset is known exactly: a sine clips once
    its amplitude times the drive exceeds the ceiling. */
class TestClipperProcessor final : public TestPluginBase
{
public:
    TestClipperProcessor()
        : TestPluginBase (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        drive = addDbControl (*this, "drive", "Drive", 0.0f, 24.0f, 0.0f);
        ceiling = addDbControl (*this, "ceiling", "Output Ceiling", -24.0f, 0.0f, 0.0f);
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
               && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

private:
    void prepare (double, int) override {}
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { clip (buffer); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { clip (buffer); }

    template <typename Sample>
    void clip (juce::AudioBuffer<Sample>& buffer)
    {
        const double gain = std::pow (10.0, drive->get() / 20.0);
        const double limit = std::pow (10.0, ceiling->get() / 20.0);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = (Sample) juce::jlimit (-limit, limit, gain * (double) samples[i]);
        }
    }

    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterFloat* ceiling = nullptr;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestClipperProcessor();
}
