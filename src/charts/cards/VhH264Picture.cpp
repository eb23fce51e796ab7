/*
 * Turns a JUCE image into a YUV 4:2:0 frame for the H.264 encoder. The first fill() calls
 * prepare() to make the scaler and the frame, and later calls use them again. The destructor
 * releases both through the same function table.
 */
#include "charts/cards/VhH264Picture.h"

#include "charts/cards/VhCodecLibraries.h"

#include <cstring>
#include <vector>

VhH264Picture::VhH264Picture (int width, int height) : frameWidth (width), frameHeight (height)
{
}

VhH264Picture::~VhH264Picture()
{
    const auto& ff = codecLibraries();
    if (ff.error.isNotEmpty())
        return; // nothing was made
    // Both calls accept null, which is what a prepare() that got no scaler leaves behind.
    ff.av_frame_free (&converted);
    ff.sws_freeContext (scaler);
}

juce::String VhH264Picture::prepare()
{
    const auto& ff = codecLibraries();
    if (ff.error.isNotEmpty())
        return "H.264 encoder not available (" + ff.error + ")";
    // Source and target have the same size, so this changes the pixel format and not the picture's
    // size.
    scaler = ff.sws_getContext (frameWidth, frameHeight, AV_PIX_FMT_BGRA, frameWidth, frameHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                nullptr, nullptr, nullptr);
    if (scaler == nullptr)
        return codecErrorText ("no RGB32 -> H.264 path available", AVERROR (ENOSYS));
    converted = ff.av_frame_alloc();
    if (converted == nullptr)
        return codecErrorText ("could not create frame buffer", AVERROR (ENOMEM));
    // The format and size must be set before av_frame_get_buffer(), which works out the planes
    // from them. Its 0 lets FFmpeg choose the alignment, so a line may be longer than the frame is
    // wide.
    converted->format = AV_PIX_FMT_YUV420P;
    converted->width = frameWidth;
    converted->height = frameHeight;
    const auto result = ff.av_frame_get_buffer (converted, 0);
    if (result < 0)
    {
        // This also sets converted to null. fill() takes a frame that is not null as ready, so one
        // without pixels must not stay.
        ff.av_frame_free (&converted);
        return codecErrorText ("could not create frame buffer", result);
    }
    return {};
}

juce::String VhH264Picture::fill (const juce::Image& image)
{
    if (converted == nullptr)
        if (auto error = prepare(); error.isNotEmpty())
            return error;

    // A JUCE ARGB pixel lies in memory as blue, green, red, alpha: the BGRA the scaler reads. An
    // image that covers the frame is read in place; a smaller one is first laid on black.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const uint8_t* source[1] = { pixels.data };
    int sourceStride[1] = { pixels.lineStride };
    // Declared out here because source may point into it until sws_scale() has run.
    std::vector<uint8_t> padded;
    if (pixels.width < frameWidth || pixels.height < frameHeight)
    {
        // At 4 bytes a pixel, a 1000 x 500 image in a 1920 x 1080 frame has 500 rows of 4000 bytes
        // copied into lines of 7680. It sits at the top left. An image too large in one direction
        // is cropped there.
        padded.assign (static_cast<size_t> (frameWidth) * static_cast<size_t> (frameHeight) * 4, 0);
        const auto rows = juce::jmin (frameHeight, pixels.height);
        const auto rowBytes = static_cast<size_t> (juce::jmin (frameWidth, pixels.width)) * 4;
        for (int r = 0; r < rows; ++r)
            std::memcpy (padded.data() + static_cast<size_t> (r) * static_cast<size_t> (frameWidth) * 4, pixels.getLinePointer (r), rowBytes);
        source[0] = padded.data();
        sourceStride[0] = frameWidth * 4;
    }

    const auto& ff = codecLibraries();
    // If the encoder still holds a reference to the pixels, this gives the frame a buffer of its
    // own, so a picture already sent is not overwritten.
    const auto result = ff.av_frame_make_writable (converted);
    if (result < 0)
        return codecErrorText ("could not lock frame buffer", result);
    ff.sws_scale (scaler, source, sourceStride, 0, frameHeight, converted->data, converted->linesize);
    return {};
}
