// KeldaraTestEQ: a two-band EQ whose true response is known in closed form.
//
// A low shelf and a peak from the audio-EQ cookbook, parameters in Hz, dB and Q. "Linear Phase"
// swaps the minimum-phase biquads for a linear-phase FIR with the same magnitude response: it
// delays everything by exactly linearPhaseOrder / 2 samples and reports that as its latency.

#include "common/TestPluginBase.h"
#include "eq/CookbookBiquad.h"
#include "eq/LinearPhaseFir.h"

#include <array>

namespace
{
// Must be even, because the delay is order / 2: 2048 gives 2049 taps and a latency of 1024
// samples.
constexpr int linearPhaseOrder = 2048;

struct EqSettings
{
    double shelfHz = 0, shelfDb = 0, shelfQ = 0, peakHz = 0, peakDb = 0, peakQ = 0;
    bool linearPhase = false;

    // Compares each member exactly, so a field added here also triggers a redesign when it
    // changes.
    bool operator== (const EqSettings&) const = default;
};

// Puts centre at the middle of the control's travel. The callers pass the geometric mean of the
// ends: 632 is about sqrt (20 * 20000), and 1 is sqrt (0.1 * 10). JUCE's skew is a power curve,
// not a true logarithm.
juce::NormalisableRange<float> logRange (float low, float high, float centre)
{
    juce::NormalisableRange<float> range (low, high);
    range.setSkewForCentre (centre);
    return range;
}

// Polls its parameters at the start of a block and redesigns only on a change. The listener serves
// just the latency, which has to follow the switch between blocks too.
class KeldaraTestEQ final : public TestPluginBase, private juce::AudioProcessorParameter::Listener
{
public:
    KeldaraTestEQ()
        : TestPluginBase (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        const auto hz = juce::AudioParameterFloatAttributes().withLabel ("Hz");
        const auto db = juce::AudioParameterFloatAttributes().withLabel ("dB");
        const auto gainRange = juce::NormalisableRange<float> (-24.0f, 24.0f);
        addParameter (shelfHz = new juce::AudioParameterFloat ({ "shelfFreq", 1 }, "Shelf Freq", logRange (20.0f, 20000.0f, 632.0f), 100.0f, hz));
        addParameter (shelfDb = new juce::AudioParameterFloat ({ "shelfGain", 1 }, "Shelf Gain", gainRange, 0.0f, db));
        addParameter (shelfQ = new juce::AudioParameterFloat ({ "shelfQ", 1 }, "Shelf Q", logRange (0.1f, 10.0f, 1.0f), 0.707f));
        addParameter (peakHz = new juce::AudioParameterFloat ({ "peakFreq", 1 }, "Peak Freq", logRange (20.0f, 20000.0f, 632.0f), 1000.0f, hz));
        addParameter (peakDb = new juce::AudioParameterFloat ({ "peakGain", 1 }, "Peak Gain", gainRange, 0.0f, db));
        addParameter (peakQ = new juce::AudioParameterFloat ({ "peakQ", 1 }, "Peak Q", logRange (0.1f, 10.0f, 1.0f), 1.0f));
        addParameter (linearPhase = new juce::AudioParameterBool ({ "linearPhase", 1 }, "Linear Phase", false));
        linearPhase->addListener (this);
    }

    // The base class owns the parameter and deletes it after this body has run, so the pointer is
    // still valid here.
    ~KeldaraTestEQ() override { linearPhase->removeListener (this); }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
            && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    void reset() override
    {
        // Clears the memories of both signal paths, whichever is in use; coefficients and taps
        // stay.
        for (auto& state : biquadState)
            state.fill (0.0);
        fir.clear();
    }

protected:
    void prepare (double sampleRate, int) override
    {
        rate = sampleRate;
        // The coefficients depend on the sample rate, so the next block must redesign even if no
        // control has moved.
        designed = false;
        reportLatency();
        reset();
    }

    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { process (buffer); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { process (buffer); }

private:
    // The latency follows the switch at once, so a host reads it before the next block.
    void parameterValueChanged (int, float) override { reportLatency(); }
    void parameterGestureChanged (int, bool) override {}

    void reportLatency() { setLatencySamples (linearPhase->get() ? fir.latency() : 0); }

    EqSettings wantedSettings() const
    {
        // Filled by position, so the order must match the members of EqSettings; two swapped
        // doubles would still compile.
        return { shelfHz->get(), shelfDb->get(), shelfQ->get(), peakHz->get(), peakDb->get(), peakQ->get(), linearPhase->get() };
    }

    void design (const EqSettings& wanted)
    {
        // Has to be worked out before applied is overwritten. A new gain or frequency keeps the
        // filter memory so the sound runs on; a change of mode clears it, because the path that
        // was idle still holds old samples.
        const bool modeChanged = ! designed || wanted.linearPhase != applied.linearPhase;
        applied = wanted;
        designed = true;
        shelf = CookbookBiquad::lowShelf (rate, wanted.shelfHz, wanted.shelfDb, wanted.shelfQ);
        // At 0 dB, A is 1 and numerator equals denominator, so either biquad passes its input
        // unchanged.
        peak = CookbookBiquad::peak (rate, wanted.peakHz, wanted.peakDb, wanted.peakQ);
        // The FIR takes the product of both magnitudes and drops the phase. Its taps go stale
        // while the switch is off, but turning it on changes the settings and leads back here
        // before the FIR runs.
        if (wanted.linearPhase)
            fir.design ([this] (double omega) { return std::abs (shelf.responseAt (omega) * peak.responseAt (omega)); });
        if (modeChanged)
            reset();
    }

    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& buffer)
    {
        if (const auto wanted = wantedSettings(); ! designed || ! (wanted == applied))
            design (wanted);

        const int channels = juce::jmin (2, buffer.getNumChannels());
        const int frames = buffer.getNumSamples();
        if (applied.linearPhase)
        {
            fir.run (buffer.getArrayOfWritePointers(), channels, frames);
            return;
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            shelf.run (samples, frames, biquadState[(size_t) ch].data());
            peak.run (samples, frames, biquadState[(size_t) ch].data() + 2);
        }
    }

    juce::AudioParameterFloat *shelfHz, *shelfDb, *shelfQ, *peakHz, *peakDb, *peakQ;
    juce::AudioParameterBool* linearPhase;

    double rate = 48000.0;
    bool designed = false;
    EqSettings applied;
    CookbookBiquad shelf, peak;
    // One row per channel: values 0 and 1 belong to the shelf, 2 and 3 to the peak.
    std::array<std::array<double, 4>, 2> biquadState {};
    LinearPhaseFir fir { linearPhaseOrder };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeldaraTestEQ)
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KeldaraTestEQ(); }
