/*
 * Supplies the samples of the live sources: waveform values by phase, a scope period in samples,
 * filtered noise one sample per call, and whole buffers for looping. The waveform and period
 * functions keep no state, while the noise carries its generator and filter sections from call to
 * call. The source number decides whether a buffer is read from a file, cut from a stimulus or
 * generated as noise.
 */
#include "signal/VhLiveSignals.h"

#include "signal/VhAudioFileReader.h"
#include "signal/VhMaterialStimuli.h"

#include <cmath>

double liveWaveformValue (int waveform, double cycles)
{
    const double sine = std::sin (juce::MathConstants<double>::twoPi * cycles);
    switch (waveform)
    {
        case 1: return sine > 0.0 ? 1.0 : -1.0;
        // The phase is not wrapped here as in the other shapes, so cycles must lie in [0, 1) for
        // the saw to stay within -1 to 1.
        case 2: return 2.0 * cycles - 1.0;
        // The distance to the nearest whole cycle runs from 0 to 0.5: cycles 0 gives -1, 0.25
        // gives 0 and 0.5 gives 1.
        case 3: return 2.0 * std::abs (2.0 * (cycles - std::round (cycles))) - 1.0;
        default: return sine;
    }
}

int liveScopePeriod (double toneHz, double sampleRate)
{
    return (int) std::max<long long> (4, std::llround (sampleRate / std::max (toneHz, 20.0)));
}

VhLivePinkNoise::VhLivePinkNoise (std::uint32_t seed, double level) noexcept
    : random (seed), levelA (level), levelB (1.0)
{
}

float VhLivePinkNoise::next() noexcept
{
    const double w = random.nextUniform() * 2.0 - 1.0;
    b0 = 0.99765 * b0 + 0.099046 * w;
    b1 = 0.963 * b1 + 0.2965164 * w;
    b2 = 0.57 * b2 + 1.0526913 * w;
    return (float) ((b0 + b1 + b2 + 0.1848 * w) * 0.18 * levelA * levelB);
}

namespace
{
std::vector<float> readFileMaterial (const juce::File& file, double sampleRate)
{
    // A path that does not exist counts as a folder: neither is opened.
    if (! file.existsAsFile())
        return {};

    VhAudioFileReader reader (file);
    if (! reader.isOpen())
        return {};

    const double fileRate = reader.getHeader().sampleRate;
    VhAudioFileChannels channels;
    if (! reader.readStart ((juce::int64) (fileRate * 60.0), false, channels))
        return {};

    if (fileRate > 0.0 && std::abs (fileRate - sampleRate) > 1.0 && ! channels.left.empty())
        return vhResampleLagrange (channels.left, fileRate / sampleRate);
    return std::move (channels.left);
}
} // namespace

std::vector<float> makeLiveMaterial (int source, const juce::File& file, double sampleRate)
{
    if (source == 0)
        return readFileMaterial (file, sampleRate);

    if (source == 3)
    {
        auto resonances = makeResonanceStimulus (sampleRate);
        // Both ends are capped at the size, so a shorter stimulus yields a shorter or empty
        // stretch, not iterators past its end.
        const auto from = std::min (resonances.size(), (size_t) (int) (sampleRate * 8.5));
        const auto to = std::min (resonances.size(), (size_t) (int) (sampleRate * 12.9));
        return { resonances.begin() + (std::ptrdiff_t) from, resonances.begin() + (std::ptrdiff_t) to };
    }

    if (source == 1 || source == 2)
        return makeNoiseStimulus (source == 2, sampleRate);
    return {};
}
