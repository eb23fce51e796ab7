/*
 * Builds the generated inputs sample by sample from seeded random draws. makeStimulus picks a
 * builder by source number; plain noise is drawn, scaled to one RMS and narrowed to float. The
 * resonance test is layered instead: a pink bed is made first, its averaged spectrum is taken
 * before anything alters it, and the planted resonances and the lone note are set in level against
 * that spectrum, then added under timed fades. Generators and filters are local to each call, so
 * no state passes from one stimulus to the next.
 */
#include "signal/VhMaterialStimuli.h"

#include "signal/VhAveragedSpectrum.h"
#include "signal/VhLcg48.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The resonance test is laid out in absolute seconds against this length: its last section runs
// from 16 s to here, and the glide's progress assumes those 4 s.
constexpr double stimulusSeconds = 20.0;
const double stimulusRms = std::pow (10.0, -1.2);

double uniformDraw (VhLcg48& random)
{
    return random.nextUniform() * 2.0 - 1.0;
}

// Paul Kellet's refined pink filter: -3 dB per octave from white draws.
class PinkFilter
{
public:
    double next (double u) noexcept
    {
        b0 = 0.99886 * b0 + 0.0555179 * u;
        b1 = 0.99332 * b1 + 0.0750759 * u;
        b2 = 0.969 * b2 + 0.153852 * u;
        b3 = 0.8665 * b3 + 0.3104856 * u;
        b4 = 0.55 * b4 + 0.5329522 * u;
        b5 = -0.7616 * b5 - 0.016898 * u;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * u;
        // Set after the sum, so b6 reaches the output one sample late: it is the previous white
        // draw, scaled.
        b6 = 0.115926 * u;
        return pink;
    }

private:
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
};

// A Q 30 band-pass biquad (constant peak gain of 1); the coefficients may change between samples
// while the states carry over.
class BandPass
{
public:
    // Coefficients are divided by 1 + a, and 60 is twice the Q. The centre must stay below half
    // the rate: just above it sin (w) turns negative, a2 exceeds 1 and the filter grows without
    // bound.
    void setCentre (double frequencyHz, double sampleRate) noexcept
    {
        const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
        const double a = std::sin (w) / 60.0;
        b0 = a / (1.0 + a);
        b2 = -a / (1.0 + a);
        a1 = -2.0 * std::cos (w) / (1.0 + a);
        a2 = (1.0 - a) / (1.0 + a);
    }

    double process (double x) noexcept
    {
        // x1 has no term because this band-pass has a middle numerator coefficient of 0; it is
        // kept only to become x2.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double b0 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// Truncates, so 0.5 s at 22051 Hz gives 11025 samples; a zero, negative or NaN product gives 0.
size_t stimulusLength (double sampleRate, double seconds)
{
    const double total = seconds * sampleRate;
    return total > 0.0 ? (size_t) total : 0;
}

// The gain comes from the RMS of the whole run. Empty or all-zero input takes a gain of 0 instead
// of a division by zero.
std::vector<double> scaledToStimulusRms (std::vector<double> samples)
{
    double sumOfSquares = 0.0;
    for (double s : samples)
        sumOfSquares += s * s;
    const double rms = samples.empty() ? 0.0 : std::sqrt (sumOfSquares / (double) samples.size());
    const double gain = rms > 0.0 ? stimulusRms / rms : 0.0;
    for (auto& s : samples)
        s *= gain;
    return samples;
}

std::vector<double> pinkNoise (std::uint32_t seed, size_t length)
{
    VhLcg48 random (seed);
    PinkFilter pink;
    std::vector<double> samples (length);
    for (auto& s : samples)
        s = pink.next (uniformDraw (random));
    return scaledToStimulusRms (std::move (samples));
}

std::vector<float> narrowed (const std::vector<double>& samples)
{
    // Iterators do not convert to float, so the braces select the range constructor, not a list of
    // two values.
    return { samples.begin(), samples.end() };
}

// 0 outside [start, end); a raised-cosine fade of 0.02 s at each end, 1 in between.
double segmentWeight (double t, double start, double end)
{
    if (t < start || t >= end)
        return 0.0;
    constexpr double fade = 0.02;
    // The nearer edge sets the ramp: 0.005 s after the start it is 0.25, which gives a weight of
    // about 0.146. A segment shorter than 0.04 s would not reach 1.
    const double ramp = std::min ({ 1.0, (t - start) / fade, (end - t) / fade });
    return 0.5 - 0.5 * std::cos (std::numbers::pi * ramp);
}

// The edges lie a quarter tone either side of the centre: about 427.5 to 452.9 Hz for 440 Hz.
double semitoneBandPower (const std::vector<double>& spectrum, double sampleRate, double frequencyHz)
{
    return bandPowerSum (spectrum, sampleRate, frequencyHz * std::pow (2.0, -1.0 / 24.0),
                         frequencyHz * std::pow (2.0, 1.0 / 24.0));
}

template <typename Sample>
double sumOfSquares (const std::vector<Sample>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) samples[i] * samples[i];
    return sum;
}

// White noise from its seed through two band-pass sections whose centre glides from 800 Hz to
// 3200 Hz over [from, to), re-tuned every 32 samples.
std::vector<double> glidingResonance (double sampleRate, size_t from, size_t to)
{
    VhLcg48 random (301);
    BandPass first, second;
    // Needs from <= to, since the unsigned difference would wrap; the caller clamps both ends to
    // the same length.
    std::vector<double> glide (to - from);
    for (size_t i = from; i < to; ++i)
    {
        // True at the first sample too, so the sections are tuned before they run; their initial
        // coefficients of 0 would output silence.
        if ((i - from) % 32 == 0)
        {
            // Progress covers 16 s to 20 s, and the power of 4 makes the glide even in pitch: at
            // 18 s the centre is 1600 Hz, one octave up.
            const double progress = std::clamp (((double) i / sampleRate - 16.0) * 0.25, 0.0, 1.0);
            const double centre = 800.0 * std::pow (4.0, progress);
            first.setCentre (centre, sampleRate);
            second.setCentre (centre, sampleRate);
        }
        glide[i - from] = second.process (first.process (uniformDraw (random)));
    }
    return glide;
}
} // namespace

juce::String sourceName (int source)
{
    switch (source)
    {
        case 1: return "pink noise";
        case 2: return "white noise";
        case 3: return "resonances";
        // Unknown numbers get the file's name too, in step with makeStimulus, which returns no
        // samples for them.
        default: return "your file";
    }
}

std::vector<float> makeStimulus (int source, double sampleRate)
{
    if (source == 3)
        return makeResonanceStimulus (sampleRate);
    if (source == 1 || source == 2)
        return makeNoiseStimulus (source == 2, sampleRate);
    return {};
}

std::vector<float> makeNoiseStimulus (bool white, double sampleRate)
{
    return makeNoiseStimulus (white, sampleRate, stimulusSeconds);
}

// The draws do not depend on the length but the gain does, so a shorter noise matches the start of
// a longer one only up to a constant factor.
std::vector<float> makeNoiseStimulus (bool white, double sampleRate, double seconds)
{
    const auto length = stimulusLength (sampleRate, seconds);
    if (! white)
        return narrowed (pinkNoise (VhLcg48::seedFromLetters ("PINK"), length));

    VhLcg48 random (VhLcg48::seedFromLetters ("WHIT"));
    std::vector<double> samples (length);
    for (auto& s : samples)
        s = uniformDraw (random);
    return narrowed (scaledToStimulusRms (std::move (samples)));
}

std::vector<float> makeResonance (const VhResonanceSpec& spec, size_t length, double sampleRate,
                                  const std::vector<double>& bedSpectrum)
{
    VhLcg48 random (spec.seed);
    BandPass first, second;
    first.setCentre (spec.frequencyHz, sampleRate);
    second.setCentre (spec.frequencyHz, sampleRate);

    std::vector<float> resonance (length);
    for (auto& s : resonance)
        s = (float) second.process (first.process (uniformDraw (random)));

    // Reading from 1 s on leaves out the filters' build-up from zero state.
    const auto own = averagedPowerSpectrum (resonance, sampleRate, 1.0, stimulusSeconds);
    const double bedPower = semitoneBandPower (bedSpectrum, sampleRate, spec.frequencyHz);
    const double ownPower = semitoneBandPower (own, sampleRate, spec.frequencyHz);
    // Solves ownPower x gain^2 = bedPower x 10^(levelDb / 10): with equal powers, 12 dB gives a
    // gain of about 3.98. The 1e-30 prevents a division by zero when the band is empty.
    const double gain = std::sqrt (bedPower * std::pow (10.0, spec.levelDb / 10.0) / std::max (ownPower, 1e-30));
    for (auto& s : resonance)
        s = (float) (s * gain);
    return resonance;
}

std::vector<float> makeResonanceStimulus (double sampleRate)
{
    const auto n = stimulusLength (sampleRate, stimulusSeconds);
    const auto bed = pinkNoise (VhLcg48::seedFromLetters ("RES0"), n);
    const auto bedSpectrum = averagedPowerSpectrum (narrowed (bed), sampleRate, 0.0, stimulusSeconds);
    const auto timeOf = [sampleRate] (size_t i) { return (double) i / sampleRate; };

    std::vector<double> out (n);
    // At full weight the bed drops to 0.1 of its amplitude (-20 dB) between 13 s and 16 s.
    for (size_t i = 0; i < n; ++i)
        out[i] = (1.0 - segmentWeight (timeOf (i), 13.0, 16.0) * (1.0 - 0.1)) * bed[i];

    // The resonance is made over the full length and only then gated, so its filters have long
    // settled when the segment opens and its level does not depend on the segment.
    const auto plant = [&] (const VhResonanceSpec& spec, double start, double end)
    {
        const auto resonance = makeResonance (spec, n, sampleRate, bedSpectrum);
        for (size_t i = 0; i < n; ++i)
            out[i] += resonance[i] * segmentWeight (timeOf (i), start, end);
    };
    plant ({ 350.0, 12.0, 101 }, 3.0, 13.0);
    plant ({ 2500.0, 15.0, 102 }, 3.0, 13.0);
    plant ({ 6300.0, 9.0, 103 }, 3.0, 13.0);
    // Joins at 8 s, so three resonances sound from 3 s and four from 8 s; all have faded out at 13
    // s, where the dip begins.
    plant ({ 1250.0, 12.0, 201 }, 8.0, 13.0);

    // The lone note's Hann-windowed spectral peak lies 18 dB above the dipped bed's power in the
    // note's semitone band: a sine of amplitude A peaks at (A x window sum / 2)^2.
    const double noteBand = semitoneBandPower (bedSpectrum, sampleRate, 440.0);
    double windowSum = 0.0;
    for (double w : hannWindow (8192))
        windowSum += w;
    // 10^-2 is the bed's 20 dB dip as a power ratio and 10^1.8 the 18 dB above it, so the squared
    // peak is about 0.63 of the undipped band's power.
    const double noteAmplitude = std::sqrt (4.0 * noteBand * std::pow (10.0, -2.0) * std::pow (10.0, 1.8)) / windowSum;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        // The note enters 0.25 s into the dip, after the bed's own fade has ended, and both
        // segments close at 16 s.
        out[i] += noteAmplitude * std::sin (2.0 * std::numbers::pi * 440.0 * t) * segmentWeight (t, 13.25, 16.0);
    }

    const auto glideStart = std::min ((size_t) (16.0 * sampleRate), n);
    const auto glideEnd = std::min ((size_t) (stimulusSeconds * sampleRate), n);
    const auto glide = glidingResonance (sampleRate, glideStart, glideEnd);
    // Never added to the output: it is a steady resonance at 1600 Hz, the geometric middle of the
    // glide, that lends its energy over the same samples. The moving centre leaves any one
    // semitone band, so the glide cannot be levelled as the others are.
    const auto reference = makeResonance ({ std::sqrt (2560000.0), 12.0, 302 }, n, sampleRate, bedSpectrum);
    const double glideGain = std::sqrt (sumOfSquares (reference, glideStart, glideEnd)
                                        / std::max (sumOfSquares (glide, 0, glide.size()), 1e-30));
    for (size_t i = glideStart; i < glideEnd; ++i)
        out[i] += glide[i - glideStart] * glideGain * segmentWeight (timeOf (i), 16.0, stimulusSeconds);

    // The mix is not scaled again: stimulusRms holds for the bed alone.
    return narrowed (out);
}
