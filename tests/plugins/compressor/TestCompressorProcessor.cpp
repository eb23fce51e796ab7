/*
 * Compresses the main bus in place, one sample at a time. The loudest detector channel feeds a
 * short peak window, the peak in dB gives a target gain, and that target is smoothed in dB before
 * it scales the main channels. The scaled signal then passes through one delay line per channel
 * and is blended with the dry sample. The window, the delay lines and the smoothed gain carry over
 * from block to block, and prepare must size them before the first render.
 */
#include "compressor/TestCompressorProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A continuous parameter on a grid of 0.01, its text the value with two decimals and the unit. */
juce::AudioParameterFloat* addControl (juce::AudioProcessor& processor, const juce::String& id, const juce::String& name,
                                       float minimum, float maximum, float defaultValue, const juce::String& unit)
{
    // The number is parsed from the front of the text, so "-20.00 dB" reads back as -20.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([unit] (float value, int)
                                                        { return (juce::String (value, 2) + " " + unit).trim(); })
                          .withValueFromStringFunction ([] (const juce::String& text)
                                                        { return text.trim().getFloatValue(); });
    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name,
                                                     juce::NormalisableRange<float> (minimum, maximum, 0.01f),
                                                     defaultValue, attributes);
    processor.addParameter (parameter);
    return parameter;
}

/** The parameter's value on its 0.01 grid, in double precision, so "-20" is exactly -20. */
double onGrid (const juce::AudioParameterFloat& parameter)
{
    // A float 0.1 widens to about 0.1000000015; scaling, rounding and dividing give the double
    // nearest 0.1.
    return std::round ((double) parameter.get() * 100.0) / 100.0;
}

/** One-pole coefficient for a time constant in milliseconds; 0 (no smoothing) for 0 ms. */
double smoothingCoefficient (double milliseconds, double sampleRate)
{
    // For 10 ms at 48000 Hz this is exp(-1/480), about 0.9979: after 480 samples 1/e of the
    // distance to the target is left. The test for 0 ms also avoids a division by zero.
    return milliseconds > 0.0 ? std::exp (-1000.0 / (milliseconds * sampleRate)) : 0.0;
}

/** A percentage in whole steps whose text is the bare number, so that with its label it reads "50 %". */
juce::AudioParameterFloat* addPercentControl (juce::AudioProcessor& processor, const juce::String& id,
                                              const juce::String& name, float defaultValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel ("%")
                          .withStringFromValueFunction ([] (float value, int) { return juce::String (juce::roundToInt (value)); })
                          .withValueFromStringFunction ([] (const juce::String& text) { return text.trim().getFloatValue(); });
    auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name,
                                                     juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), defaultValue,
                                                     attributes);
    processor.addParameter (parameter);
    return parameter;
}

const juce::AudioChannelSet& stereo()
{
    static const auto set = juce::AudioChannelSet::stereo();
    return set;
}
} // namespace

TestCompressorProcessor::TestCompressorProcessor()
    : TestPluginBase (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false))
{
    // The processor owns the parameters once added; the members only point at them.
    threshold = addControl (*this, "threshold", "Threshold", -90.0f, 0.0f, -20.0f, "dB");
    ratio = addControl (*this, "ratio", "Ratio", 1.0f, 100.0f, 4.0f, ":1");
    knee = addControl (*this, "knee", "Knee", 0.0f, 24.0f, 0.0f, "dB");
    makeup = addControl (*this, "makeup", "Makeup", -24.0f, 24.0f, 0.0f, "dB");
    attack = addControl (*this, "attack", "Attack", 0.0f, 1000.0f, 10.0f, "ms");
    release = addControl (*this, "release", "Release", 0.0f, 5000.0f, 100.0f, "ms");
    detector = new juce::AudioParameterChoice (juce::ParameterID { "detector", 1 }, "Detector",
                                               juce::StringArray { "Main", "Sidechain" }, 0);
    addParameter (detector);
    drift = addControl (*this, "drift", "Drift", 0.0f, 10.0f, 0.0f, "dB");
    mix = addPercentControl (*this, "mix", "Mix", 100.0f);
    wetDelay = addControl (*this, "wetDelay", "Wet Delay", 0.0f, (float) maximumWetDelayMs, 0.0f, "ms");
}

bool TestCompressorProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannelSet() != stereo() || layouts.getMainOutputChannelSet() != stereo())
        return false;
    // A layout with no sidechain bus at all is accepted too.
    if (layouts.inputBuses.size() < 2)
        return true;
    const auto& sidechain = layouts.inputBuses.getReference (1);
    return sidechain.isDisabled() || sidechain == juce::AudioChannelSet::mono() || sidechain == stereo();
}

double TestCompressorProcessor::gainReductionDb (double overDb, double ratioValue, double kneeDb)
{
    // The share of each dB over the threshold that is taken away: ratio 4 gives 0.75, so 12 dB
    // over is reduced by 9 dB.
    const double slope = 1.0 - 1.0 / ratioValue;
    // The parabola meets both straight parts at the knee's edges. With a 6 dB knee and ratio 4 it
    // gives 0 at -3 dB, 0.5625 at 0 dB and 2.25 at +3 dB, which is 3 * 0.75. A knee of 0 must skip
    // it, as it divides by the knee.
    if (kneeDb > 0.0 && std::abs (overDb) < kneeDb / 2.0)
        return (overDb + kneeDb / 2.0) * (overDb + kneeDb / 2.0) * slope / (2.0 * kneeDb);
    return overDb > 0.0 ? overDb * slope : 0.0;
}

void TestCompressorProcessor::prepare (double rate, int)
{
    sampleRate = rate;
    gainDb = 0.0;
    // Added to, not reset: with Drift at 0.5 dB, the third prepare leaves the threshold 1.5 dB
    // higher.
    driftDb += onGrid (*drift);
    // 96 entries at 48000 Hz. At least one is kept, because pushDetectorLevel takes a remainder by
    // the size.
    window.assign ((size_t) std::max (1, (int) std::lround (peakWindowSeconds * rate)), 0.0);
    windowPosition = 0;
    wetLines.assign ((size_t) std::max (2, getMainBusNumInputChannels()), {});
    // Rounded up, so the rounded delay in renderBlock cannot exceed the history held here: 441
    // samples at 44100 Hz.
    for (auto& line : wetLines)
        line.prepare ((int) std::ceil (maximumWetDelayMs * rate / 1000.0));
}

void TestCompressorProcessor::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { renderBlock (buffer); }
void TestCompressorProcessor::render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { renderBlock (buffer); }

double TestCompressorProcessor::pushDetectorLevel (double level)
{
    // Overwrites the oldest level, so a lone peak holds the result up for exactly one window
    // length and then drops out.
    window[windowPosition] = level;
    windowPosition = (windowPosition + 1) % window.size();
    return *std::max_element (window.begin(), window.end());
}

template <typename Sample>
void TestCompressorProcessor::renderBlock (juce::AudioBuffer<Sample>& buffer)
{
    // Parameters are read once per block, so a change takes effect at the next block's start.
    const double thresholdDb = onGrid (*threshold) + driftDb;
    const double ratioValue = onGrid (*ratio);
    const double kneeDb = onGrid (*knee);
    const double makeupGain = std::pow (10.0, onGrid (*makeup) / 20.0);
    const double attackCoefficient = smoothingCoefficient (onGrid (*attack), sampleRate);
    const double releaseCoefficient = smoothingCoefficient (onGrid (*release), sampleRate);
    const double wetShare = std::round ((double) mix->get()) / 100.0;
    // Rounded to whole samples: 1 ms at 44100 Hz becomes 44.
    const int wetDelaySamples = (int) std::lround (onGrid (*wetDelay) * sampleRate / 1000.0);

    auto main = getBusBuffer (buffer, true, 0);
    // With "Sidechain" chosen but its bus missing or disabled, detection falls back to the main
    // input.
    const bool fromSidechain = detector->getIndex() == 1 && getBusCount (true) > 1
                               && getBus (true, 1)->isEnabled() && getBus (true, 1)->getNumberOfChannels() > 0;
    const int firstDetectorChannel = fromSidechain ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;
    const int detectorChannels = fromSidechain ? getBus (true, 1)->getNumberOfChannels() : main.getNumChannels();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The detector must read this sample from its channels before the main channels are
        // overwritten below.
        double level = 0.0;
        for (int channel = firstDetectorChannel; channel < firstDetectorChannel + detectorChannels; ++channel)
            level = std::max (level, std::abs ((double) buffer.getSample (channel, i)));

        const double peak = pushDetectorLevel (level);
        // The floor turns silence into -180 dB, where log10 of zero would be minus infinity.
        const double levelDb = 20.0 * std::log10 (std::max (peak, 1.0e-9));
        const double targetDb = -gainReductionDb (levelDb - thresholdDb, ratioValue, kneeDb);
        // Gains are 0 dB or below, so a lower target means more reduction and uses the attack.
        // From 0 dB towards -9 dB with coefficient 0.9979, the first step reaches about -0.019 dB;
        // with coefficient 0 the gain jumps straight to the target.
        const double coefficient = targetDb < gainDb ? attackCoefficient : releaseCoefficient;
        gainDb = targetDb + coefficient * (gainDb - targetDb);

        // Makeup joins after the smoothing, so gainDb holds the reduction alone.
        const double gain = std::pow (10.0, gainDb / 20.0) * makeupGain;
        for (int channel = 0; channel < main.getNumChannels(); ++channel)
        {
            const double dry = (double) main.getSample (channel, i);
            auto& line = wetLines[(size_t) channel];
            // The gain goes on before the delay, so a late wet sample keeps the gain of its own
            // moment. Pushing comes before reading, so that a delay of 0 returns this very sample.
            line.push (dry * gain);
            const double wet = line.read (wetDelaySamples);
            main.setSample (channel, i, (Sample) (wetShare * wet + (1.0 - wetShare) * dry));
        }
    }

    // Silences the channels beyond the main bus, such as a sidechain's. This has to follow the
    // loop, which may still read them for detection.
    for (int channel = main.getNumChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestCompressorProcessor();
}
