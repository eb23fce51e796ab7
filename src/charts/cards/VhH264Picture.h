#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

struct AVFrame;
struct SwsContext;

/** One frame of the H.264 file in its pixel format (yuv420p), converted from an ARGB image. Each
    picture has a converter of its own, so pictures may be filled on several threads at once; one
    picture is used by one thread at a time. */
class VhH264Picture
{
public:
    VhH264Picture (int width, int height);
    ~VhH264Picture();

    /** Converts the image, copied top-left into a black frame of this picture's size and cut to
        that size where it is larger. Returns the error text, empty on success; a text ends with
        the codec library's code and message in brackets. */
    juce::String fill (const juce::Image& image);

    int width() const noexcept { return frameWidth; }
    int height() const noexcept { return frameHeight; }
    /** The converted frame; null until fill() succeeded once. */
    AVFrame* frame() const noexcept { return converted; }

private:
    juce::String prepare();

    int frameWidth = 0, frameHeight = 0;
    SwsContext* scaler = nullptr;
    AVFrame* converted = nullptr;
    JUCE_DECLARE_NON_COPYABLE (VhH264Picture)
};
