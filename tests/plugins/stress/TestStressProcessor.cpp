/*
 * Builds a stereo plug-in whose faults are switched on through its parameters. The constructor
 * registers them and keeps plain pointers; prepare() sets the smoothing ramps and sizes the delay
 * lines, then calls restart() to put the running state back to its start. Each block, float or
 * double, goes through renderBlock(), which applies the gain controls, then the look-ahead delay,
 * then the chosen "Behaviour". The smoothers, delay lines, first block's length, latch and
 * low-pass carry over from block to block until restart().
 */
#include "common/DelayLine.h"
#include "common/UnitControl.h"
#include "common/TestPluginBase.h"

#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr int maximumChannels = 2;
// Serves both as the top of the "Lookahead" range and as the size the look-ahead lines are
// prepared with, so the parameter cannot ask for a longer delay than they were prepared for.
constexpr int maximumLookahead = 1024;
// A longer first block is cut to this: one of 10000 samples gives a delay of 8192, the length
// firstBlockLines are prepared with.
constexpr int maximumFirstBlock = 8192;
constexpr double smoothingSeconds = 0.02;
constexpr double loudLawRangeDb = 51.0;   // a -6 dBFS input peak comes out at +45 dBFS
constexpr double latchedGain = 0.1;       // -20 dB
constexpr double fixedCutoffCoefficient = 0.25; // one pole, the same in samples at every rate

// The processor owns the parameter once addParameter() has it, so callers must not delete the
// pointer they get back. The default of 0 dB is the top of the range, so these controls can only
// attenuate.
juce::AudioParameterFloat* addDbControl (juce::AudioProcessor& processor, const juce::String& id, const juce::String& name)
{
    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (-24.0f, 0.0f), 0.0f,
                                                     juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
                                                         [] (float v, int) { return juce::String (v, 2); }));
    processor.addParameter (parameter);
    return parameter;
}

// Returns the pointer with its concrete type, so the constructor can register a parameter and
// store it as a float, bool or choice in one statement.
template <typename Parameter>
Parameter* add (juce::AudioProcessor& processor, Parameter* parameter)
{
    processor.addParameter (parameter);
    return parameter;
}

double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

/** The stress tests' subject: each control misbehaves in one known way (README.md, "The stress
    plug-in"), a "Behaviour" choice adds a fault that depends on the block size or the sample rate,
    and a "State" choice breaks saving and restoring. */
class TestStressProcessor final : public TestPluginBase,
                                  private juce::AudioProcessorParameter::Listener
{
public:
    TestStressProcessor()
        : TestPluginBase (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // The order of these calls fixes each parameter's index in the processor, so a new one
        // placed in the middle shifts the indices of those after it.
        clickGain = addDbControl (*this, "clickGain", "Click Gain");
        smoothGain = addDbControl (*this, "smoothGain", "Smooth Gain");
        dummy = add (*this, new UnitControl ("dummy", "Dummy", 0.5f));
        gatedAmount = addDbControl (*this, "gatedAmount", "Gated Amount");
        enableGated = add (*this, new juce::AudioParameterBool (juce::ParameterID { "enableGated", 1 }, "Enable Gated", false));
        invertOutput = add (*this, new juce::AudioParameterBool (juce::ParameterID { "invertOutput", 1 }, "Invert Output", false));
        lookahead = add (*this, new juce::AudioParameterFloat (juce::ParameterID { "lookahead", 1 }, "Lookahead",
                                                               juce::NormalisableRange<float> (0.0f, (float) maximumLookahead, 1.0f), 0.0f,
                                                               juce::AudioParameterFloatAttributes().withLabel ("samples").withStringFromValueFunction (
                                                                   [] (float v, int) { return juce::String (juce::roundToInt (v)); })));
        blowUp = add (*this, new UnitControl ("blowUp", "Blow Up", 0.0f));
        loudLaw = add (*this, new UnitControl ("loudLaw", "Loud Law", 1.0f));
        latch = add (*this, new UnitControl ("latch", "Latch", 0.0f));
        internal = add (*this, new UnitControl ("internal", "Internal", 0.0f, false));
        behaviour = add (*this, new juce::AudioParameterChoice (juce::ParameterID { "behaviour", 1 }, "Behaviour",
                                                                { "Plain", "First Block Delay", "Fixed Cutoff", "Silence" }, 0));
        stateMode = add (*this, new juce::AudioParameterChoice (juce::ParameterID { "state", 1 }, "State",
                                                                { "Normal", "Empty", "Forgets Click Gain", "Slow Save" }, 0));
        // "Lookahead" is the one parameter listened to, which is why parameterValueChanged() can
        // ignore the index it is given.
        lookahead->addListener (this);
    }

    // The parameter belongs to the base class and is destroyed after the listener part of this
    // object, so the listener has to be taken off first.
    ~TestStressProcessor() override { lookahead->removeListener (this); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
               && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    void reset() override { restart(); }

    void getStateInformation (juce::MemoryBlock& destination) override
    {
        const StateCall call (*this);
        switch (stateMode->getIndex())
        {
            // Leaves before the base class saves anything, so the caller gets an empty block.
            // Choice 2 has no case here because it acts only on restoring.
            case 1: destination.reset(); return;
            case 3: juce::Thread::sleep (9000); break;
            default: break;
        }
        TestPluginBase::getStateInformation (destination);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        const StateCall call (*this);
        // Must be taken before the base call, which may overwrite the parameter.
        const float clickGainBefore = clickGain->get();
        TestPluginBase::setStateInformation (data, sizeInBytes);
        // The mode is read after the base call, so a mode brought in by the restored state already
        // decides whether its click gain is dropped.
        if (stateMode->getIndex() == 2)
            *clickGain = clickGainBefore;
    }

private:
    /** Marks a state call, so that a block meanwhile counts as a broken contract. */
    struct StateCall
    {
        // A count rather than a flag, so that when two state calls overlap, the end of one does
        // not hide the other. The destructor lowers it on every way out, including the early
        // return for "Empty".
        explicit StateCall (TestStressProcessor& p) : processor (p) { ++processor.stateCallsInProgress; }
        ~StateCall() { --processor.stateCallsInProgress; }
        TestStressProcessor& processor;
    };

    void prepare (double sampleRate, int) override
    {
        // Ramps are given in seconds, so at 48 kHz a gain change is spread over about 960 samples.
        smoothed.reset (sampleRate, smoothingSeconds);
        gated.reset (sampleRate, smoothingSeconds);
        for (auto& line : lookaheadLines)
            line.prepare (maximumLookahead);
        for (auto& line : firstBlockLines)
            line.prepare (maximumFirstBlock);
        // Comes after the smoothers and lines are set up, because it writes their starting values
        // and contents.
        restart();
        setLatencySamples (lookaheadSamples());
    }

    void restart()
    {
        // Current and target values are set together, so playback starts at the parameter's gain
        // instead of ramping to it from an old one.
        smoothed.setCurrentAndTargetValue (dbToGain (smoothGain->get()));
        gated.setCurrentAndTargetValue (gatedGain());
        for (auto& line : lookaheadLines)
            line.clear();
        for (auto& line : firstBlockLines)
            line.clear();
        // -1 means that no block with sound has come yet; 0 could not mark this, as it is a valid
        // delay.
        firstBlockDelay = -1;
        latched = false;
        lowPassState = {};
    }

    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { renderBlock (buffer); }
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override { renderBlock (buffer); }

    int lookaheadSamples() const { return juce::roundToInt (lookahead->get()); }
    // Switched off, the gate gives unity gain whatever "Gated Amount" says, so that control is
    // audible only while "Enable Gated" is on.
    double gatedGain() const { return enableGated->get() ? dbToGain (gatedAmount->get()) : 1.0; }

    /** A host plays silence after preparing; the delay is set by the first block with sound in it. */
    template <typename Sample>
    static bool carriesSound (const juce::AudioBuffer<Sample>& buffer, int channels)
    {
        // The comparison with zero is exact: one tiny non-zero sample makes the block count as
        // sound, and so does a NaN.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (c, i) != Sample (0))
                    return true;
        return false;
    }

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer)
    {
        const int n = buffer.getNumSamples();
        const int channels = juce::jmin (maximumChannels, buffer.getNumChannels());
        // Measured whatever the "Behaviour", and only once until restart(). If silent blocks of
        // 512 are followed by a sounding one of 300, the delay is 300 and stays so when later
        // blocks are longer.
        if (firstBlockDelay < 0 && carriesSound (buffer, channels))
            firstBlockDelay = juce::jmin (n, maximumFirstBlock);
        // Only the very top of the range latches. Turning the control down afterwards does not
        // undo it; restart() does. This stands before the blow-up return, so a block of NaN can
        // still latch.
        if (latch->get() >= 1.0f)
            latched = true;

        // At full scale the block is overwritten and left at once, so no NaN enters the delay
        // lines or the low-pass and the output recovers as soon as the control is lowered. The
        // smoothers stand still meanwhile.
        if (blowUp->get() >= 1.0f)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                std::fill_n (buffer.getWritePointer (c), n, std::numeric_limits<Sample>::quiet_NaN());
            return;
        }

        // Computed once per block and not smoothed, so a change of any of these controls steps at
        // the block's edge. With the others at their defaults, "Latch" at 1 gives 0.75 * 0.1 =
        // 0.075; back at 0, the latched gain alone leaves 0.1.
        const double fixedGain = dbToGain (clickGain->get())
                                 * (1.0 - 0.5 * blowUp->get())
                                 * dbToGain (loudLawRangeDb * (1.0 - loudLaw->get()))
                                 * (1.0 - 0.25 * latch->get()) * (latched ? latchedGain : 1.0)
                                 * (1.0 - 0.5 * internal->get())
                                 * (invertOutput->get() ? -1.0 : 1.0);
        smoothed.setTargetValue (dbToGain (smoothGain->get()));
        gated.setTargetValue (gatedGain());
        const int delay = lookaheadSamples();
        const int mode = behaviour->getIndex();

        for (int i = 0; i < n; ++i)
        {
            // Advanced once per frame, outside the channel loop: a call per channel would run the
            // ramps at double speed and give left and right different gains.
            const double gain = fixedGain * smoothed.getNextValue() * gated.getNextValue();
            for (int c = 0; c < channels; ++c)
            {
                auto* samples = buffer.getWritePointer (c);
                lookaheadLines[(size_t) c].push (gain * (double) samples[i]);
                double y = lookaheadLines[(size_t) c].read (delay);
                switch (mode)
                {
                    case 1:
                        firstBlockLines[(size_t) c].push (y);
                        // Until a block with sound has come the delay is still -1, which jmax()
                        // turns into 0.
                        y = firstBlockLines[(size_t) c].read (juce::jmax (firstBlockDelay, 0));
                        break;
                    case 2:
                        // For a step from 0 to 1 this gives 0.25, 0.4375, 0.578 and so on. The
                        // count of samples is the same at every rate, so the cutoff in hertz rises
                        // with the sample rate.
                        lowPassState[(size_t) c] += fixedCutoffCoefficient * (y - lowPassState[(size_t) c]);
                        y = lowPassState[(size_t) c];
                        break;
                    // Replaces only the output; the look-ahead line has already been fed, so its
                    // contents are current when the mode changes.
                    case 3: y = 0.0; break;
                    default: break;
                }
                samples[i] = (Sample) y;
            }
        }
    }

    // A new "Lookahead" is reported at once, as a plug-in with a look-ahead setting would.
    void parameterValueChanged (int, float) override
    {
        if (lookaheadSamples() != getLatencySamples())
            setLatencySamples (lookaheadSamples());
    }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioParameterFloat* clickGain = nullptr;
    juce::AudioParameterFloat* smoothGain = nullptr;
    // renderBlock() never reads it, so moving it leaves the sound unchanged.
    juce::AudioParameterFloat* dummy = nullptr;
    juce::AudioParameterFloat* gatedAmount = nullptr;
    juce::AudioParameterBool* enableGated = nullptr;
    juce::AudioParameterBool* invertOutput = nullptr;
    juce::AudioParameterFloat* lookahead = nullptr;
    juce::AudioParameterFloat* blowUp = nullptr;
    juce::AudioParameterFloat* loudLaw = nullptr;
    juce::AudioParameterFloat* latch = nullptr;
    juce::AudioParameterFloat* internal = nullptr;
    juce::AudioParameterChoice* behaviour = nullptr;
    juce::AudioParameterChoice* stateMode = nullptr;

    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> smoothed, gated;
    std::array<DelayLine, maximumChannels> lookaheadLines, firstBlockLines;
    std::array<double, maximumChannels> lowPassState {};
    int firstBlockDelay = -1;
    bool latched = false;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestStressProcessor();
}
