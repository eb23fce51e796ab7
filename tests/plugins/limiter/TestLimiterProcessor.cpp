/*
 * Limits a stereo signal by turning it down before a peak reaches the output. For each sample,
 * renderBlock stores the driven input in a ring, detectorLevel measures the level 32 samples back,
 * nextGain turns the needed reduction into a smooth gain, and that gain is applied to the input
 * from 96 samples back. The rings share one write position, which moves once per sample before
 * anything is read. prepare must run before rendering, since it sets the release speed and puts
 * the gain state at unity.
 */
#include "limiter/TestLimiterProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// A time constant: after 0.05 s an unhindered recovery has covered about 63 % of the way back to
// unity.
constexpr double releaseSeconds = 0.05;

double decibelsToGain (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

juce::AudioParameterFloat* addDecibels (juce::AudioProcessor& processor, const juce::String& id, const juce::String& name,
                                        float minimum, float maximum, float defaultValue, int decimals)
{
    // The number of decimals sets both the text and the step, so 2 decimals give steps of 0.01 dB.
    // Parsing reads the leading number, so "-0.3 dB" with its unit is accepted.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel ("dB")
                          .withStringFromValueFunction ([decimals] (float value, int)
                                                        { return juce::String (value, decimals) + " dB"; })
                          .withValueFromStringFunction ([] (const juce::String& text)
                                                        { return text.trim().getFloatValue(); });
    auto* parameter = new juce::AudioParameterFloat (
        juce::ParameterID { id, 1 }, name,
        juce::NormalisableRange<float> (minimum, maximum, (float) std::pow (10.0, -decimals)), defaultValue, attributes);
    processor.addParameter (parameter);
    return parameter;
}

juce::AudioParameterBool* addSwitch (juce::AudioProcessor& processor, const juce::String& id, const juce::String& name)
{
    auto* parameter = new juce::AudioParameterBool (juce::ParameterID { id, 1 }, name, false);
    processor.addParameter (parameter);
    return parameter;
}

/** The 64-tap windowed-sinc reader of the signal a fraction x of a sample later, unity gain. */
std::array<double, 64> readerTaps (double x)
{
    std::array<double, 64> taps {};
    double sum = 0.0;
    for (int i = -32; i < 32; ++i)
    {
        const double t = (double) i - x;
        const double sinc = std::abs (t) < 1.0e-9 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
        // The window is centred on i = 0, not on x, and is zero at i = -32, so the first tap is 0
        // for every x.
        const double window = (std::cos (M_PI * i / 32.0) + 1.0) / 2.0;
        taps[(size_t) (i + 32)] = sinc * window;
        sum += sinc * window;
    }
    // Makes the taps add up to 1, so a constant signal reads back at its own level.
    for (auto& c : taps)
        c /= sum;
    return taps;
}
} // namespace

TestLimiterProcessor::TestLimiterProcessor()
    : TestPluginBase (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    inputGain = addDecibels (*this, "inputGain", "Input Gain", 0.0f, 24.0f, 0.0f, 2);
    ceiling = addDecibels (*this, "outputCeiling", "Output Ceiling", -24.0f, 0.0f, -0.3f, 1);
    ceilingLock = addSwitch (*this, "ceilingLock", "Ceiling Lock");
    truePeak = addSwitch (*this, "truePeak", "True Peak");
    autoGain = addSwitch (*this, "autoGain", "Auto Gain");
    gainMatch = addDecibels (*this, "gainMatch", "Gain Match", -12.0f, 12.0f, 0.0f, 1);

    // Three readers, at 0.25, 0.5 and 0.75 of a sample after the centre; the centre itself needs
    // none.
    for (size_t k = 0; k < interpolationTaps.size(); ++k)
        interpolationTaps[k] = readerTaps (0.25 * (double) (k + 1));

    // The same with True Peak on or off, because the detector looks 32 samples back in both cases.
    setLatencySamples (lookAhead);
}

bool TestLimiterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // renderBlock handles two channels without asking the buffer for its count, so it relies on
    // this check.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void TestLimiterProcessor::prepare (double sampleRate, int)
{
    // The share of the remaining distance to unity recovered per sample: at 48 kHz, 1 - exp (-1 /
    // 2400), about 0.000417.
    releaseStep = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));
    reset();
}

void TestLimiterProcessor::reset()
{
    for (auto& channel : history)
        channel.fill (0.0);
    required.fill (1.0);
    held.fill (1.0);
    // Must equal the sum of the last holdLength held values, which are all 1 here; nextGain only
    // updates it by differences.
    heldSum = holdLength;
    gain = 1.0;
    position = 0;
}

void TestLimiterProcessor::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    renderBlock (buffer);
}

void TestLimiterProcessor::render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    renderBlock (buffer);
}

double TestLimiterProcessor::input (int channel, int age) const
{
    // Age 0 is the newest sample. The unsigned subtraction may wrap, and the mask brings it back
    // into the ring: position 10 and age 96 give slot 170. This needs a power-of-two size and an
    // age below it.
    return history[(size_t) channel][(position - (size_t) age) & (historySize - 1)];
}

// The level of the sample that arrived interpolationHalf samples ago, when every sample the
// reader needs around it is known.
double TestLimiterProcessor::detectorLevel (bool readBetweenSamples) const
{
    const int centre = interpolationHalf;
    double level = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        level = std::max (level, std::abs (input (c, centre)));
        if (! readBetweenSamples)
            continue;

        for (const auto& taps : interpolationTaps)
        {
            double between = 0.0;
            // Covers ages 64 down to 1: a larger i means a later sample, hence a smaller age.
            for (int i = -interpolationHalf; i < interpolationHalf; ++i)
                between += taps[(size_t) (i + interpolationHalf)] * input (c, centre - i);
            level = std::max (level, std::abs (between));
        }
    }
    return level;
}

// Minimum-hold over holdLength gain requirements, then a moving average of the same length: every
// average covers the sample it is applied to, so the gain never exceeds what that sample needs.
// Recovery is slower still (release), never faster than the average allows.
double TestLimiterProcessor::nextGain (double requiredNow)
{
    const auto at = [] (size_t p) { return p & (historySize - 1); };
    required[at (position)] = requiredNow;

    double minimum = 1.0;
    for (int i = 0; i < holdLength; ++i)
        minimum = std::min (minimum, required[at (position - (size_t) i)]);

    // The value leaving the window is taken out as the new one goes in, so the average needs no
    // second loop.
    heldSum += minimum - held[at (position - holdLength)];
    held[at (position)] = minimum;

    const double average = heldSum / holdLength;
    // Follows the average down at once but climbs by at most releaseStep of the gap to 1. A lone
    // requirement of 0.5 is held for 65 steps, so the average reaches 0.5 on the last of them,
    // just when its sample is 96 old and goes out.
    gain = std::min (average, gain + releaseStep * (1.0 - gain));
    return gain;
}

template <typename Sample>
void TestLimiterProcessor::renderBlock (juce::AudioBuffer<Sample>& buffer)
{
    const double drive = decibelsToGain ((double) inputGain->get());
    const double limit = decibelsToGain ((double) ceiling->get());
    const bool readBetweenSamples = truePeak->get();
    // Applied after limiting, so it shifts the output level without changing the gain reduction.
    // With 6 dB of input gain, Auto Gain multiplies by about 0.501.
    const double makeup = (autoGain->get() ? 1.0 / drive : 1.0) * decibelsToGain ((double) gainMatch->get());

    // The requirement of the sample interpolationHalf ago sits in the hold; the gain that comes
    // out belongs to the sample interpolationHalf + holdLength - 1 = lookAhead samples ago.
    static_assert (interpolationHalf + holdLength - 1 == lookAhead);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        position = (position + 1) & (historySize - 1);
        for (int c = 0; c < channels; ++c)
            history[(size_t) c][position] = drive * (double) buffer.getSample (c, i);

        const double level = detectorLevel (readBetweenSamples);
        // For example, a level of 2 against a limit of 0.5 asks for a gain of 0.25. Dividing only
        // above the positive limit also keeps silence from causing a division by zero.
        const double g = nextGain (level > limit ? limit / level : 1.0);

        // One gain for both channels keeps the stereo balance.
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, (Sample) (g * input (c, lookAhead) * makeup));
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestLimiterProcessor();
}
