/*
 * Draws and measures text with extra space between its letters, one glyph at a time. Measuring and
 * drawing both sum the same glyph advances, so a text takes the width that was reserved for it as
 * long as font and spacing match. The advances come from a cache shared between threads, guarded
 * by a spin lock that is held only for lookups and updates.
 */
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <map>
#include <tuple>

namespace
{
using AdvanceKey = std::tuple<juce::juce_wchar, float, float, float, const juce::Typeface*>;

struct AdvanceCache
{
    juce::SpinLock lock;
    std::map<AdvanceKey, float> advances;
};

AdvanceCache& advanceCache()
{
    static AdvanceCache cache;
    return cache;
}

constexpr size_t advanceCacheLimit = 8192;
} // namespace

namespace ZuHouseTheme
{
juce::Font font (float height, int weight)
{
    // Heights below 12 are raised to 12, so asking for 9 gives 12.
    return ZuFonts::font (std::max (height, 12.0f), weight);
}

juce::Font boldFont (float height)
{
    return font (height, 700);
}

juce::Font regularFont (float height)
{
    return font (height, 400);
}

float glyphAdvance (const juce::Font& f, juce::juce_wchar codePoint)
{
    const AdvanceKey key { codePoint, f.getHeight(), f.getExtraKerningFactor(), f.getHorizontalScale(),
                           f.getTypefacePtr().get() };
    auto& cache = advanceCache();
    {
        const juce::SpinLock::ScopedLockType sl (cache.lock);
        if (auto found = cache.advances.find (key); found != cache.advances.end())
            return found->second;
    }

    // Measured outside the lock: a layout may take a while and other threads keep drawing.
    const auto advance = f.getStringWidthFloat (juce::String::charToString (codePoint));

    const juce::SpinLock::ScopedLockType sl (cache.lock);
    // A full cache is emptied as a whole and fills again as glyphs are measured, so clearing costs
    // time but never changes a result.
    if (cache.advances.size() > advanceCacheLimit)
        cache.advances.clear();
    cache.advances[key] = advance;
    return advance;
}

size_t glyphAdvanceCacheSize()
{
    auto& cache = advanceCache();
    const juce::SpinLock::ScopedLockType sl (cache.lock);
    return cache.advances.size();
}

namespace
{
float trackedSum (const juce::Font& f, const juce::String& text, float spacing)
{
    float sum = 0.0f;
    for (auto c : text)
        sum += glyphAdvance (f, c) + spacing;
    return sum;
}
} // namespace

int trackedTextWidth (const juce::Font& f, const juce::String& text, float spacing)
{
    // The sum adds spacing after the last glyph too, so one is taken off. Three glyphs of 8 with
    // spacing 1.2 give 27.6 - 1.2 = 26.4, hence 27. An empty text would come out negative and
    // gives 0.
    return (int) std::ceil (std::max (0.0f, trackedSum (f, text, spacing) - spacing));
}

void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float spacing)
{
    const auto& f = g.getCurrentFont();
    const auto total = trackedSum (f, text, spacing) - spacing;

    auto x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getX() + area.getWidth() / 2.0f - total / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - total;

    for (auto c : text)
    {
        const auto advance = glyphAdvance (f, c);
        // The 2 extra pixels keep a glyph from being cut when its area is rounded; they don't move
        // the next one.
        g.drawText (juce::String::charToString (c), juce::Rectangle<float> (x, area.getY(), advance + 2.0f, area.getHeight()),
                    juce::Justification::centredLeft, false);
        x += advance + spacing;
    }
}
} // namespace ZuHouseTheme
