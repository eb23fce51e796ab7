/*
 * Loads embedded SVG icons by name, caches them, and draws them recoloured and fitted into a
 * square. Drawing asks get for a private copy, which comes from the cache or is parsed from the
 * resource on first use. Before an icon is cached, keepViewBox restores the frame that the parser
 * dropped, found by searching the SVG text. This keeps an icon's margins when it is fitted.
 */
#include "uikit/ZuIcons.h"

#include "uikit/ZuResources.h"

#include <map>

namespace
{
// Icons are drawn on the message thread only, so the cache needs no lock.
std::map<juce::String, std::unique_ptr<juce::Drawable>>& iconCache()
{
    static std::map<juce::String, std::unique_ptr<juce::Drawable>> cache;
    return cache;
}

float attributeOf (const juce::String& tag, const juce::String& name)
{
    const auto start = tag.indexOf (name + "=\"");
    if (start < 0)
        return 0.0f;

    // The 2 skips the equals sign and the opening quote. In a tag starting <rect width="24", the
    // name with its leading space is found at 5 and is 6 long, so the value starts at 13.
    const auto valueStart = start + name.length() + 2;
    const auto end = tag.indexOfChar (valueStart, '"');
    return tag.substring (valueStart, end < 0 ? tag.length() : end).getFloatValue();
}

// Attribute names are matched as whole words: "x" must not find the x inside "rx".
float rectAttribute (const juce::String& tag, const juce::String& name)
{
    // Tabs and newlines become spaces first, so an attribute that starts a new line still has the
    // space the search expects. An absent one reads as 0, which is also the SVG default for x and
    // y.
    return attributeOf (tag.replace ("\t", " ").replace ("\n", " "), " " + name);
}
} // namespace

namespace ZuIcons
{
bool hasViewBoxPlaceholder (const juce::String& svgText, juce::Rectangle<float> area)
{
    for (auto at = svgText.indexOf ("<rect"); at >= 0; at = svgText.indexOf (at + 5, "<rect"))
    {
        const auto end = svgText.indexOfChar (at, '>');
        const auto tag = svgText.substring (at, end < 0 ? svgText.length() : end);

        if (! tag.contains ("fill=\"none\"") || tag.contains ("stroke=\""))
            continue;

        if (std::abs (rectAttribute (tag, "x") - area.getX()) < 0.5f
            && std::abs (rectAttribute (tag, "y") - area.getY()) < 0.5f
            && std::abs (rectAttribute (tag, "width") - area.getWidth()) < 0.5f
            && std::abs (rectAttribute (tag, "height") - area.getHeight()) < 0.5f)
            return true;
    }
    return false;
}

void keepViewBox (juce::Drawable& drawable, const juce::String& svgText)
{
    auto* composite = dynamic_cast<juce::DrawableComposite*> (&drawable);
    if (composite == nullptr)
        return;

    const auto viewBox = composite->getContentArea();
    if (viewBox.getWidth() <= 0.0f || viewBox.getHeight() <= 0.0f)
        return;

    // Bounds that already equal the view box need no extra frame.
    if (composite->getDrawableBounds().transformedBy (composite->getTransform()) == viewBox)
        return;

    if (! hasViewBoxPlaceholder (svgText, viewBox))
        return;

    // The frame paints nothing but counts towards the composite's bounds. The composite deletes
    // its children, so release hands over ownership.
    auto frame = std::make_unique<juce::DrawableRectangle>();
    frame->setRectangle (juce::Parallelogram<float> (viewBox));
    frame->setFill (juce::Colours::transparentBlack);
    frame->setStrokeFill (juce::Colours::transparentBlack);
    frame->setStrokeThickness (0.0f);
    composite->addAndMakeVisible (frame.release());
}

std::unique_ptr<juce::Drawable> get (const juce::String& name)
{
    auto& cache = iconCache();
    if (auto cached = cache.find (name); cached != cache.end() && cached->second != nullptr)
        return cached->second->createCopy();

    // Hyphens are dropped to form the resource name: "skip-back" looks for "skipback_svg".
    const auto resourceName = name.removeCharacters ("-") + "_svg";
    int size = 0;
    const char* data = hasNamedResource (resourceName) ? findNamedResource (resourceName.toRawUTF8(), size)
                                                       : nullptr;
    if (data == nullptr || size == 0)
    {
        juce::Logger::writeToLog ("ZuIcons: Icon '" + name + "' not found in BinaryData (looked for: "
                                  + resourceName + ")");
        return nullptr;
    }

    const auto text = juce::String::fromUTF8 (data, size);
    const auto svg = juce::parseXML (text);
    auto drawable = svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
    if (drawable == nullptr)
    {
        juce::Logger::writeToLog ("ZuIcons: Failed to create Drawable for icon '" + name + "'");
        return nullptr;
    }

    // The frame goes in before the copy is cached, so later copies carry it too. The caller gets
    // the original and the cache its own copy, so recolouring one leaves the other alone.
    keepViewBox (*drawable, text);
    cache[name] = drawable->createCopy();
    return drawable;
}

void draw (juce::Graphics& g, const juce::String& name, float x, float y, float size, juce::Colour colour)
{
    auto drawable = get (name);
    if (drawable == nullptr)
        return;

    // Only a value of exactly zero keeps the icon's paint; another colour with zero alpha still
    // replaces black and white and makes them invisible.
    if (colour.getARGB() != 0)
    {
        drawable->replaceColour (juce::Colours::black, colour);
        drawable->replaceColour (juce::Colours::white, colour);
    }

    // Drawing applies the drawable's own transform before the fitting one, so the fit must start
    // from the transformed bounds.
    const auto bounds = drawable->getDrawableBounds().transformedBy (drawable->getTransform());
    drawable->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                 .getTransformToFit (bounds, { x, y, size, size }));
}
} // namespace ZuIcons
