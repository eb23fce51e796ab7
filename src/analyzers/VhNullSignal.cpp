#include "analyzers/VhNullSignal.h"

#include "signal/VhAudioFileReader.h"
#include "signal/VhLcg48.h"

#include <cmath>

namespace
{
constexpr double secondsRead = 30.0;
} // namespace

std::vector<float> makeNullPinkNoise (double sampleRate, double seconds, double levelDb)
{
    const double total = sampleRate * seconds;
    const auto n = total > 0.0 ? (size_t) (uint64_t) total : 0;
    std::vector<float> noise (n);

    VhLcg48 random (VhLcg48::seedFromLetters ("VHAB"));
    const double amplitude = std::pow (10.0, levelDb / 20.0) * 2.5;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;

    for (auto& sample : noise)
    {
        const double u = random.nextUniform() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + 0.099046 * u;
        b1 = 0.963 * b1 + 0.2965164 * u;
        b2 = 0.57 * b2 + 1.0526913 * u;
        sample = (float) ((b0 + b1 + b2 + 0.1848 * u) * 0.18 * amplitude);
    }
    return noise;
}

bool readNullSignalFile (const juce::File& file, double sampleRate, std::vector<float>& signal,
                         juce::String& source, juce::String& error)
{
    VhAudioFileReader reader (file);
    const double fileRate = reader.getHeader().sampleRate;
    VhAudioFileChannels channels;

    // One channel is all the test plays.
    if (! reader.readStart ((juce::int64) (secondsRead * fileRate), false, channels))
    {
        error = reader.getError();
        return false;
    }

    signal = std::move (channels.left);
    source = reader.getFileName();

    if (std::abs (fileRate - sampleRate) > 1.0)
    {
        signal = vhResampleLagrange (signal, fileRate / sampleRate);
        source << " (resampled from " << (int) fileRate << " Hz)";
    }
    return true;
}
