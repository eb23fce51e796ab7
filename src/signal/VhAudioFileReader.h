#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace juce
{
class AudioFormatReader;
}

/** What a file's header says about its audio. */
struct VhAudioFileHeader
{
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 lengthInSamples = 0;
};

/** The first one or two channels of a file: left is channel 0; right is channel 1, or a copy of
    the left for a mono file, and stays empty when only the left was asked for. */
struct VhAudioFileChannels
{
    std::vector<float> left, right;
};

/** The one way the program reads an audio file (WAV, AIFF, FLAC, Ogg Vorbis, MP3). Opening
    checks the header before anything is sized by it: a rate outside 8000..768000 Hz, a channel
    count outside 1..256, or a length the file's bytes cannot hold refuse the file, so a crafted
    header never makes a huge allocation, and only a regular file is opened (a FIFO or a device
    would block or never end). A WAV file's chunks are checked before its header is read, and
    the samples read must be finite numbers: a NaN or an infinity in the file is the file's fault,
    never the plug-in's. Failures are texts: "could not read <name>", followed by ": " and the
    reason when the file is missing, no regular file, its header was refused or a sample is not
    finite. */
class VhAudioFileReader
{
public:
    explicit VhAudioFileReader (const juce::File& file);
    ~VhAudioFileReader();

    VhAudioFileReader (const VhAudioFileReader&) = delete;
    VhAudioFileReader& operator= (const VhAudioFileReader&) = delete;

    /** True when the file opened and its header passed the check. */
    bool isOpen() const noexcept { return reader != nullptr; }

    /** Empty while nothing failed. */
    const juce::String& getError() const noexcept { return error; }

    /** The file's name without its folder. */
    const juce::String& getFileName() const noexcept { return name; }

    /** Zeros when the file did not open. */
    const VhAudioFileHeader& getHeader() const noexcept { return header; }

    /** Reads the first min(frames, length) frames of channel 0, and of channel 1 too when
        withRight is set (never more than two channels). Returns false with the error set when
        the file is not open or the read fails. */
    bool readStart (juce::int64 frames, bool withRight, VhAudioFileChannels& channels);

    /** Reads frames first .. first + count - 1 of channel 0 into left and, when right is given,
        of channel 1 into right (a copy of the left for a mono file); frames past the file's end
        read as silence. Returns false with the error set when the file is not open or the read
        fails. */
    bool readFrames (juce::int64 first, int count, float* left, float* right);

private:
    /** False, with the error naming the file, when a channel read holds a NaN or an infinity. */
    bool holdsOnlyFiniteSamples (float* const* channels, int count, juce::int64 first);

    juce::String name, error;
    VhAudioFileHeader header;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

/** The input played back at speedRatio (the file's rate over the wanted rate) through a freshly
    reset Lagrange interpolator: max(1, integer part of size / speedRatio) samples (silence when
    the input is empty). */
std::vector<float> vhResampleLagrange (const std::vector<float>& input, double speedRatio);
