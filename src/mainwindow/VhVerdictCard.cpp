/*
 * Draws the pop-up that explains one verdict: a title row, the problems or the headline, what else
 * was measured, and a legend of the grades. verdictCardText sorts the words, layoutBlock wraps
 * them so the card's height is known, and only then are place, shadow and contents worked out. The
 * height sum and the drawing walk use the same distances, so a change to one has to be made in the
 * other.
 */
#include "mainwindow/VhVerdictCard.h"

#include "mainwindow/VhFloatingCard.h"
#include "mainwindow/VhVerdictCardText.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

namespace
{

// Wraps one item to the given width; the same layout is first measured for the card's height and
// later drawn.
juce::TextLayout layoutBlock (const juce::String& text, juce::Font font, juce::Colour colour, float width)
{
    juce::AttributedString block;
    block.setLineSpacing (2.5f);
    block.append (text, font, colour);
    juce::TextLayout layout;
    layout.createLayout (block, width);
    return layout;
}

// The height a bullet dot is centred on, so the dot sits beside the first line of a wrapped item
// and not halfway down its block. A layout without lines falls back to 16.2.
float firstLineHeight (const juce::TextLayout& layout)
{
    if (layout.getNumLines() == 0)
        return 1.2f * 13.5f;
    const auto& line = layout.getLine (0);
    return line.ascent + line.descent;
}

/** The grades' colours and words; an ungraded card's own dot colour is explained too. */
void drawGradeLegend (juce::Graphics& g, Rectangle<float> footer, bool ungraded)
{
    static const char* const words[] = { "not graded", "clean", "coloured, fine", "second look", "a real problem" };
    const auto font = ZuFonts::font (12, 500);
    g.setFont (font);
    auto x = footer.getX();
    // Starting at 1 leaves "not graded" out of a graded card's legend; grade indexes the words and
    // picks the colour.
    for (int grade = ungraded ? 0 : 1; grade <= 4; ++grade)
    {
        g.setColour (grade == 0 ? vhNoGradeColour : ZuHouseTheme::gradeColour (grade));
        g.fillEllipse (x, footer.getCentreY() - 3.0f, 6, 6);
        const juce::String word = words[grade];
        const auto width = font.getStringWidthFloat (word);
        g.setColour (ZuColours::dim);
        g.drawText (word, Rectangle<float> (x + 11, footer.getY(), width + 2, footer.getHeight()), Justification::centredLeft, false);
        // 11 is the dot's 6 plus a gap of 5, 14 the space before the next dot. The final x is
        // where the closing hint's area begins.
        x += 11 + width + 14;
    }
    g.setColour (ZuColours::dim);
    g.drawText ("ESC to close", footer.withLeft (x), Justification::centredRight, false);
}
} // namespace

void drawVerdictCard (juce::Graphics& g, const VhExplainTarget& open, float areaWidth, float areaHeight)
{
    const auto card = verdictCardText (open.value, open.detail, open.problems, open.notes);
    const auto hasProblems = ! open.problems.isEmpty();
    const auto gradeColour = open.grade == 0 ? vhNoGradeColour : ZuHouseTheme::gradeColour (open.grade);

    std::vector<juce::TextLayout> first, second;
    // With problems only the dots carry the grade colour and the text stays neutral; a lone
    // headline takes the colour itself.
    for (const auto& item : card.firstGroup)
        first.push_back (hasProblems ? layoutBlock (item, ZuFonts::font (13.5f, 600), ZuColours::text, 512)
                                     : layoutBlock (item, ZuFonts::font (13.5f, 700), gradeColour, 512));
    for (const auto& item : card.secondGroup)
        second.push_back (layoutBlock (item, ZuFonts::font (13.5f, 500), vhNoGradeColour, 512));

    // 96 is 32 of padding, 18 of footer, 26 of title, a gap of 6 and 14 to spare. Two blocks of 20
    // make it 96 + 2 * 27 = 150.
    auto height = 96.0f;
    for (const auto& block : first)
        height += block.getHeight() + 7.0f;
    if (! second.empty())
    {
        // The 8 of space and the 22 high heading drawn further down.
        height += 30.0f;
        for (const auto& block : second)
            height += block.getHeight() + 7.0f;
    }
    height = std::min (height, areaHeight - 16.0f);

    const auto origin = floatingCardOrigin (open.area, 560, height, areaWidth, areaHeight);
    const Rectangle<float> box { origin.x, origin.y, 560, height };
    juce::Path outline;
    outline.addRoundedRectangle (box, 10);
    ZuHouseTheme::drawShadowedPath (g, outline);

    // Clipping starts after the shadow, which reaches past the box. It is needed because the
    // capped height can be less than the blocks take up.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    auto inner = Rectangle<float> (box.getX() + 16, box.getY() + 16, 528, height - 32);
    const auto footer = inner.removeFromBottom (18);

    auto title = inner.removeFromTop (26);
    g.setColour (hasProblems ? gradeColour : ZuColours::text);
    g.setFont (ZuFonts::font (16, 700));
    // 504 of the row's 528 keeps 24 free at the right for the slot letter.
    g.drawText (card.title, title.withWidth (504), Justification::centredLeft, true);
    if (open.slot >= 0)
    {
        g.setColour (slotColour (open.slot));
        g.setFont (ZuFonts::font (13, 700));
        g.drawText (slotLetter (open.slot), title, Justification::centredRight, false);
    }
    inner.removeFromTop (6);

    auto y = inner.getY();
    for (const auto& block : first)
    {
        g.setColour (gradeColour);
        g.fillEllipse (inner.getX(), y + firstLineHeight (block) / 2.0f - 4.0f, 8, 8);
        block.draw (g, { inner.getX() + 16, y, 512, block.getHeight() });
        y += block.getHeight() + 7.0f;
    }

    if (! second.empty())
    {
        y += 8.0f;
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, "ALSO MEASURED", { inner.getX(), y, 528, 22 }, Justification::centredLeft, 1.2f);
        y += 22.0f;
        for (const auto& block : second)
        {
            g.setColour (ZuColours::dim);
            g.fillEllipse (inner.getX() + 1.5f, y + firstLineHeight (block) / 2.0f - 2.5f, 5, 5);
            block.draw (g, { inner.getX() + 16, y, 512, block.getHeight() });
            y += block.getHeight() + 7.0f;
        }
    }

    drawGradeLegend (g, footer, open.grade == 0);
}
