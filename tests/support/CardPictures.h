#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Reading the pictures the cards and the video are written as.
namespace cardpictures
{
/** Width and height from a PNG file's IHDR chunk (bytes 16 to 23, big-endian); 0 x 0 when the
    file is no PNG. */
inline juce::Point<int> pngSize (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 24)
        return {};
    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
        return {};
    const auto word = [b] (int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    return { word (16), word (20) };
}

/** True when every channel lies within the tolerance. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The pixels of the area whose colour lies near the colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return count;
}

/** The largest difference between the colours in any one channel. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

/** The pixels near the colour in an area given in window coordinates. */
inline int pixelsNear (const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour, int tolerance = 12)
{
    return countNear (image, area.toNearestInt(), colour, tolerance);
}

/** The columns of the leftmost and rightmost pixel near the colour, or (-1, -1). */
inline juce::Range<int> columnsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int first = -1, last = -1;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
            {
                first = first < 0 ? x : std::min (first, x);
                last = std::max (last, x);
            }
    return { first, last };
}

/** Saves the picture under KELDARA_CARD_PNG (a folder) when that is set, to be looked at. */
inline void keepForLooking (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELDARA_CARD_PNG", {});
    if (folder.isEmpty())
        return;
    juce::File (folder).getChildFile (name + ".png").deleteFile();
    juce::FileOutputStream out (juce::File (folder).getChildFile (name + ".png"));
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace cardpictures
