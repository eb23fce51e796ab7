// Shared helpers of the UI kit tests: a logger that keeps what the kit writes, pixel probes of
// rendered images, and writing a rendered image into the build folder for a person to look at.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kitprobes
{
/** Installs itself as JUCE's logger for its lifetime and keeps every line. */
struct LogCapture : juce::Logger
{
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
    juce::Logger* previous;
};

/** A cleared ARGB image to draw into. */
inline juce::Image blankImage (int width, int height, juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    if (! fill.isTransparent())
        juce::Graphics (image).fillAll (fill);
    return image;
}

/** The smallest rectangle holding every pixel whose alpha is above the threshold. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 alphaAbove = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** The smallest rectangle holding every pixel that differs from the colour. */
inline juce::Rectangle<int> boundsOfPixelsUnlike (const juce::Image& image, juce::Colour background)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** Writes the image, laid over the window's background colour, as a PNG into the build folder's
    "ui-shots" folder. */
inline void savePng (const juce::Image& drawn, const juce::String& name)
{
    auto image = blankImage (drawn.getWidth(), drawn.getHeight(), juce::Colour (0xff1b1b1b));
    juce::Graphics (image).drawImageAt (drawn, 0, 0);

    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("ui-shots");
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace kitprobes
