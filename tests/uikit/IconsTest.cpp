// The embedded resource table and the icons drawn from it.
#include "uikit/ZuIcons.h"
#include "uikit/ZuResources.h"

#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

using namespace kitprobes;

namespace
{
// The names as callers write them, hyphens included. The test below draws each one and looks up
// its resource, so a name listed here needs an embedded SVG: "skip-back-fill" needs
// skipbackfill_svg.
const char* const allIconNames[] = {
    "play", "pause", "stop", "skip-back", "skip-forward", "gear", "power", "x", "check", "caret-left",
    "caret-right", "caret-up", "caret-down", "plus", "minus", "info", "play-fill", "pause-fill",
    "stop-fill", "skip-back-fill", "skip-forward-fill", "gear-fill", "x-fill", "check-fill",
    "caret-left-fill", "caret-right-fill", "caret-up-fill", "caret-down-fill", "plus-fill",
    "minus-fill", "info-fill", "arrow-arc-left", "arrow-arc-right", "x-circle", "arrows-out",
    "arrows-out-simple", "bell-ringing", "arrows-clockwise", "arrow-arc-left-fill",
    "arrow-arc-right-fill", "x-circle-fill", "arrows-out-fill", "arrows-out-simple-fill",
    "bell-ringing-fill", "arrows-clockwise-fill", "headphones-fill", "magnet-straight", "link-simple",
    "link", "metronome", "sliders-horizontal", "paper-plane-tilt-fill", "robot", "sparkle", "books",
    "copy", "clipboard", "crosshair", "cursor-fill", "paint-brush-fill", "swap-fill",
    "flip-vertical-fill", "flip-horizontal-fill", "line-segment", "steps", "rows", "steps-fill",
    "bezier-curve", "waveform", "microphone", "mouth", "snowflake", "push-pin", "magnifying-glass",
    "magnifying-glass-plus", "magnifying-glass-minus", "star", "floppy-disk", "folder", "broadcast",
    "upload-simple", "download-simple", "arrows-merge", "share-network", "person-simple-run", "eye",
    "eye-closed", "trash", "dots-six-vertical", "stamp", "music-note", "chart-bar", "dice-five",
    "repeat", "funnel", "timer", "piano-keys", "arrows-left-right",
};

// Draws one icon on a transparent image. The default square covers 10 to 74 of the 84 pixels,
// which leaves a clear border of 10 on each side. Only the position and width of the square are
// passed on; its height has no effect.
juce::Image drawIcon (const juce::String& name, juce::Colour colour, juce::Rectangle<float> square = { 10, 10, 64, 64 })
{
    auto image = blankImage (84, 84);
    juce::Graphics g (image);
    ZuIcons::draw (g, name, square.getX(), square.getY(), square.getWidth(), colour);
    return image;
}

// Gives the bounds an icon is fitted by: parses the SVG, lets keepViewBox adjust the drawable,
// then applies the drawable's own transform. The text must be well-formed XML, since the parsed
// result is used directly.
juce::Rectangle<float> boundsOfSvg (const juce::String& svg)
{
    auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (svg));
    ZuIcons::keepViewBox (*drawable, svg);
    return drawable->getDrawableBounds().transformedBy (drawable->getTransform());
}
} // namespace

TEST (Resources, FindsOnlyExactNames)
{
    // Starts at -1, so the 0 expected afterwards shows that a failed lookup writes the size and
    // does not leave it as it was.
    int size = -1;
    EXPECT_EQ (findNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (findNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_NE (findNamedResource ("skipback_svg", size), nullptr);
    // A loose lower limit: it shows that real content was found without tying the test to the
    // exact size of the file.
    EXPECT_GT (size, 100);
    EXPECT_NE (findNamedResource ("InterBold_otf", size), nullptr);
    EXPECT_GT (size, 10000);

    // "tL" hashes as "sk" does (116 x 31 + 76 = 115 x 31 + 107): a name that is not in the table
    // finds nothing even where its hash belongs to one that is.
    EXPECT_EQ (findNamedResource ("tLipback_svg", size), nullptr);
    // The size still held the font's byte count from the lookup above, so the 0 must come from
    // this failed one.
    EXPECT_EQ (size, 0);
    EXPECT_EQ (findNamedResource ("skipbacksvg", size), nullptr);
}

TEST (Icons, NamesMapToResourcesAndEveryIconDraws)
{
    for (const char* name : allIconNames)
    {
        const auto image = drawIcon (name, juce::Colours::white);
        // The image starts fully transparent, so empty bounds mean that not one pixel was drawn.
        EXPECT_FALSE (inkBounds (image).isEmpty()) << name;
        int size = 0;
        // Builds the resource name here instead of asking ZuIcons, which checks the naming rule
        // apart from the drawing. The temporary string lives until the end of the whole
        // expression, so its raw pointer is valid during the lookup.
        EXPECT_NE (findNamedResource ((juce::String (name).removeCharacters ("-") + "_svg").toRawUTF8(), size), nullptr) << name;
    }

    // The hyphens are dropped on the way to the resource name, so both spellings find one icon.
    const auto hyphened = drawIcon ("skip-back", juce::Colours::white);
    const auto plain = drawIcon ("skipback", juce::Colours::white);
    EXPECT_EQ (inkBounds (hyphened), inkBounds (plain));
    // Equal bounds could still hold different shapes, so one pixel near the left edge of the
    // square is compared as well.
    EXPECT_EQ (hyphened.getPixelAt (14, 40), plain.getPixelAt (14, 40));
}

TEST (Icons, RecoloursUnlessTheColourIsTransparentBlack)
{
    const auto red = drawIcon ("stop-fill", juce::Colour (0xffff0000));
    // 42 is the middle of the square, 10 + 64 / 2. It lies deep inside the filled shape, so no
    // edge smoothing mixes into the colour.
    EXPECT_EQ (red.getPixelAt (42, 42), juce::Colour (0xffff0000));

    // Fully transparent black is a special value here: it does not make the icon invisible but
    // keeps the SVG's own colour, which is opaque black for this one.
    const auto own = drawIcon ("stop-fill", juce::Colour (0x00000000));
    EXPECT_EQ (own.getPixelAt (42, 42), juce::Colour (0xff000000));
}

// First checks which rectangles count as a frame, then what a frame does to the bounds, and last
// where a framed icon lands in an image.
TEST (Icons, FrameRectangleDecidesHowAnIconIsFitted)
{
    struct FrameCase
    {
        const char* rect;
        bool frame;
    };
    const juce::Rectangle<float> box (0, 0, 256, 256);
    // A frame has neither fill nor stroke and matches the box with each value off by less than
    // half a unit: 0.4 passes, 0.5 does not. A smaller rectangle before it does not end the
    // search, as the row with two rectangles shows.
    for (const auto& c : { FrameCase { R"(<rect width="256" height="256" fill="none"/>)", true },
                           FrameCase { R"(<rect x="0.4" y="-0.4" width="256.4" height="255.6" fill="none"/>)", true },
                           FrameCase { R"(<rect x="0.5" width="256" height="256" fill="none"/>)", false },
                           FrameCase { R"(<rect width="256" height="255.5" fill="none"/>)", false },
                           FrameCase { R"(<rect width="256" height="256" fill="none" stroke="#000"/>)", false },
                           FrameCase { R"(<rect width="256" height="256" fill="#000"/>)", false },
                           FrameCase { R"(<rect x="10" y="10" rx="4" width="20" height="20" fill="none"/><rect width="256" height="256" fill="none"/>)", true },
                           FrameCase { "", false } })
        EXPECT_EQ (ZuIcons::hasViewBoxPlaceholder (juce::String ("<svg>") + c.rect + "<path d=\"M100 100 L150 150\"/></svg>", box), c.frame) << c.rect;

    const juce::String path = R"(<path d="M96 96 H160 V160 H96 Z" fill="#000"/>)";
    const juce::String framed = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><rect width="256" height="256" fill="none"/>)" + path + "</svg>";
    const juce::String unframed = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">)" + path + "</svg>";
    // With the frame the whole view box counts, so the margins around the path survive. Without it
    // only the path's 96 to 160 remain, and fitting that to a square enlarges the shape.
    EXPECT_EQ (boundsOfSvg (framed), juce::Rectangle<float> (0, 0, 256, 256));
    EXPECT_EQ (boundsOfSvg (unframed), juce::Rectangle<float> (96, 96, 64, 64));

    // A framed icon keeps its margins: the stop square (48..208 of 256) lands at 12..52 of a 64
    // square drawn at 10, i.e. 22..62 in the image (with its 8-unit stroke half outside).
    const auto ink = inkBounds (drawIcon ("stop", juce::Colours::white), 0x80);
    // 40 and 216 lie 8 units outside the square's 48 and 208. At 64 pixels for 256 units that is 2
    // pixels, so the ink runs from 20 to 64.
    EXPECT_NEAR (ink.getX(), 10 + 64 * 40 / 256.0, 1.0);
    EXPECT_NEAR (ink.getRight(), 10 + 64 * 216 / 256.0, 1.0);
}

TEST (Icons, MissingIconLogsAndDrawsNothing)
{
    // Installed before the drawing, because the line is written while the icon is looked up.
    LogCapture log;
    const auto image = drawIcon ("no-such-icon", juce::Colours::white);
    EXPECT_TRUE (inkBounds (image).isEmpty());
    // Exactly one line: a single draw must not report the same icon twice. It is fatal because the
    // next line reads that entry.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "ZuIcons: Icon 'no-such-icon' not found in BinaryData (looked for: nosuchicon_svg)");

    // A failed icon is looked for again (and logged again) on the next request.
    EXPECT_EQ (ZuIcons::get ("no-such-icon"), nullptr);
    // Two lines in all, one from the draw and one from this direct request, so a failure is not
    // remembered.
    EXPECT_EQ (log.lines.size(), 2);
}
