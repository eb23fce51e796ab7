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

/** An MP4 file of H.264 video (High profile, yuv420p) written frame by frame from pictures into
    the file it is given (the caller keeps a half-written file from its target). Every method
    returns an error text that is empty on success; a text ends with the codec library's code and
    message in brackets. */
class VhH264File
{
public:
    VhH264File();
    ~VhH264File();

    juce::String open (const juce::File& file, const VhH264Spec& spec);
    /** Frame number k is shown at k / framesPerSecond seconds. The picture, of the file's frame
        size, may be filled again (or appended again as a later frame) once this returns. */
    juce::String appendFrame (VhH264Picture& picture, int64_t frameNumber);
    juce::String finish();

    /** When the last failure was the file's own write (a full disk, a file-size limit), the
        system's words for it ("no space left on device"); else empty. */
    const juce::String& writeCause() const;

private:
    struct Codec;
    std::unique_ptr<Codec> codec;
    JUCE_DECLARE_NON_COPYABLE (VhH264File)
};
