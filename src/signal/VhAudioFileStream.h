#pragma once

#include "signal/VhAudioFileReader.h"
#include "signal/VhSampleBlocks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The first frames of an open file (two channels, as VhAudioFileReader::readFrames gives them)
    read in blocks, as they are or at another rate: each channel then goes through a Lagrange
    interpolator exactly as vhResampleLagrange reads the whole, to the same length and the same
    values, with silence once the frames run out. Only a block's worth is held at a time. */
class VhAudioFileStream final : public VhSampleBlocks
{
public:
    /** speedRatio is the file's rate over the wanted rate; 1 reads the frames as they are. The
        reader must outlive the stream. */
    VhAudioFileStream (VhAudioFileReader& reader, juce::int64 frames, double speedRatio);

    std::int64_t length() const override { return outputLength; }
    void restart() override;
    bool read (float* left, float* right, int count) override;
    juce::String error() const override { return reader.getError(); }

private:
    bool readAsItIs (float* left, float* right, int count);
    bool readResampled (float* left, float* right, int count);
    bool topUp (size_t wanted);

    VhAudioFileReader& reader;
    const juce::int64 frames;
    const double speedRatio;
    const bool resampled;
    const std::int64_t outputLength;
    juce::int64 nextFrame = 0;
    std::int64_t produced = 0;
    std::array<juce::LagrangeInterpolator, 2> interpolators;
    std::array<std::vector<float>, 2> pending; // frames read but not yet taken by the interpolators
};
