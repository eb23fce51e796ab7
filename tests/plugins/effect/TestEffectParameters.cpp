/*
 * Builds the test effect's parameters and turns their live values into a plain settings struct.
 * The constructor makes each parameter through a small helper or directly, hands it to the
 * processor and keeps a raw pointer to it. read() goes through those pointers and rounds the float
 * parameters to a decimal grid in double precision. The number of decimals given to addFloat() and
 * to onGrid() must therefore agree for each parameter, or the value used would differ from the
 * value shown.
 */
#include "effect/TestEffectParameters.h"

#include <cmath>

namespace
{
// Must stay in the order of TestEffectMode, because read() casts the choice index straight to the
// enum: "NaN" at index 9 becomes nanOutput. A name inserted in only one of the two lists would
// shift the modes after it.
const juce::StringArray modeNames {
    "Wire", "Gain", "Invert", "Invert Right", "Delay", "Polynomial", "Hard Clip", "Noise", "DC Offset",
    "NaN", "Crash", "Hang", "Unsteady", "Fade In", "LFO Gain", "Offline Gain", "Right Gain",
    "Echo", "Left To Both", "Random Noise", "Silence", "Fixed Cost", "Expensive Silence"
};

// Paired by position with TestBypassMode in the same way: index 1, "Uncompensated", becomes
// uncompensated.
const juce::StringArray bypassModeNames { "Clean", "Uncompensated", "Dirty" };

/** A continuous parameter on a decimal grid; `decimals` sets both the grid and the text. */
juce::AudioParameterFloat* addFloat (juce::AudioProcessor& processor, const juce::String& id,
                                     const juce::String& name, float minimum, float maximum,
                                     float defaultValue, int decimals, const juce::String& unit)
{
    // Two decimals give a step of 0.01, four a step of 0.0001.
    const auto grid = (float) std::pow (10.0, -decimals);
    // The two conversions accept each other's output: -6 is shown as "-6.00 dB", and
    // getFloatValue() reads the leading number and ignores the unit, so a bare "-6" works too.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([decimals, unit] (float value, int)
                                                        {
                                                            auto text = juce::String (value, decimals);
                                                            // A parameter without a unit would otherwise end in
                                                            // a stray space.
                                                            return unit.isEmpty() ? text : text + " " + unit;
                                                        })
                          .withValueFromStringFunction ([] (const juce::String& text)
                                                        { return text.trim().getFloatValue(); });

    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name,
                                                     juce::NormalisableRange<float> (minimum, maximum, grid),
                                                     defaultValue, attributes);
    // The processor takes ownership here, so the returned pointer is valid only while the
    // processor lives and must not be deleted by the caller.
    processor.addParameter (parameter);
    return parameter;
}

// Whole numbers need no grid, so read() takes these values as they are. The unit is always
// appended, so each caller passes one.
juce::AudioParameterInt* addInt (juce::AudioProcessor& processor, const juce::String& id,
                                 const juce::String& name, int minimum, int maximum, int defaultValue,
                                 const juce::String& unit)
{
    auto attributes = juce::AudioParameterIntAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([unit] (int value, int)
                                                        { return juce::String (value) + " " + unit; })
                          .withValueFromStringFunction ([] (const juce::String& text)
                                                        { return text.trim().getIntValue(); });

    auto* parameter = new juce::AudioParameterInt (juce::ParameterID { id, 1 }, name, minimum, maximum,
                                                   defaultValue, attributes);
    processor.addParameter (parameter);
    return parameter;
}

juce::AudioParameterChoice* addChoice (juce::AudioProcessor& processor, const juce::String& id,
                                       const juce::String& name, const juce::StringArray& choices)
{
    // The default is index 0, so whatever stands first in the list is what a new instance starts
    // with: "Wire" and "Clean".
    auto* parameter = new juce::AudioParameterChoice (juce::ParameterID { id, 1 }, name, choices, 0);
    processor.addParameter (parameter);
    return parameter;
}

/** The parameter's value on its decimal grid, in double precision. */
double onGrid (const juce::AudioParameterFloat& parameter, int decimals)
{
    // A float cannot hold most decimals: -6.1 is stored as about -6.0999999. Scaled by 100 and
    // rounded it becomes -610, and dividing by 100 gives the double nearest to -6.1.
    const double scale = std::pow (10.0, decimals);
    return std::round ((double) parameter.get() * scale) / scale;
}
} // namespace

TestEffectParameters::TestEffectParameters (juce::AudioProcessor& processor)
{
    // The processor lists its parameters in the order of these calls, so moving one changes the
    // indices.
    mode = addChoice (processor, "mode", "Mode", modeNames);
    gain = addFloat (processor, "gain", "Gain", -120.0f, 24.0f, 0.0f, 2, "dB");
    rightGain = addFloat (processor, "rightGain", "Right Gain", -120.0f, 24.0f, 0.0f, 2, "dB");
    // The upper limit is also the length that ChannelLines::prepare() gives the delay lines, which
    // keeps reads by delay or latency within it.
    delay = addInt (processor, "delay", "Delay", 0, maximumDelaySamples, 0, "samples");
    latency = addInt (processor, "latency", "Latency", 0, maximumDelaySamples, 0, "samples");
    // -1 turns the change off; 0 is a real value, a latency that drops to zero after the first
    // block.
    latencyAfterFirstBlock = addInt (processor, "latencyAfterFirstBlock", "Latency After First Block",
                                     -1, maximumDelaySamples, -1, "samples");
    a1 = addFloat (processor, "a1", "A1", -4.0f, 4.0f, 1.0f, 4, {});
    a2 = addFloat (processor, "a2", "A2", -4.0f, 4.0f, 0.0f, 4, {});
    a3 = addFloat (processor, "a3", "A3", -4.0f, 4.0f, 0.0f, 4, {});
    clipLevel = addFloat (processor, "clipLevel", "Clip Level", -60.0f, 0.0f, -6.0f, 2, "dBFS");
    noiseLevel = addFloat (processor, "noiseLevel", "Noise Level", -160.0f, 0.0f, -60.0f, 2, "dBFS");
    dcOffset = addFloat (processor, "dcOffset", "DC Offset", -1.0f, 1.0f, 0.0f, 4, {});
    triggerBlock = addInt (processor, "triggerBlock", "Trigger Block", 0, 1000000, 0, "blocks");
    hangSeconds = addInt (processor, "hangSeconds", "Hang Seconds", 0, 3600, 10, "s");
    lfoRate = addFloat (processor, "lfoRate", "LFO Rate", 0.01f, 50.0f, 2.0f, 2, "Hz");
    lfoDepth = addFloat (processor, "lfoDepth", "LFO Depth", 0.0f, 24.0f, 6.0f, 2, "dB");
    // The minimum above zero matters because the fade divides by this value.
    fadeSeconds = addFloat (processor, "fadeSeconds", "Fade Seconds", 0.01f, 60.0f, 2.0f, 2, "s");
    // At least 1, because the echo reads its line at echoDelay - 1.
    echoDelay = addInt (processor, "echoDelay", "Echo Delay", 1, maximumEchoDelaySamples, 4800, "samples");
    // Staying below 1 makes the echoes die away and keeps the logarithm in getTailLengthSeconds()
    // away from zero.
    echoFeedback = addFloat (processor, "echoFeedback", "Echo Feedback", 0.0f, 0.999f, 0.8f, 3, {});
    blockCost = addInt (processor, "blockCost", "Block Cost", 0, 1000000, 1000, "us");
    silenceCost = addInt (processor, "silenceCost", "Silence Cost", 0, 100000, 2000, "ns");

    bypass = new juce::AudioParameterBool (juce::ParameterID { "bypass", 1 }, "Bypass", false);
    processor.addParameter (bypass);
    bypassMode = addChoice (processor, "bypassMode", "Bypass Mode", bypassModeNames);
}

TestEffectSettings TestEffectParameters::read() const
{
    TestEffectSettings s;
    // Relies on modeNames and TestEffectMode having the same order.
    s.mode = (TestEffectMode) mode->getIndex();
    s.gainDb = onGrid (*gain, 2);
    s.rightGainDb = onGrid (*rightGain, 2);
    s.delaySamples = delay->get();
    s.latencySamples = latency->get();
    s.latencyAfterFirstBlock = latencyAfterFirstBlock->get();
    s.a1 = onGrid (*a1, 4);
    s.a2 = onGrid (*a2, 4);
    s.a3 = onGrid (*a3, 4);
    s.clipLevelDb = onGrid (*clipLevel, 2);
    s.noiseLevelDb = onGrid (*noiseLevel, 2);
    s.dcOffset = onGrid (*dcOffset, 4);
    s.triggerBlock = triggerBlock->get();
    s.hangSeconds = hangSeconds->get();
    s.lfoRateHz = onGrid (*lfoRate, 2);
    s.lfoDepthDb = onGrid (*lfoDepth, 2);
    s.fadeSeconds = onGrid (*fadeSeconds, 2);
    s.echoDelaySamples = echoDelay->get();
    s.echoFeedback = onGrid (*echoFeedback, 3);
    s.blockCostMicroseconds = blockCost->get();
    s.silenceCostNanoseconds = silenceCost->get();
    s.bypass = bypass->get();
    s.bypassMode = (TestBypassMode) bypassMode->getIndex();
    return s;
}
