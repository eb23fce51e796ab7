#pragma once

#include "support/CardPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What a component asks to have repainted, held against the pixels that really changed: a pixel
// that changes on screen but lies in no requested repaint stays stale there.
namespace testsupport
{
/** Takes every area the component (or a child, through it) asks to have repainted, instead of
    painting a cache. Set on a visible component: an invisible one asks for no repaints. */
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;
    int wholeRepaints = 0;

    void clear()
    {
        areas.clear();
        wholeRepaints = 0;
    }

    /** The pixels the recorded areas cover, each counted once. */
    int repaintedPixels() const
    {
        auto merged = areas;
        merged.consolidate();
        int pixels = 0;
        for (const auto& area : merged)
            pixels += area.getWidth() * area.getHeight();
        return pixels;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholeRepaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}
};

/** The pixels that differ between two pictures of one size, outside the unjudged areas, and how
    many of them lie in no recorded repaint. */
struct PixelChanges
{
    int changed = 0;
    int stale = 0;
};

inline PixelChanges pixelChanges (const juce::Image& before, const juce::Image& after, const RepaintRecorder& recorder,
                                  const juce::RectangleList<int>& unjudged = {})
{
    PixelChanges result;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (cardpictures::channelDistance (before.getPixelAt (x, y), after.getPixelAt (x, y)) > 0
                && ! unjudged.containsPoint ({ x, y }))
            {
                ++result.changed;
                result.stale += recorder.areas.containsPoint ({ x, y }) ? 0 : 1;
            }
    return result;
}
} // namespace testsupport
