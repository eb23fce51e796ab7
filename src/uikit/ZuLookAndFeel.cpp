/*
 * Draws JUCE widgets in a fixed dark style and supplies their fonts. The constructor installs the
 * sans typeface and fills the colour table; after that JUCE calls the overrides whenever it lays
 * out or paints a component, and they keep no state of their own. Colours come from two places:
 * some methods ask the component through findColour, so the table or a per-component override
 * decides, while others use constants written here. Several methods work in pairs that share
 * measurements: menu item size with menu item drawing, combo text position with the combo arrow,
 * and tab width with tab drawing.
 */
#include "uikit/ZuLookAndFeel.h"

#include "uikit/ZuFonts.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
// These repeat values that also stand in the applyColours table, for example 0xff0078d4 for ticks
// and focused outlines. Drawing that uses the constants does not follow a change to the table, so
// a new shade has to be entered in both places.
const juce::Colour focusBlue { 0xff0078d4 };
const juce::Colour textGrey { 0xffe0e0e0 };
const juce::Colour dimmedText { 0xffa0a0a0 };
const juce::Colour field { 0xff2a2a2a };
const juce::Colour edgeColour { 0xff3a3a3a };

// Clamps only the size, never the position. Callers subtract margins from a component's size, so a
// button 0 pixels wide would ask for a width of -1; here it gets 0 and draws nothing instead of an
// inverted shape.
juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
{
    return { x, y, std::max (0.0f, w), std::max (0.0f, h) };
}

// Decides which font names are answered with the house typeface. An empty name counts as house,
// and so does JUCE's default sans-serif placeholder name, which is what a font made without a
// family name carries.
bool isHouseFamily (const juce::String& name)
{
    return name.isEmpty() || name == "Figtree" || name == ZuFonts::house().familyName()
           || name == juce::Font::getDefaultSansSerifFontName();
}
} // namespace

ZuLookAndFeel::ZuLookAndFeel()
{
    // A null result leaves the default sans-serif choice inherited from LookAndFeel_V4 in place.
    if (auto sans = ZuFonts::sansTypeface())
        setDefaultSansSerifTypeface (sans);
    applyColours();
}

// Each setColour call replaces the entry for its id, so running this again simply restores the
// table. It does not repaint components that are already on screen; the caller has to do that.
void ZuLookAndFeel::applyColours()
{
    using namespace juce;
    // Values are ARGB with alpha in the top byte, so a plain 0 is fully transparent and 0xb2e0e0e0
    // is the usual text grey at about 70% opacity (178 of 255). The transparent
    // TextButton::buttonColourId matters to drawButtonBackground, which has a separate hover and
    // press shade for transparent backgrounds.
    const std::pair<int, uint32> table[] = {
        { ResizableWindow::backgroundColourId, 0xff181818 },
        { TextButton::buttonColourId, 0 },
        { TextButton::buttonOnColourId, 0xff313131 },
        { TextButton::textColourOffId, 0xffe0e0e0 },
        { TextButton::textColourOnId, 0xffe0e0e0 },
        { ToggleButton::textColourId, 0xffe0e0e0 },
        { ToggleButton::tickColourId, 0xff0078d4 },
        { ToggleButton::tickDisabledColourId, 0xff606060 },
        { ComboBox::backgroundColourId, 0xff1f1f1f },
        { ComboBox::textColourId, 0xffe0e0e0 },
        { ComboBox::outlineColourId, 0xff3a3a3a },
        { ComboBox::arrowColourId, 0xffa0a0a0 },
        { ComboBox::focusedOutlineColourId, 0xff0078d4 },
        { PopupMenu::backgroundColourId, 0xf0191919 },
        { PopupMenu::textColourId, 0xffe0e0e0 },
        { PopupMenu::highlightedBackgroundColourId, 0xff264f78 },
        { PopupMenu::highlightedTextColourId, 0xffe0e0e0 },
        { Label::textColourId, 0xffe0e0e0 },
        { Label::backgroundColourId, 0 },
        { Label::outlineColourId, 0 },
        { TextEditor::backgroundColourId, 0xff2a2a2a },
        { TextEditor::textColourId, 0xffe0e0e0 },
        { TextEditor::highlightColourId, 0xff264f78 },
        { TextEditor::highlightedTextColourId, 0xffe0e0e0 },
        { TextEditor::outlineColourId, 0xff3a3a3a },
        { TextEditor::focusedOutlineColourId, 0xff0078d4 },
        { ScrollBar::backgroundColourId, 0 },
        { ScrollBar::thumbColourId, 0xff313131 },
        { ScrollBar::trackColourId, 0 },
        { ListBox::backgroundColourId, 0xff181818 },
        { ListBox::textColourId, 0xffe0e0e0 },
        { ListBox::outlineColourId, 0xff3a3a3a },
        { TreeView::backgroundColourId, 0xff181818 },
        { TreeView::linesColourId, 0xff3a3a3a },
        { TreeView::selectedItemBackgroundColourId, 0xff264f78 },
        { TreeView::dragAndDropIndicatorColourId, 0xff0078d4 },
        { TabbedComponent::backgroundColourId, 0xff1f1f1f },
        { TabbedComponent::outlineColourId, 0 },
        { TabbedButtonBar::tabOutlineColourId, 0 },
        { TabbedButtonBar::tabTextColourId, 0xb2e0e0e0 },
        { TabbedButtonBar::frontOutlineColourId, 0xff0078d4 },
        { TabbedButtonBar::frontTextColourId, 0xffe0e0e0 },
        { CodeEditorComponent::backgroundColourId, 0xff181818 },
        { CodeEditorComponent::highlightColourId, 0xff264f78 },
        { CodeEditorComponent::defaultTextColourId, 0xffe0e0e0 },
        { CodeEditorComponent::lineNumberBackgroundId, 0xff1f1f1f },
        { CodeEditorComponent::lineNumberTextId, 0xffa0a0a0 },
        { CaretComponent::caretColourId, 0xffe0e0e0 },
        { AlertWindow::backgroundColourId, 0xff1f1f1f },
        { AlertWindow::textColourId, 0xffe0e0e0 },
        { AlertWindow::outlineColourId, 0xff3a3a3a },
        { PropertyComponent::backgroundColourId, 0xff1f1f1f },
        { PropertyComponent::labelTextColourId, 0xffe0e0e0 },
        { TooltipWindow::backgroundColourId, 0xff2a2a2a },
        { TooltipWindow::textColourId, 0xffe0e0e0 },
        { TooltipWindow::outlineColourId, 0xff3a3a3a },
    };
    for (const auto& [id, argb] : table)
        setColour (id, Colour (argb));
}

// Tries three sources in turn for house names: the instance at the wanted weight, then the plain
// sans typeface, then the base class. Any other family name goes straight to the base class, so
// fonts chosen by name elsewhere keep their own face.
juce::Typeface::Ptr ZuLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (isHouseFamily (font.getTypefaceName()))
    {
        // The house instance itself, not a font made from it: when the family cannot be drawn with,
        // a default font would ask this very function for its typeface again.
        ZuFonts::load();
        // Only the bold flag is read from the font, so a request that comes through here ends up
        // at weight 700 or 400. In-between weights such as 500 are asked for directly with
        // ZuFonts::font.
        if (auto typeface = ZuFonts::instance (font.isBold() ? 700.0f : 400.0f, 0.0f))
            return typeface;
        if (auto sans = ZuFonts::sansTypeface())
            return sans;
    }
    return LookAndFeel_V4::getTypefaceForFont (font);
}

// Paints the thumb alone and leaves the track untouched, in keeping with the transparent track and
// background in the table. The thumb is inset 2 pixels on both sides across the bar: a vertical
// bar 12 wide at x 0 gets a thumb from 2 to 10.
void ZuLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                   bool isScrollbarVertical, int thumbStart, int thumbSize, bool isMouseOver,
                                   bool isMouseDown)
{
    const auto thumb = isScrollbarVertical ? juce::Rectangle<float> ((float) x + 2, (float) thumbStart, (float) width - 4, (float) thumbSize)
                                           : juce::Rectangle<float> ((float) thumbStart, (float) y + 2, (float) thumbSize, (float) height - 4);
    auto colour = juce::Colour (0xff313131);
    // Press is tested before hover because the mouse is normally over the bar while it is held
    // down; the other order would hide the pressed shade.
    if (isMouseDown)
        colour = colour.brighter (0.2f);
    else if (isMouseOver)
        colour = colour.brighter (0.1f);
    g.setColour (colour);
    g.fillRoundedRectangle (thumb, 3.0f);
}

// Builds the button in layers: fill, then hover outline, then focus outline, so the focus ring
// stays on top. The text is painted separately by drawButtonText.
void ZuLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                          bool isOver, bool isDown)
{
    // The half-pixel inset centres a 1 pixel outline on whole pixels, which keeps it sharp and
    // inside the component. A 100 by 24 button gives a rectangle from 0.5 to 99.5 across and 23
    // high.
    const auto bounds = nonNegative (0.5f, 0.5f, (float) button.getWidth() - 1, (float) button.getHeight() - 1);
    auto fill = background;
    // Disabled is tested first, so a disabled button shows no hover or press. JUCE's darker and
    // brighter keep the alpha of a colour, so a transparent background would stay invisible under
    // them; that is why those two cases use fixed greys.
    if (! button.isEnabled())
        fill = background.withAlpha ((juce::uint8) 0x66);
    else if (isDown)
        fill = background.isTransparent() ? juce::Colour (0xff252525) : background.darker (0.2f);
    else if (isOver)
        fill = background.isTransparent() ? juce::Colour (0xff3a3a3a) : background.brighter (0.28f);

    // A transparent button at rest paints no fill, so whatever lies behind it shows through.
    if (fill.getAlpha() != 0)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, 4.0f);
    }
    if (button.isEnabled() && isOver && ! isDown)
    {
        g.setColour (focusBlue.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
    }
    // Passing true also counts focus held by a child component. This ring does not depend on the
    // mouse or on the enabled state.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (focusBlue);
        g.drawRoundedRectangle (bounds, 4.0f, 1.5f);
    }
}

// The height argument is ignored, so text stays at size 12 however tall the button is.
juce::Font ZuLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return ZuFonts::font (12.0f, 500);
}

// The toggle state picks the base text colour, then disabled or hover adjusts it. Disabled wins
// over hover, and a press has no effect on the text.
void ZuLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isOver, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) 0x80);
    else if (isOver)
        colour = colour.brighter (0.4f);
    g.setColour (colour);
    // The margins are 4 pixels at the sides and 2 above and below, so a 60 by 24 button leaves 52
    // by 20 for text. The final true lets text that is too long end in an ellipsis.
    g.drawText (button.getButtonText(),
                nonNegative (4.0f, 2.0f, (float) button.getWidth() - 8, (float) button.getHeight() - 4),
                juce::Justification::centred, true);
}

// Hands the box to drawTickBox and then draws the label beside it. The label's colour is set after
// that call because drawTickBox leaves its own colour in the graphics context.
void ZuLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isOver, bool isDown)
{
    const auto height = (float) button.getHeight();
    // The box grows with the button up to a limit. At height 24, 0.75 * 24 is 18, capped to 13,
    // giving 14.3 and a top edge at 4.85; at height 12 it is 9 * 1.1 = 9.9.
    const auto tick = std::min (height * 0.75f, 13.0f) * 1.1f;
    drawTickBox (g, button, 4.0f, (height - tick) / 2.0f, tick, tick, button.getToggleState(), button.isEnabled(),
                 isOver, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (ZuFonts::font (12.0f, 400));
    // setOpacity alters the current colour, so it has to follow setColour, which would otherwise
    // set the opacity back.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The 10 is the box's 4 pixel left margin plus a gap of about 6. With a 14.3 box the text
    // starts at 14 + 10 = 24, while the box ends at 18.3. A button 20 wide would leave 20 - 2 - 24
    // = -6, which the max below turns into 0.
    const auto left = juce::roundToInt (tick) + 10;
    g.drawFittedText (button.getButtonText(), juce::Rectangle<int> (left, 0, std::max (0, button.getWidth() - 2 - left), button.getHeight()),
                      juce::Justification::centredLeft, 10);
}

// Draws a blue box with a white tick, or a dark box with an outline. It works purely from its
// arguments, so the component and the pressed flag play no part.
void ZuLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                 bool isEnabled, bool isOver, bool)
{
    auto box = ticked ? focusBlue : field;
    if (! isEnabled)
        box = box.withAlpha ((juce::uint8) 0x66);
    else if (isOver)
        box = box.brighter (0.3f);
    g.setColour (box);
    g.fillRoundedRectangle (x, y, w, h, 3.0f);

    // The blue fill of a ticked box needs no edge, so only the unticked one is outlined. The
    // half-pixel offsets keep the 1 pixel line inside the box.
    if (! ticked)
    {
        g.setColour (isEnabled && isOver ? focusBlue : edgeColour);
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);
        return;
    }

    // The tick sits in an inner area set a quarter of the box width in from the edges. For a box
    // 16 square at the origin that area is 8 square from (4, 4), and the stroke runs (4, 8), (6.8,
    // 10.8), (12, 5.2).
    const auto ix = x + w / 4.0f, iy = y + w / 4.0f, iw = w / 2.0f, ih = h - w / 2.0f;
    juce::Path mark;
    mark.startNewSubPath (ix, iy + ih / 2.0f);
    mark.lineTo (ix + 0.35f * iw, iy + 0.85f * ih);
    mark.lineTo (ix + iw, iy + 0.15f * ih);
    g.setColour (juce::Colours::white);
    g.strokePath (mark, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Asking the editor for the colour lets a colour set on one editor override the table.
void ZuLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
}

// A disabled editor gets no outline. A read-only editor keeps the thin plain one even with focus,
// so the thick blue frame marks an editor that can be typed into.
void ZuLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }
}

// Draws a triangle in place of a plus or minus sign: pointing down when open, right when closed.
// The background colour argument is ignored.
void ZuLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                              bool isOpen, bool isMouseOver)
{
    // The triangle fits a centred square of 70% of the shorter side, and q trims a quarter from
    // two opposite sides. A 20 by 20 area gives s = 14 and q = 3.5, so the open triangle is 14
    // wide and 7 high and the closed one 7 wide and 14 high.
    const auto s = 0.7f * std::min (area.getWidth(), area.getHeight());
    const auto ox = area.getCentreX() - s / 2.0f, oy = area.getCentreY() - s / 2.0f, q = s / 4.0f;
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (ox, oy + q, ox + s / 2.0f, oy + s - q, ox + s, oy + q);
    else
        triangle.addTriangle (ox + q, oy, ox + s - q, oy + s / 2.0f, ox + q, oy + s);
    g.setColour (isMouseOver ? textGrey : dimmedText);
    g.fillPath (triangle);
}

void ZuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colours::transparentBlack);
    const auto bounds = nonNegative (0.5f, 0.5f, (float) width - 1, (float) height - 1);
    // Three layers follow in a fixed order: a nearly opaque body, a faint white sheen that fades
    // out towards the bottom, and a translucent edge. The sheen and edge rely on the body beneath
    // them, so painting the body later would cover them.
    g.setColour (juce::Colour (0xf5191919));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x0affffff), bounds.getY(), juce::Colour (0x00ffffff), bounds.getBottom()));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (juce::Colour (0x28ffffff));
    g.drawRoundedRectangle (bounds, 8.0f, 1.0f);
}

// Paints one menu row. The variable box starts as the row and is cut down from both ends as the
// icon and submenu arrow claim their space; the text gets what remains. The last argument, a
// custom text colour, is ignored.
void ZuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour*)
{
    const auto x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    // A separator is a 1 pixel line, 12 pixels in from both sides. In a row 9 high, as
    // getIdealPopupMenuItemSize asks for, it covers y + 4 to y + 5.
    if (isSeparator)
    {
        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRect (x + 12.0f, y + h / 2.0f - 0.5f, w - 24.0f, 1.0f);
        return;
    }

    const juce::Rectangle<float> face (x + 5.0f, y + 1.5f, w - 10.0f, h - 3.0f);
    // The ticked wash goes down first, so the highlight gradient lies over it when a row is both.
    // Inactive rows get neither, even under the mouse.
    if (isTicked && isActive)
    {
        g.setColour (juce::Colour (0x18ffffff));
        g.fillRoundedRectangle (face, 4.0f);
    }
    auto textColour = isActive ? textGrey : juce::Colour (0xff505050);
    if (isHighlighted && isActive)
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x400078d4), face.getY(), juce::Colour (0x280060b0), face.getBottom()));
        g.fillRoundedRectangle (face, 4.0f);
        textColour = juce::Colours::white;
    }

    auto box = area.reduced (1);
    if (icon != nullptr)
    {
        // The icon stands in a 28 pixel column. In a row 200 wide and 28 high, box is 26 high, so
        // the icon area is 18 by 16 starting 6 pixels in. With onlyReduceInSize, smaller icons
        // keep their own size.
        const juce::Rectangle<float> iconArea (x + 6.0f, y + 6.0f, (float) std::min (box.getWidth(), 28) - 10.0f, (float) box.getHeight() - 10.0f);
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // Taking the column off box moves the text right. Rows without an icon skip this, so their
        // text starts further left.
        box.removeFromLeft (std::min (box.getWidth(), 28));
    }

    if (hasSubMenu)
    {
        // The arrow scales with the row. At height 28, b is 9.8, the strip taken from the right is
        // 17 wide, and the chevron is about 3.4 wide and 7.8 high.
        const auto b = 0.35f * h;
        const auto strip = box.removeFromRight (std::min (box.getWidth(), (int) (b + 8.0f)));
        const auto cx = (float) strip.getCentreX() - 0.15f * b, cy = (float) box.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (cx, cy - 0.4f * b);
        chevron.lineTo (cx + 0.35f * b, cy);
        chevron.lineTo (cx, cy + 0.4f * b);
        g.setColour (isHighlighted ? juce::Colours::white : juce::Colour (0xff808080));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // This padding comes after the icon and arrow have taken their parts, so it separates the text
    // from them as well as from the row's edges.
    box.removeFromRight (4);
    box.removeFromLeft (10);
    g.setColour (textColour);
    // Ticked rows use a heavier weight than the one getIdealPopupMenuItemSize measures with, so
    // ticked text can need slightly more width than was measured.
    g.setFont (isTicked ? ZuFonts::font (13.0f, 600) : getPopupMenuFont());
    g.drawFittedText (text, box, juce::Justification::centredLeft, 1);

    // The shortcut is right-aligned in the same box as the text, so a submenu arrow, already cut
    // off that box, pushes it left too.
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (ZuFonts::font (11.0f, 300));
        g.setColour (juce::Colour (0xff707070));
        g.drawText (shortcutKeyText, box, juce::Justification::centredRight, true);
    }
}

juce::Font ZuLookAndFeel::getPopupMenuFont()
{
    return ZuFonts::font (13.0f, 400);
}

// Reports the size that drawPopupMenuItem is laid out for; the standard height passed in is
// ignored. Text 81.2 wide gives 82 + 60 = 142. In a row with an icon, 44 of those 60 pixels go on
// the icon column (28), the text padding (14) and the 1 pixel trim on both sides (2).
void ZuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    idealHeight = 28;
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 60;
}

int ZuLookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

// Paints body, outline and arrow; the text belongs to the label placed by positionComboBoxText.
// The button rectangle JUCE passes is ignored, and the arrow is measured from the right edge
// instead.
void ZuLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    auto background = box.findColour (juce::ComboBox::backgroundColourId);
    g.setColour (isButtonDown ? background.darker (0.1f) : background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);

    // Passing false counts focus on the box itself only, not on a child such as its text label.
    g.setColour (box.findColour (box.hasKeyboardFocus (false) ? juce::ComboBox::focusedOutlineColourId
                                                              : juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (nonNegative (0.5f, 0.5f, (float) width - 1, (float) height - 1), 4.0f, 1.0f);

    const auto w = (float) width, h = (float) height;
    juce::Path arrow;
    // The arrow spans from 22 to 8 pixels short of the right edge: in a box 100 wide it runs 78,
    // 85, 92.
    arrow.startNewSubPath (w - 22.0f, h / 2.0f - 2.0f);
    arrow.lineTo (w - 15.0f, h / 2.0f + 3.0f);
    arrow.lineTo (w - 8.0f, h / 2.0f - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.3f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font ZuLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return ZuFonts::font (12.0f, 400);
}

void ZuLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends at 8 + width - 30, which is width - 22, exactly where drawComboBox starts the
    // arrow. Change the two together or the text can run under the arrow.
    label.setBounds (8, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font ZuLookAndFeel::getLabelFont (juce::Label&)
{
    return ZuFonts::font (12.0f, 400);
}

// Measures the trimmed text in the font that drawTabButton uses, then adds 20 pixels of room. Text
// 47.3 wide gives 48 + 20 = 68. The result is never below tabDepth, so a very short name still
// gets a tab at least as long as the bar is deep.
int ZuLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    juce::GlyphArrangement line;
    line.addLineOfText (ZuFonts::font (12.0f, 500), button.getButtonText().trim(), 0.0f, 0.0f);
    return std::max (tabDepth, (int) std::ceil (line.getBoundingBox (0, -1, true).getWidth()) + 20);
}

void ZuLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto front = button.isFrontTab();
    // The front tab is tested first, so it keeps its shade under the mouse; for the others press
    // wins over hover.
    g.setColour (front ? juce::Colour (0xff1f1f1f)
                       : isMouseDown ? juce::Colour (0xff252525)
                                     : isMouseOver ? edgeColour : juce::Colour (0xff181818));
    g.fillRect (area);

    const auto orientation = button.getTabbedButtonBar().getOrientation();
    g.setColour (focusBlue);
    // The 2 pixel strip marks the front tab on the edge that faces the content: the bottom of a
    // top tab, the top of a bottom tab. Side tabs get no strip.
    if (front && orientation == juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (area.withTop (area.getBottom() - 2));
    else if (front && orientation == juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (area.withHeight (2));

    // Text colours are looked up on the bar, not the button, so colours set on one bar apply to
    // its tabs.
    auto colour = ! button.isEnabled() ? juce::Colour (0xff606060)
                  : front ? button.getTabbedButtonBar().findColour (juce::TabbedButtonBar::frontTextColourId)
                          : button.getTabbedButtonBar().findColour (juce::TabbedButtonBar::tabTextColourId);
    if (button.isEnabled() && ! front && (isMouseOver || isMouseDown))
        colour = colour.brighter (0.3f);

    const auto font = ZuFonts::font (12.0f, 500);
    const auto text = button.getButtonText().trim();
    auto textArea = button.getTextArea().toFloat();
    g.setColour (colour);
    g.setFont (font);

    if (orientation == juce::TabbedButtonBar::TabsAtTop || orientation == juce::TabbedButtonBar::TabsAtBottom)
    {
        g.drawText (text, textArea, juce::Justification::centred, true);
        return;
    }

    // Side tabs read along the bar: anticlockwise on the left, clockwise on the right.
    const auto atLeft = orientation == juce::TabbedButtonBar::TabsAtLeft;
    const auto centre = textArea.getCentre();
    // Width and height are swapped because the text is laid out level and turned afterwards: a
    // text area 30 wide and 100 high becomes a line area of 100 by 30.
    const juce::Rectangle<float> upright (textArea.getHeight(), textArea.getWidth());
    // The rotation turns about the origin, so the line is laid out centred there and moved to the
    // tab only after turning. Moving first would swing the text away from its tab.
    const auto turn = juce::AffineTransform::rotation (atLeft ? -juce::MathConstants<float>::halfPi
                                                              : juce::MathConstants<float>::halfPi)
                          .translated (centre);
    juce::GlyphArrangement line;
    // One line at a minimum horizontal scale of 1, so the letters are not squeezed to fit.
    line.addFittedText (font, text, -upright.getWidth() / 2.0f, -upright.getHeight() / 2.0f, upright.getWidth(),
                        upright.getHeight(), juce::Justification::centred, 1, 1.0f);
    line.draw (g, turn);
}

// Draws a 1 pixel line along the side of the bar that touches the content. For tabs at the top of
// a bar 30 high that is row 29; for tabs on the left it is the last column.
void ZuLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    g.setColour (edgeColour);
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop: g.fillRect (0, h - 1, w, 1); break;
        case juce::TabbedButtonBar::TabsAtBottom: g.fillRect (0, 0, w, 1); break;
        case juce::TabbedButtonBar::TabsAtLeft: g.fillRect (w - 1, 0, 1, h); break;
        case juce::TabbedButtonBar::TabsAtRight: g.fillRect (0, 0, 1, h); break;
    }
}
