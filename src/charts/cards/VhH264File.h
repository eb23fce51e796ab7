#pragma once

#include "charts/cards/VhH264Picture.h"

#include <memory>

/** What the H.264 file is made of: frame size, frame rate and the average bit rate. */
struct VhH264Spec
{
    int width = 1920;
    int height = 1080;
    int framesPerSecond = 60;
    int64_t bitRate = 16000000;
};

/** An MP4 file of H.264 video (High profile, yuv420p) written frame by frame from pictures.
    The frames go into a hidden temporary file beside the target, which replaces the target only
    when finish() succeeds; on any failure, or when the object is dropped unfinished, no file is
    left at the target and the temporary file is removed. Every method returns an error text that
    is empty on success; a text ends with the codec library's code and message in brackets. */
class VhH264File
{
public:
    VhH264File();
    ~VhH264File();

    juce::String open (const juce::File& target, const VhH264Spec& spec);
    /** Frame number k is shown at k / framesPerSecond seconds. The picture, of the file's frame
        size, may be filled again (or appended again as a later frame) once this returns. */
    juce::String appendFrame (VhH264Picture& picture, int64_t frameNumber);
    juce::String finish();

private:
    struct Codec;
    std::unique_ptr<Codec> codec;
    JUCE_DECLARE_NON_COPYABLE (VhH264File)
};
