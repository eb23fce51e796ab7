/*
 * Opens an audio file through JUCE, refuses it when its header cannot be true, and hands out its
 * first two channels as finite floats. The constructor runs the checks in a row and keeps a JUCE
 * reader only when they all pass; the read methods fail while that reader is null. Failures leave
 * a text in the shared error field, which a later successful read does not clear.
 */
#include "signal/VhAudioFileReader.h"

#include "core/VhBackedReserve.h"
#include "core/VhReadableFile.h"
#include "signal/VhFiniteSamples.h"
#include "signal/VhWavChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// implausibleHeader writes both limits out as digits in its message, so a change here needs a
// matching one there.
constexpr double lowestFileRate = 8000.0;
constexpr double highestFileRate = 768000.0;
constexpr int mostChannels = 256;
// A compressed file (FLAC, Ogg Vorbis, MP3) holds no more samples per byte than this, even for
// digital silence; an uncompressed one holds at most one sample per sample width.
constexpr juce::int64 compressedSamplesPerByte = 16384;

// Goes by the start of JUCE's format name; a format with any other name gets the far looser
// compressed bound in implausibleHeader.
bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    return format.startsWithIgnoreCase ("WAV") || format.startsWithIgnoreCase ("AIFF");
}

// Returns the reason to refuse the header, or an empty string. The order matters: channels is
// known to be at least 1 before it divides the capacity.
juce::String implausibleHeader (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const double rate = reader.sampleRate;
    // Written as a negated range test so that a NaN rate, for which both comparisons are false, is
    // refused too.
    if (! (rate >= lowestFileRate && rate <= highestFileRate))
        return "its sample rate of " + juce::String (rate) + " Hz is outside 8000..768000 Hz";

    const auto channels = (juce::int64) reader.numChannels;
    if (channels < 1 || channels > mostChannels)
        return "its header claims " + juce::String (channels) + " channels";

    const juce::int64 length = reader.lengthInSamples;
    if (length < 0)
        return "its header claims a negative length";

    // A depth under 8 bits would give 0 bytes and a division by zero, hence the floor of 1.
    const juce::int64 bytesPerSample = juce::jmax (1, (int) reader.bitsPerSample / 8);
    const juce::int64 capacity = isUncompressed (reader) ? fileBytes / bytesPerSample
                                                         : fileBytes * compressedSamplesPerByte;
    // Dividing the capacity avoids length * channels, which a huge claimed length could overflow.
    // A 1000-byte 16-bit WAV has a capacity of 500 samples, so in stereo it may claim at most 250
    // frames.
    if (channels > capacity || length > capacity / channels)
        return "its header claims more audio than the file holds";

    return {};
}

/** The text for a read whose samples are not all finite (a float file may hold NaN or infinity,
    which no plug-in should be blamed for); empty when all are. first is the frame read first. */
juce::String nonFiniteSamples (const float* samples, int count, juce::int64 first)
{
    // A null channel counts as finite, so callers can pass the slot of a channel they did not
    // read.
    if (samples == nullptr || vhAllFinite (samples, count))
        return {};
    const auto at = std::find_if (samples, samples + count, [] (float x) { return ! std::isfinite (x); }) - samples;
    return "it holds a sample that is not a finite number (NaN or infinity), the first at frame " + juce::String (first + at);
}
} // namespace

VhAudioFileReader::VhAudioFileReader (const juce::File& file) : name (file.getFileName())
{
    // A FIFO or a device would block the open or never end; only a regular file is read.
    if (const auto reason = VhReadableFile::problemWith (file, VhReadableFile::audioLimit); reason.isNotEmpty())
    {
        error = "could not read " + name + ": " + reason;
        return;
    }
    if (const auto fault = vhWavChunkFault (file); fault.isNotEmpty())
    {
        error = "could not read " + name + ": " + fault;
        return;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> opened (formats.createReaderFor (file));

    if (opened == nullptr)
    {
        error = "could not read " + name;
        return;
    }

    const auto problem = implausibleHeader (*opened, file.getSize());
    if (problem.isNotEmpty())
    {
        error = "could not read " + name + ": " + problem;
        return;
    }

    // Set only after the last check, so a refused file keeps a header of zeros and a null reader.
    header = { opened->sampleRate, (int) opened->numChannels, opened->lengthInSamples };
    reader = std::move (opened);
}

VhAudioFileReader::~VhAudioFileReader() = default;

bool VhAudioFileReader::readStart (juce::int64 frames, bool withRight, VhAudioFileChannels& channels)
{
    channels = {};
    if (reader == nullptr)
    {
        if (error.isEmpty())
            error = "could not read " + name;
        return false;
    }

    // The reader counts in ints; the header check has already tied the length to the file's size.
    const auto count = (int) juce::jlimit ((juce::int64) 0,
                                           (juce::int64) std::numeric_limits<int>::max(),
                                           juce::jmin (frames, header.lengthInSamples));
    const bool fileHasRight = header.channels > 1;
    vhBackedReserve (channels.left, (size_t) count);
    channels.left.assign ((size_t) count, 0.0f);
    if (withRight && fileHasRight)
    {
        vhBackedReserve (channels.right, (size_t) count);
        channels.right.assign ((size_t) count, 0.0f);
    }

    // JUCE skips a null destination, so a stereo file's channel 1 is not delivered when only the
    // left is wanted.
    float* destinations[] = { channels.left.data(), channels.right.empty() ? nullptr : channels.right.data() };
    if (count > 0 && ! reader->read (destinations, fileHasRight ? 2 : 1, 0, count))
    {
        channels = {};
        error = "could not read " + name;
        return false;
    }

    if (! holdsOnlyFiniteSamples (destinations, count, 0))
    {
        channels = {};
        return false;
    }
    if (withRight && ! fileHasRight)
        channels.right = channels.left;
    return true;
}

bool VhAudioFileReader::readFrames (juce::int64 first, int count, float* left, float* right)
{
    if (reader == nullptr)
    {
        if (error.isEmpty())
            error = "could not read " + name;
        return false;
    }

    const bool fileHasRight = header.channels > 1;
    // For a mono file right is kept out of the read and filled by the copy below.
    float* destinations[] = { left, fileHasRight ? right : nullptr };
    if (count > 0 && ! reader->read (destinations, fileHasRight ? 2 : 1, first, count))
    {
        error = "could not read " + name;
        return false;
    }
    if (! holdsOnlyFiniteSamples (destinations, count, first))
        return false;
    if (right != nullptr && ! fileHasRight)
        std::copy (left, left + count, right);
    return true;
}

// Tests left before right and stops at the first bad channel, so a bad frame in the left is
// reported even when the right has an earlier one.
bool VhAudioFileReader::holdsOnlyFiniteSamples (float* const* channels, int count, juce::int64 first)
{
    for (int c = 0; c < 2; ++c)
    {
        if (const auto problem = nonFiniteSamples (channels[c], count, first); problem.isNotEmpty())
        {
            error = "could not read " + name + ": " + problem;
            return false;
        }
    }
    return true;
}

std::vector<float> vhResampleLagrange (const std::vector<float>& input, double speedRatio)
{
    // 48000 samples at ratio 2 give 24000; a single sample at ratio 2 would give 0 and is raised
    // to 1.
    const auto outLength = (size_t) juce::jmax (1, (int) ((double) input.size() / speedRatio));
    std::vector<float> out;
    vhBackedReserve (out, outLength);
    out.assign (outLength, 0.0f);
    if (input.empty())
        return out; // nothing to interpolate from: silence
    juce::LagrangeInterpolator interpolator;
    interpolator.process (speedRatio, input.data(), out.data(), (int) outLength, (int) input.size(), 0);
    return out;
}
