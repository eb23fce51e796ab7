/*
 * Paints the verdict row and the card that explains a verdict. While a measurement runs the row
 * shows only a notice; otherwise each verdict gets a cell with slot badge, grade dot and text, and
 * painting that cell also registers it as an explain target. The card is drawn from
 * openExplanation, which carries the same kind of data: value, grade, slot, problems and notes. A
 * negative slot stands for the comparison of both plug-ins, and grade 0 for not graded.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhFloatingCard.h"
#include "mainwindow/VhVerdictCardText.h"
#include "mainwindow/VhVerdictCells.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
const juce::Colour noGradeColour { 0xffaab7d6 };

juce::Colour verdictBadgeColour (int slot)
{
    return slot < 0 ? noGradeColour : slotColour (slot);
}

/** The slot colour moved 13 % of the way to white, for the badge's letters. */
juce::Colour towardsWhite (juce::Colour c)
{
    // Shrinks the distance to 255: a channel of 100 becomes 255 - 155 x 0.8696 = 120, 0 becomes 33
    // and 255 stays.
    const auto lift = [] (juce::uint8 channel) { return (juce::uint8) juce::roundToInt (255.0 - (255.0 - channel) * 0.86956525); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

void drawSlotBadge (juce::Graphics& g, Rectangle<float> cellInside, int slot)
{
    const auto wide = slot < 0;
    // The comparison badge is wider to hold three characters. Both sizes are capped by the cell,
    // so a narrow cell never gets a badge that sticks out.
    const auto width = std::min (wide ? 34.0f : 22.0f, cellInside.getWidth());
    const auto height = std::min (18.0f, cellInside.getHeight());
    const Rectangle<float> badge { cellInside.getX(), cellInside.getCentreY() - height / 2.0f, width, height };
    const auto colour = verdictBadgeColour (slot);
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (badge, 5);
    g.setColour (colour.withAlpha ((juce::uint8) 0xcc));
    // Half a pixel inward keeps the one pixel stroke within the filled shape.
    g.drawRoundedRectangle (badge.reduced (0.5f), 5, 1);
    g.setColour (towardsWhite (colour));
    g.setFont (ZuFonts::font (12, 700));
    g.drawText (wide ? juce::String ("A-B") : slotLetter (slot), badge, Justification::centred, false);
}

void drawMeasuringBox (juce::Graphics& g, Rectangle<float> box)
{
    g.setColour (ZuColours::teal.withAlpha (0.08f));
    g.fillRoundedRectangle (box, 6);
    g.setColour (ZuColours::teal.withAlpha (0.4f));
    g.drawRoundedRectangle (box.reduced (0.5f), 6, 1);
    g.setColour (ZuColours::teal);
    g.setFont (ZuFonts::font (12, 700));
    ZuHouseTheme::drawTrackedText (g, "MEASURING...", box, Justification::centred, 1.6f);
}

juce::TextLayout layoutBlock (const juce::String& text, juce::Font font, juce::Colour colour, float width)
{
    juce::AttributedString block;
    block.setLineSpacing (2.5f);
    block.append (text, font, colour);
    juce::TextLayout layout;
    layout.createLayout (block, width);
    return layout;
}

float firstLineHeight (const juce::TextLayout& layout)
{
    // An empty text has no line to measure, so a nominal 1.2 x 13.5 = 16.2 keeps the dot's
    // position defined.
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
    // The grade is also the index into words, so the two must stay in step. Grade 0 is listed only
    // for an ungraded card.
    for (int grade = ungraded ? 0 : 1; grade <= 4; ++grade)
    {
        g.setColour (grade == 0 ? noGradeColour : ZuHouseTheme::gradeColour (grade));
        g.fillEllipse (x, footer.getCentreY() - 3.0f, 6, 6);
        const juce::String word = words[grade];
        const auto width = font.getStringWidthFloat (word);
        g.setColour (ZuColours::dim);
        g.drawText (word, Rectangle<float> (x + 11, footer.getY(), width + 2, footer.getHeight()), Justification::centredLeft, false);
        // Text starts 11 after the dot's left edge and 14 separates the entries: a word 40 wide
        // puts the next dot 65 further right.
        x += 11 + width + 14;
    }
    g.setColour (ZuColours::dim);
    g.drawText ("ESC to close", footer.withLeft (x), Justification::centredRight, false);
}
} // namespace

void VhMainComponent::paintVerdictBox (juce::Graphics& g)
{
    if (measurementRunning())
    {
        drawMeasuringBox (g, verdictRow);
        return;
    }
    std::vector<VhSlotVerdict> verdicts;
    paintVerdictCells (g, collectVerdicts (verdicts));
}

void VhMainComponent::paintVerdictCells (juce::Graphics& g, const std::vector<VhSlotVerdict>& verdicts)
{
    if (verdicts.empty())
        return;

    const auto badgeRoom = liveOn && liveEngine->isActive();
    // One area per verdict is expected, as cells are read by the verdict's index.
    const auto cells = verdictCellAreas (verdictRow, (int) verdicts.size(), badgeRoom);
    for (size_t i = 0; i < verdicts.size(); ++i)
    {
        const auto& entry = verdicts[i];
        // While live is on, the hold decides which verdict shows. Use this copy below, not
        // entry.verdict, so that dot, text and explanation agree.
        const auto verdict = liveOn ? liveGradeHold.verdictToShow (entry.slot, entry.verdict) : entry.verdict;
        const auto cell = cells[i];
        const auto grade = verdict.grade;

        VhExplainTarget target;
        target.area = cell;
        target.title = "VERDICT";
        // The target keeps the detail even when the cell has no room to show it.
        target.value = verdict.headline + (verdict.detail.isNotEmpty() ? headlineSeparator + verdict.detail : juce::String());
        target.grade = verdict.grade;
        target.slot = entry.slot;
        target.problems = verdict.problems;
        target.notes = verdict.notes;
        explainTargets.push_back (target);

        ZuHouseTheme::drawSunkenButton (g, cell, 6);
        if (isHoverInside (cell))
        {
            g.setColour (ZuColours::text.withAlpha (0.06f));
            g.fillRoundedRectangle (cell.reduced (1), 6);
            g.setColour (ZuColours::text.withAlpha ((juce::uint8) 0x38));
            g.drawRoundedRectangle (cell.reduced (0.5f), 6, 1);
        }

        auto inside = cell.reduced (10, 0);
        drawSlotBadge (g, inside, entry.slot);
        // Repeats the badge widths of drawSlotBadge() plus a gap of 10, so 32 for a slot and 44
        // for the comparison. The minimum keeps a narrow cell from going negative.
        inside.removeFromLeft (std::min ((entry.slot < 0 ? 34.0f : 22.0f) + 10.0f, inside.getWidth()));
        g.setColour (ZuHouseTheme::gradeColour (grade));
        g.fillEllipse (inside.getX(), inside.getCentreY() - 4.0f, 8, 8);
        inside.removeFromLeft (std::min (16.0f, inside.getWidth()));

        auto text = verdict.headline;
        // Cells that share the row show the headline alone; the detail is then found in the card.
        if (verdict.detail.isNotEmpty() && verdicts.size() == 1)
            text << headlineSeparator << verdict.detail;
        g.setColour (ZuColours::text);
        g.setFont (ZuFonts::font (13.5f, 700));
        // One line at a scale of 1.0 means that long text is cut short rather than squeezed.
        g.drawFittedText (text, inside.withTrimmedRight (std::min (4.0f, inside.getWidth())).toNearestInt(),
                          Justification::centredLeft, 1, 1.0f);
    }
}

void VhMainComponent::paintVerdictCard (juce::Graphics& g)
{
    const auto& open = openExplanation;
    const auto card = verdictCardText (open.value, open.detail, open.problems, open.notes);
    const auto hasProblems = ! open.problems.isEmpty();
    const auto gradeColour = open.grade == 0 ? noGradeColour : ZuHouseTheme::gradeColour (open.grade);

    std::vector<juce::TextLayout> first, second;
    // Blocks are laid out before anything is drawn, because the card's height depends on them.
    // Their width of 512 is the inner 528 less the 16 indent for the dot.
    for (const auto& item : card.firstGroup)
        first.push_back (hasProblems ? layoutBlock (item, ZuFonts::font (13.5f, 600), ZuColours::text, 512)
                                     : layoutBlock (item, ZuFonts::font (13.5f, 700), gradeColour, 512));
    for (const auto& item : card.secondGroup)
        second.push_back (layoutBlock (item, ZuFonts::font (13.5f, 500), noGradeColour, 512));

    // Fixed parts take 96, each block its height plus 7, and a second group 30 more for its gap of
    // 8 and heading of 22. One 17 high block in each group gives 96 + 24 + 30 + 24 = 174.
    auto height = 96.0f;
    for (const auto& block : first)
        height += block.getHeight() + 7.0f;
    if (! second.empty())
    {
        height += 30.0f;
        for (const auto& block : second)
            height += block.getHeight() + 7.0f;
    }
    // The card stays 16 short of the window's height, and the clip region below cuts off blocks
    // that no longer fit. The height must be final before the origin is worked out from it.
    height = std::min (height, (float) getHeight() - 16.0f);

    const auto origin = floatingCardOrigin (open.area, 560, height, (float) getWidth(), (float) getHeight());
    const Rectangle<float> box { origin.x, origin.y, 560, height };
    juce::Path outline;
    outline.addRoundedRectangle (box, 10);
    ZuHouseTheme::drawShadowedPath (g, outline);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    auto inner = Rectangle<float> (box.getX() + 16, box.getY() + 16, 528, height - 32);
    // Taken from the bottom first, so the legend keeps its place however long the text is.
    const auto footer = inner.removeFromBottom (18);

    auto title = inner.removeFromTop (26);
    g.setColour (hasProblems ? gradeColour : ZuColours::text);
    g.setFont (ZuFonts::font (16, 700));
    // Stops 24 short of the inner width, which leaves the right end free for the slot letter.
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
            // The smaller dot is shifted by 1.5, so its centre lies 4 from the edge, in line with
            // the larger dots above.
            g.fillEllipse (inner.getX() + 1.5f, y + firstLineHeight (block) / 2.0f - 2.5f, 5, 5);
            block.draw (g, { inner.getX() + 16, y, 512, block.getHeight() });
            y += block.getHeight() + 7.0f;
        }
    }

    drawGradeLegend (g, footer, open.grade == 0);
}
