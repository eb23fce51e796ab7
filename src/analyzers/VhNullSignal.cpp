#include "analyzers/VhNullSignal.h"

#include "signal/VhLcg48.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr double lowestFileRate = 8000.0;
constexpr double highestFileRate = 768000.0;
constexpr int mostChannels = 256;
constexpr double secondsRead = 30.0;
// A compressed file (FLAC, Ogg Vorbis, MP3) holds no more samples per byte than this, even for
// digital silence; an uncompressed one holds at most one sample per sample width.
constexpr juce::int64 compressedSamplesPerByte = 16384;

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    return format.startsWithIgnoreCase ("WAV") || format.startsWithIgnoreCase ("AIFF");
}

juce::String implausibleHeader (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const double rate = reader.sampleRate;
    if (! (rate >= lowestFileRate && rate <= highestFileRate))
        return "its sample rate of " + juce::String (rate) + " Hz is outside 8000..768000 Hz";

    const auto channels = (juce::int64) reader.numChannels;
    if (channels < 1 || channels > mostChannels)
        return "its header claims " + juce::String (channels) + " channels";

    const juce::int64 length = reader.lengthInSamples;
    if (length < 0)
        return "its header claims a negative length";

    const juce::int64 bytesPerSample = juce::jmax (1, (int) reader.bitsPerSample / 8);
    const juce::int64 capacity = isUncompressed (reader) ? fileBytes / bytesPerSample
                                                         : fileBytes * compressedSamplesPerByte;
    if (channels > capacity || length > capacity / channels)
        return "its header claims more audio than the file holds";

    return {};
}

std::vector<float> resample (const std::vector<float>& input, double ratio)
{
    const auto outLength = (size_t) juce::jmax (1, (int) ((double) input.size() / ratio));
    std::vector<float> out (outLength);
    juce::LagrangeInterpolator interpolator;
    interpolator.process (ratio, input.data(), out.data(), (int) outLength, (int) input.size(), 0);
    return out;
}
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
    const auto name = file.getFileName();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "could not read " + name;
        return false;
    }

    const auto problem = implausibleHeader (*reader, file.getSize());
    if (problem.isNotEmpty())
    {
        error = "could not read " + name + ": " + problem;
        return false;
    }

    const double fileRate = reader->sampleRate;
    const auto count = juce::jmin ((juce::int64) (secondsRead * fileRate), reader->lengthInSamples);

    // One channel is all the test plays: the reader fills only the buffer's first channel.
    juce::AudioBuffer<float> buffer (1, (int) count);
    buffer.clear();
    if (count > 0 && ! reader->read (&buffer, 0, (int) count, 0, true, false))
    {
        error = "could not read " + name;
        return false;
    }

    signal.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + count);
    source = name;

    if (std::abs (fileRate - sampleRate) > 1.0)
    {
        signal = resample (signal, fileRate / sampleRate);
        source << " (resampled from " << (int) fileRate << " Hz)";
    }
    return true;
}
