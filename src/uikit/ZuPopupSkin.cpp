/*
 * Supplies the measurements and painting for popups in the house style. popupSkin() builds one
 * table of functions: the width functions tell how much room a header, row, cell or footer needs,
 * and the draw functions paint into the room given. The two sides share fonts, letter spacing and
 * paddings, so a change to one needs the same change in the other. Framework menus and call-out
 * boxes are painted by MenuLookAndFeel instead, which the skin hands out after refreshing its
 * colours.
 */
#include "uikit/ZuPopupSkin.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

namespace ZuHouseTheme
{
namespace
{
using juce::Colour;

bool& animationsOn()
{
    static bool on = true;
    return on;
}

int popupTextWidth (const juce::Font& f, const juce::String& text)
{
    // Rounded up, so that a text 40.2 wide gets 41 pixels and is not cut at its end.
    return (int) std::ceil (f.getStringWidthFloat (text));
}

void trackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int size, int weight,
                  Colour colour, float spacing, juce::Justification justification = juce::Justification::centredLeft)
{
    // The font has to be set before the call, because drawTrackedText() measures with the current
    // font of the graphics context.
    g.setFont (ZuFonts::font ((float) size, weight));
    g.setColour (colour);
    drawTrackedText (g, text, area, justification, spacing);
}

juce::Rectangle<float> movedRight (juce::Rectangle<int> r, int by)
{
    // Only the left edge moves. An area at x 10 and 100 wide, moved by 16, becomes x 26 and 84
    // wide; a shift beyond the width gives width 0, not a negative one.
    return juce::Rectangle<int> (r.getX() + by, r.getY(), std::max (0, r.getWidth() - by), r.getHeight()).toFloat();
}

void openAnimation (juce::Component& box)
{
    if (! animationsOn())
        return;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (&box, false);
    // The box must already have its final bounds here, since they are the animation's target. It
    // starts transparent and 5 pixels lower, then rises and fades in over 120 ms, slowing to a
    // stop.
    const auto target = box.getBounds();
    box.setAlpha (0.0f);
    box.setBounds (target.translated (0, 5));
    animator.animateComponent (&box, target, 1.0f, 120, false, 1.0, 0.0);
}

MenuLookAndFeel& menuLookAndFeel()
{
    static MenuLookAndFeel lookAndFeel;
    return lookAndFeel;
}

ZuPopup::Skin buildHouseSkin()
{
    ZuPopup::Skin skin;
    skin.lookAndFeel = []() -> juce::LookAndFeel* {
        auto& lookAndFeel = menuLookAndFeel();
        // Colours set on a look and feel are stored copies, so they are taken afresh each time the
        // skin is asked for it. The object is static, which keeps the returned pointer valid after
        // the call.
        lookAndFeel.applyMenuColours();
        return &lookAndFeel;
    };
    skin.onOpen = openAnimation;
    skin.animationsEnabled = [] { return animationsOn(); };
    skin.minWidth = 200;
    skin.maxWidth = 480;

    skin.headerWidth = [] (const juce::String& text, bool isSection) {
        // The spacings 1.2 and 1.4 must match those in drawHeader. The extra 4 covers the 2 pixels
        // by which the text is drawn in from the left and leaves 2 on the right.
        return trackedTextWidth (ZuFonts::font (12, 700), text, isSection ? 1.2f : 1.4f) + 4;
    };
    skin.labelWidth = [] (const ZuPopup::Choice& c) { return trackedTextWidth (ZuFonts::font (12, 700), c.label, 1.2f) + 4; };
    skin.rowWidth = [] (const ZuPopup::Choice& c, int labelColumn) {
        // Starts from a full row, with 10 of padding at each end, 22 for the key and 24 for the
        // icon, then takes off what the choice lacks. With a label column of 100, a key and no
        // icon, the width is 20 + 100 + 46 - 24 = 142.
        auto w = 20 + labelColumn + 46;
        if (c.key.isEmpty())
            w -= 22;
        if (c.icon.isEmpty())
            w -= 24;
        const auto hasColour = (c.colour >> 24) != 0;
        if (hasColour)
            w += 20;
        if (c.switchLabel.isNotEmpty())
            w += hasColour ? 52 : 72;
        if (c.enabled && c.explanation.isNotEmpty())
            w += 8 + popupTextWidth (ZuFonts::font (13, 500), c.explanation);
        else if (! c.enabled && c.disabledReason.isNotEmpty())
            w += 8 + trackedTextWidth (ZuFonts::font (12, 700), c.disabledReason, 1.0f);
        return w;
    };
    // The label is drawn 6 pixels in from each side, so 24 leaves 12 to spare. A label 30 wide
    // gives 54, while one 10 wide gives the minimum of 40.
    skin.cellWidth = [] (const ZuPopup::Choice& c) { return std::max (40, popupTextWidth (ZuFonts::font (13, 400), c.label) + 24); };
    skin.footerWidth = [] (const juce::String& text, bool isReason) {
        return (isReason ? trackedTextWidth (ZuFonts::font (12, 700), text, 1.0f) : popupTextWidth (ZuFonts::font (13, 500), text)) + 4;
    };
    skin.switchArea = [] (juce::Rectangle<int> row) {
        // The 30 pixels kept free on the right hold the padding, the colour mark and a gap, 10
        // each. In a row 300 wide the pill runs from 226 to 270. In one 50 wide it shrinks to 20,
        // and at 30 or less it has no width.
        const auto m = std::max (row.getWidth() - 30, 0);
        const auto s = std::min (m, 44);
        return juce::Rectangle<int> (row.getX() + m - s, row.getY() + 5, s, std::max (row.getHeight() - 10, 0));
    };

    skin.drawBackground = [] (juce::Graphics& g, juce::Rectangle<int> r) {
        g.setColour (ZuColours::surface);
        g.fillRect (r);
    };
    skin.drawHeader = [] (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, bool isSection) {
        trackedText (g, text, movedRight (r, 2), 12, 700, isSection ? ZuColours::dim.withAlpha ((juce::uint8) 0xd9) : ZuColours::dim,
                     isSection ? 1.2f : 1.4f);
    };
    skin.drawSeparator = [] (juce::Graphics& g, juce::Rectangle<int> r) {
        g.setColour (ZuColours::outline.brighter (0.1f));
        // A height of 9 puts the line at offset 4, with four pixels above it and four below.
        g.fillRect (r.getX() + 12, r.getY() + (r.getHeight() - 1) / 2, r.getWidth() - 24, 1);
    };
    skin.drawFooter = [] (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, bool isReason) {
        const auto area = movedRight (r, 2);
        if (isReason)
        {
            trackedText (g, text, area, 12, 700, ZuColours::dim, 1.0f);
            return;
        }
        g.setFont (ZuFonts::font (13, 500));
        g.setColour (ZuColours::textMuted);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    };
    skin.drawRow = drawChoiceRow;
    skin.drawCell = drawChoiceCell;
    return skin;
}
} // namespace

const ZuPopup::Skin& popupSkin()
{
    // The builder only stores drawChoiceRow and must not call it: that function calls popupSkin(),
    // and entering a static's initialisation again from within itself is undefined behaviour.
    static const ZuPopup::Skin skin = buildHouseSkin();
    return skin;
}

void drawChoiceRow (juce::Graphics& g, juce::Rectangle<int> row, const ZuPopup::Choice& c, const ZuPopup::Look& look)
{
    const auto face = row.toFloat();
    // The current row keeps its accent face and shows no hover wash, and a disabled row shows none
    // either. Insetting the outline by half a pixel lets its one-pixel stroke fall on whole pixels
    // inside the row.
    if (c.current)
    {
        g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 0x24));
        g.fillRoundedRectangle (face, 5.0f);
        g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
    }
    else if (c.enabled && look.hover > 0.0f)
    {
        g.setColour (withAlphaFraction (juce::Colours::white, look.hover * 0.05f));
        g.fillRoundedRectangle (face, 5.0f);
    }
    // The current row already has an outline, so the focus outline is left out there.
    if (look.keyboardFocus && ! c.current)
    {
        g.setColour (ZuColours::textMuted.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
    }

    // Fades the marks and label of a disabled row; its key, for instance, gets 0.85 * 0.4 = 0.34.
    // The reason is drawn without this factor, so that it stays readable.
    const auto B = c.enabled ? 1.0f : 0.4f;
    // From here x is the left end of the free space and remaining its width; each part drawn takes
    // its share. In a row at 0 and 300 wide they start at 10 and 280, a key makes them 32 and 258,
    // and an icon 56 and 234.
    auto x = (float) row.getX() + 10.0f;
    auto remaining = (float) row.getWidth() - 20.0f;
    const auto y = (float) row.getY(), h = (float) row.getHeight(), centreY = face.getCentreY();

    if (c.key.isNotEmpty())
    {
        g.setFont (ZuFonts::font (13, 400));
        g.setColour (ZuColours::highlight.withAlpha (0.85f * B));
        g.drawText (c.key, juce::Rectangle<float> (x, y, 12.0f, h), juce::Justification::centred, false);
        x += 22.0f;
        remaining -= 22.0f;
    }
    if (c.icon.isNotEmpty())
    {
        ZuIcons::draw (g, c.icon, x, centreY - 7.0f, 14.0f, (c.current ? ZuColours::lit : ZuColours::textMuted).withAlpha (B));
        x += 24.0f;
        remaining -= 24.0f;
    }
    // A top byte of zero means that the choice has no colour. Otherwise that byte has no effect,
    // as the alpha is replaced when drawing. The mark sits at the right end of the free space, so
    // it is placed before remaining shrinks.
    if ((c.colour >> 24) != 0)
    {
        g.setColour (Colour (c.colour).withAlpha (0.95f * B));
        g.fillRoundedRectangle (x + remaining - 10.0f, centreY - 5.0f, 10.0f, 10.0f, 3.0f);
        remaining -= 20.0f;
    }
    if (c.switchLabel.isNotEmpty())
        remaining -= 52.0f;

    // A shared column width makes the explanations of all rows start at the same x. Without one
    // the label takes all the free space, remaining drops to -8, and the text after it gets an
    // area of width 0.
    const auto labelWidth = look.labelColumnWidth > 0 ? std::min ((float) look.labelColumnWidth, remaining) : remaining;
    trackedText (g, c.label, { x, y, std::max (0.0f, labelWidth), h }, 12, 700,
                 (c.current ? ZuColours::lit : ZuColours::text).withAlpha (B), 1.2f);
    x += labelWidth + 8.0f;
    remaining -= labelWidth + 8.0f;

    const juce::Rectangle<float> rest (x, y, std::max (0.0f, remaining), h);
    if (c.enabled)
    {
        g.setFont (ZuFonts::font (13, 500));
        g.setColour (ZuColours::textMuted);
        g.drawText (c.explanation, rest, juce::Justification::centredLeft, true);
    }
    else
    {
        trackedText (g, c.disabledReason, rest, 12, 700, ZuColours::dim, 1.0f);
    }

    if (c.enabled && c.switchLabel.isNotEmpty())
    {
        // Taken from the skin and not worked out again, so that the pill is painted exactly where
        // the skin reports the switch to be.
        const auto area = popupSkin().switchArea (row).toFloat();
        drawTogglePill (g, area, 4.0f, c.switchOn ? 1.0f : 0.0f, ZuColours::accent, 0.0f);
        trackedText (g, c.switchLabel, area, 12, 700, c.switchOn ? ZuColours::lit : ZuColours::textMuted, 1.0f,
                     juce::Justification::centred);
    }
}

void drawChoiceCell (juce::Graphics& g, juce::Rectangle<int> cell, const ZuPopup::Choice& c, const ZuPopup::Look& look)
{
    const auto B = c.enabled ? 1.0f : 0.4f;
    const auto face = cell.toFloat();
    // A cell under 8 pixels in either direction shows no pill or label, only the focus outline and
    // colour dot where they apply.
    if (cell.getWidth() >= 8 && cell.getHeight() >= 8)
    {
        drawTogglePill (g, face, 5.0f, (c.current ? 1.0f : 0.0f) * B, ZuColours::accent, 0.0f);
        const auto hover = c.enabled ? look.hover : 0.0f;
        g.setFont (ZuFonts::font (13, 400));
        // An enabled label keeps its full alpha, while a disabled one gets 0.13 + 0.87 * 0.4,
        // about 0.48, and so fades less than its pill.
        g.setColour ((c.current ? ZuColours::lit : ZuColours::text).interpolatedWith (ZuColours::text, hover).withMultipliedAlpha (0.13f + 0.87f * B));
        g.drawText (c.label, face.reduced (6.0f, 0.0f), juce::Justification::centred, false);
    }
    if (look.keyboardFocus && ! c.current)
    {
        g.setColour (ZuColours::textMuted.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
    }
    if ((c.colour >> 24) != 0)
    {
        g.setColour (Colour (c.colour).withAlpha (c.enabled ? 0.95f : 0.4f));
        // The dot is 5 wide and starts 9 from the right edge, which leaves 4 pixels beside it, the
        // same as above it.
        g.fillEllipse (face.getRight() - 9.0f, face.getY() + 4.0f, 5.0f, 5.0f);
    }
}

MenuLookAndFeel::MenuLookAndFeel()
{
    applyMenuColours();
}

void MenuLookAndFeel::applyMenuColours()
{
    setColour (juce::PopupMenu::backgroundColourId, ZuColours::surface.withAlpha ((juce::uint8) 0xf5));
    setColour (juce::PopupMenu::textColourId, ZuColours::text);
    setColour (juce::PopupMenu::headerTextColourId, ZuColours::textMuted);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ZuColours::neutral.withAlpha ((juce::uint8) 0x4c));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

juce::Font MenuLookAndFeel::getPopupMenuFont()
{
    return ZuFonts::font (13, 500);
}

int MenuLookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

void MenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // drawPopupMenuItem takes 34 from the width before the text: 2 for the inset, 22 for the tick
    // column, then 6 and 4 around the text. The other 30 have room for an icon column of 24 or for
    // the arrow strip, which is 19 wide at this height of 26.
    idealWidth = popupTextWidth (getPopupMenuFont(), text) + 64;
    idealHeight = 26;
}

void MenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Inset by half a pixel, so that the outline's stroke stays whole inside the window: a width
    // of 200 gives edges at 0.5 and 199.5.
    const juce::Rectangle<float> shape (0.5f, 0.5f, std::max (0.0f, (float) width - 1), std::max (0.0f, (float) height - 1));
    g.setColour (ZuColours::surface.withAlpha ((juce::uint8) 0xf7));
    g.fillRoundedRectangle (shape, 8.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha ((juce::uint8) 0x0d), shape.getY(),
                                                       juce::Colours::white.withAlpha ((juce::uint8) 0), shape.getBottom()));
    g.fillRoundedRectangle (shape, 8.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.drawRoundedRectangle (shape, 8.0f, 1.0f);
}

void MenuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    trackedText (g, sectionName.toUpperCase(), movedRight (area, 16), 12, 700, ZuColours::textMuted, 1.6f);
}

void MenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                         bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour*)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    if (isSeparator)
    {
        g.setColour (ZuColours::outline.brighter (0.1f));
        g.fillRect (x + 12.0f, y + h * 0.5f - 0.5f, w - 24.0f, 1.0f);
        return;
    }

    const juce::Rectangle<float> face (x + 5.0f, y + 1.5f, w - 10.0f, h - 3.0f);
    if (isActive && isTicked)
    {
        g.setColour (ZuColours::accentWash);
        g.fillRoundedRectangle (face, 4.0f);
    }
    // Painted over the tick's wash with a translucent gradient, so an item that is both ticked and
    // highlighted shows both.
    if (isActive && isHighlighted)
    {
        g.setGradientFill (juce::ColourGradient::vertical (ZuColours::neutral.withAlpha ((juce::uint8) 0x57), face.getY(),
                                                           ZuColours::neutral.withAlpha ((juce::uint8) 0x2e), face.getBottom()));
        g.fillRoundedRectangle (face, 4.0f);
    }

    // Columns are cut from this box in turn, and the text gets what is left. An item 200 by 26 at
    // the origin starts at 1 to 199; the tick column moves the left edge to 23, an icon to 47, an
    // arrow moves the right edge to 180, and the margins leave 53 to 176. The tick column is taken
    // even without a tick, so that texts line up.
    auto box = area.reduced (1);
    box.removeFromLeft (std::min (box.getWidth(), 22));
    if (isTicked)
    {
        const juce::Point<float> dot (x + 16.0f, (float) box.getCentreY());
        // An active tick has a faint halo around its core; an inactive one is just a dim core.
        if (isActive)
        {
            g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 0x38));
            g.fillEllipse (juce::Rectangle<float> (10.92f, 10.92f).withCentre (dot));
        }
        g.setColour (isActive ? ZuColours::accent : ZuColours::dim);
        g.fillEllipse (juce::Rectangle<float> (5.2f, 5.2f).withCentre (dot));
    }
    if (icon != nullptr)
    {
        const auto column = box.removeFromLeft (std::min (box.getWidth(), 24));
        icon->drawWithin (g, column.reduced (4).toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    if (hasSubMenu)
    {
        const auto a = h * 0.35f;
        const auto strip = box.removeFromRight (std::min (box.getWidth(), (int) (h * 0.35f + 10.0f)));
        // The arrow reaches 0.35 of a to the right of this x, so starting 0.15 to the left roughly
        // centres it in the strip.
        const auto cx = (float) strip.getCentreX() - 0.15f * a, cy = (float) strip.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (cx, cy - 0.4f * a);
        chevron.lineTo (cx + 0.35f * a, cy);
        chevron.lineTo (cx, cy + 0.4f * a);
        g.setColour (isHighlighted ? juce::Colours::white : ZuColours::dim);
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    box.removeFromRight (4);
    box.removeFromLeft (6);
    g.setFont (ZuFonts::font (13, isTicked ? 600 : 500));
    g.setColour (! isActive ? ZuColours::dim : isHighlighted ? juce::Colours::white : ZuColours::text);
    g.drawFittedText (text, box, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (ZuFonts::font (12, 300));
        g.setColour (ZuColours::dim);
        g.drawText (shortcutKeyText, box, juce::Justification::centredRight, true);
    }
}

void MenuLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g, const juce::Path& path, juce::Image&)
{
    drawShadowedPath (g, path);
}

int MenuLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 14;
}

float MenuLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    return 10.0f;
}
} // namespace ZuHouseTheme
