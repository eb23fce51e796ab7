#include "common/DelayLine.h"
#include "common/TestPluginBase.h"
#include "common/WhiteNoise.h"
#include "reverb/ZeroLatencyConvolver.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int channels = 2;
constexpr double maximumPreDelayMs = 500.0;
constexpr int maximumLatencySamples = 131072;

/** A continuous parameter on a decimal grid, parsed from and shown as plain numbers. */
juce::AudioParameterFloat* addFloat (juce::AudioProcessor& processor, const juce::String& id, const juce::String& name,
                                     float minimum, float maximum, float defaultValue, int decimals,
                                     const juce::String& unit)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([decimals, unit] (float value, int)
                                                        { return juce::String (value, decimals) + " " + unit; })
                          .withValueFromStringFunction ([] (const juce::String& text)
                                                        { return text.trim().getFloatValue(); });
    auto* parameter = new juce::AudioParameterFloat (
        juce::ParameterID { id, 1 }, name,
        juce::NormalisableRange<float> (minimum, maximum, (float) std::pow (10.0, -decimals)), defaultValue,
        attributes);
    processor.addParameter (parameter);
    return parameter;
}

/** The parameter's value on its decimal grid, in double precision. */
double onGrid (const juce::AudioParameterFloat& parameter, int decimals)
{
    const double scale = std::pow (10.0, decimals);
    return std::round ((double) parameter.get() * scale) / scale;
}

} // namespace

/** A reverb whose impulse response is known exactly: white noise under the envelope
    10^(-3 t / T60), starting Pre-Delay after the input with its largest sample.

    The response is a burst of M samples (the noise under the envelope's first M samples) played
    again and again, each repeat scaled by the envelope's fall over M samples, so the envelope
    stays exact for as long as the tail runs:
        c = (pre-delayed input) * burst,   wet[n] = c[n] + g wet[n - M],   g = 10^(-3 M / (T60 rate)).
    The whole response has unit energy. */
class TestReverbProcessor final : public TestPluginBase,
                                  private juce::AudioProcessorParameter::Listener
{
public:
    TestReverbProcessor()
        : TestPluginBase (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        t60 = addFloat (*this, "t60", "T60", 0.1f, 20.0f, 2.0f, 2, "s");
        preDelay = addFloat (*this, "preDelay", "Pre-Delay", 0.0f, (float) maximumPreDelayMs, 0.0f, 2, "ms");
        mix = addFloat (*this, "mix", "Mix", 0.0f, 100.0f, 100.0f, 1, "%");
        latency = new juce::AudioParameterInt (
            juce::ParameterID { "latency", 1 }, "Latency", 0, maximumLatencySamples, 0,
            juce::AudioParameterIntAttributes()
                .withLabel ("samples")
                .withStringFromValueFunction ([] (int value, int) { return juce::String (value) + " samples"; })
                .withValueFromStringFunction ([] (const juce::String& text) { return text.trim().getIntValue(); }));
        addParameter (latency);
        latency->addListener (this);
    }

    ~TestReverbProcessor() override { latency->removeListener (this); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
               && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }

    /** Until the response is 120 dB down. */
    double getTailLengthSeconds() const override { return onGrid (*preDelay, 2) / 1000.0 + 2.0 * onGrid (*t60, 2); }

    void reset() override { buildResponse(); }

private:
    struct Channel
    {
        DelayLine preDelayLine;
        ZeroLatencyConvolver burst; // the pre-delayed input through the burst
        std::vector<double> wet;    // the last M wet samples
    };

    void parameterValueChanged (int, float) override { reportLatency(); }
    void parameterGestureChanged (int, bool) override {}

    void reportLatency()
    {
        if (getLatencySamples() != latency->get())
            setLatencySamples (latency->get());
    }

    void prepare (double newSampleRate, int) override
    {
        rate = newSampleRate;
        buildResponse();
        reportLatency();
    }

    /** Builds the burst for the current T60 and clears every memory. Runs at preparation (a host's
        reset is one), so the response follows T60 from the next preparation on. */
    void buildResponse()
    {
        burstLength = juce::jmax (1, (int) std::lround (rate / 12.0)); // 83 ms: lines 12 Hz apart
        const double seconds = onGrid (*t60, 2);
        const double fallPerSample = std::pow (10.0, -3.0 / (seconds * rate));
        loopGain = std::pow (10.0, -3.0 * burstLength / (seconds * rate));

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& c = state[(size_t) ch];
            WhiteNoise noise;
            noise.seed (0x52455642u + (std::uint64_t) ch);

            std::vector<double> burst ((size_t) burstLength);
            double envelope = 1.0;
            double energy = 0.0;
            for (int k = 0; k < burstLength; ++k)
            {
                // The first sample is the largest of the response, so its onset is exact.
                burst[(size_t) k] = k == 0 ? 1.0 : noise.next() * envelope;
                energy += burst[(size_t) k] * burst[(size_t) k];
                envelope *= fallPerSample;
            }
            // Every repeat has loopGain^2 of the energy of the one before.
            const double scale = std::sqrt ((1.0 - loopGain * loopGain) / energy);
            for (auto& b : burst)
                b *= scale;
            c.burst.setResponse (burst);

            c.preDelayLine.prepare ((int) std::ceil (maximumPreDelayMs / 1000.0 * rate));
            c.wet.assign ((size_t) burstLength, 0.0);
        }
        position = 0;
    }

    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { renderBlock (buffer); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { renderBlock (buffer); }

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer)
    {
        const juce::ScopedNoDenormals noDenormals;
        reportLatency();
        const int delay = (int) std::lround (onGrid (*preDelay, 2) / 1000.0 * rate);
        const double wetShare = onGrid (*mix, 1) / 100.0;
        const int used = juce::jmin (channels, buffer.getNumChannels());
        const int m = burstLength;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int ch = 0; ch < used; ++ch)
            {
                auto& c = state[(size_t) ch];
                auto* samples = buffer.getWritePointer (ch);
                const double dry = (double) samples[i];

                c.preDelayLine.push (dry);
                const double wet = c.burst.process (c.preDelayLine.read (delay)) + loopGain * c.wet[(size_t) position];
                c.wet[(size_t) position] = wet;

                samples[i] = (Sample) ((1.0 - wetShare) * dry + wetShare * wet);
            }
            position = position + 1 == m ? 0 : position + 1;
        }
    }

    juce::AudioParameterFloat* t60 = nullptr;
    juce::AudioParameterFloat* preDelay = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterInt* latency = nullptr;

    std::array<Channel, channels> state;
    double rate = 48000.0;
    int burstLength = 1;
    double loopGain = 0.0;
    int position = 0;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestReverbProcessor();
}
