/*
 * Shows the verdicts as a row of cells, or a single "MEASURING..." box while a measurement runs.
 * New content triggers a layout, which computes the cells and the explanation targets lying on
 * them; painting then reuses the same cells, so both must follow the order of content.verdicts.
 * Within a cell, each part cuts its room off the remaining rectangle: badge, grade dot, note at
 * the right, then the headline in what is left.
 */
#include "mainwindow/VhVerdictBoxView.h"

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

// A slot below 0 stands for the comparison of A and B, which has no slot colour of its own.
juce::Colour verdictBadgeColour (int slot)
{
    return slot < 0 ? vhNoGradeColour : slotColour (slot);
}

/** The slot colour moved 13 % of the way to white, for the badge's letters. */
juce::Colour towardsWhite (juce::Colour c)
{
    // Shrinks the distance to 255: a channel of 0 becomes 33, 100 becomes 120, and 255 stays.
    // Alpha is passed on unchanged.
    const auto lift = [] (juce::uint8 channel) { return (juce::uint8) juce::roundToInt (255.0 - (255.0 - channel) * 0.86956525); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

void drawSlotBadge (juce::Graphics& g, Rectangle<float> cellInside, int slot)
{
    const auto wide = slot < 0;
    // The wide badge holds "A-B", the narrow one a single letter. paintContent steps past the
    // badge with the same two widths, so they have to change together.
    const auto width = std::min (wide ? 34.0f : 22.0f, cellInside.getWidth());
    const auto height = std::min (18.0f, cellInside.getHeight());
    const Rectangle<float> badge { cellInside.getX(), cellInside.getCentreY() - height / 2.0f, width, height };
    const auto colour = verdictBadgeColour (slot);
    // The cast selects the overload that takes alpha as 0 to 255; 0x33 is 20 % and 0xcc below is
    // 80 %.
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (badge, 5);
    g.setColour (colour.withAlpha ((juce::uint8) 0xcc));
    // Half a pixel inwards keeps the one-pixel outline inside the badge.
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

/** The conditions and the changed settings of a verdict's result, as one phrase. */
juce::String measuredAtNote (const VhSlotVerdict& entry)
{
    juce::StringArray parts { entry.conditions, entry.settingsChanged };
    // Without this, a missing part would leave a stray comma, and a result with neither part would
    // not give the empty note that callers test for.
    parts.removeEmptyStrings();
    return parts.joinIntoString (", ");
}

/** Draws the note at the right of a verdict cell, in the warning colour when the settings changed
    since, and returns the room left for the headline. */
Rectangle<float> drawMeasuredAtNote (juce::Graphics& g, Rectangle<float> inside, const VhSlotVerdict& entry)
{
    const auto note = measuredAtNote (entry);
    if (note.isEmpty())
        return inside;
    const auto font = ZuFonts::font (12, 600);
    // The note takes at most half the room, so the headline keeps the rest: with 232 left, a note
    // 180 wide gets 116 and is squeezed or shortened to fit.
    const auto width = std::min (font.getStringWidthFloat (note) + 4.0f, inside.getWidth() * 0.5f);
    g.setFont (font);
    g.setColour (entry.settingsChanged.isNotEmpty() ? ZuHouseTheme::gradeColour (vhgrade::warn) : ZuColours::dim);
    g.drawFittedText (note, inside.removeFromRight (width).toNearestInt(), Justification::centredRight, 1, 0.9f);
    inside.removeFromRight (std::min (12.0f, inside.getWidth()));
    return inside;
}
} // namespace

VhVerdictBoxView::VhVerdictBoxView() : VhReadoutSurface (componentId) {}

void VhVerdictBoxView::setContent (VhVerdictBoxContent contentToShow)
{
    // Stored before the layout, which reads the measuring flag and the verdicts from it.
    content = std::move (contentToShow);
    relayout();
}

std::vector<VhExplainTarget> VhVerdictBoxView::layOutReadouts (Rectangle<float> areaInParent)
{
    std::vector<VhExplainTarget> targets;
    // Cleared before the early return, so no cells of earlier content remain while measuring or
    // without verdicts.
    cells.clear();
    if (content.measuring || content.verdicts.empty())
        return targets;

    // The loop below takes one area per verdict by index, so this must return at least that many.
    cells = verdictCellAreas (areaInParent, (int) content.verdicts.size(), content.liveBadgeShown);
    for (size_t i = 0; i < content.verdicts.size(); ++i)
    {
        const auto& entry = content.verdicts[i];
        const auto& verdict = entry.verdict;
        VhExplainTarget target;
        target.area = cells[i];
        target.title = "VERDICT";
        // The detail goes in here even when several verdicts share the row and the painted cells
        // leave it out.
        target.value = verdict.headline + (verdict.detail.isNotEmpty() ? headlineSeparator + verdict.detail : juce::String());
        if (const auto note = measuredAtNote (entry); note.isNotEmpty())
            target.value << " (" << note << ")";
        target.grade = verdict.grade;
        target.slot = entry.slot;
        target.problems = verdict.problems;
        target.notes = verdict.notes;
        targets.push_back (target);
    }
    return targets;
}

void VhVerdictBoxView::paintContent (juce::Graphics& g)
{
    if (content.measuring)
    {
        drawMeasuringBox (g, getArea());
        return;
    }

    const auto& verdicts = content.verdicts;
    for (size_t i = 0; i < verdicts.size() && i < cells.size(); ++i)
    {
        const auto& entry = verdicts[i];
        // Live grades pass through liveGradeHold, kept apart by slot, so the verdict painted can
        // differ from the one in content.
        const auto verdict = content.liveGrades ? liveGradeHold.verdictToShow (entry.slot, entry.verdict) : entry.verdict;
        const auto cell = cells[i];
        const auto grade = verdict.grade;

        ZuHouseTheme::drawSunkenButton (g, cell, 6);
        if (pointerIn (cell))
        {
            g.setColour (ZuColours::text.withAlpha (0.06f));
            g.fillRoundedRectangle (cell.reduced (1), 6);
            g.setColour (ZuColours::text.withAlpha ((juce::uint8) 0x38));
            g.drawRoundedRectangle (cell.reduced (0.5f), 6, 1);
        }

        auto inside = cell.reduced (10, 0);
        drawSlotBadge (g, inside, entry.slot);
        // A cell 300 wide leaves 280 inside; the badge of slot A and its gap take 32, the dot and
        // its gap 16, so 232 remain. The minimums keep a narrow cell from going below zero width.
        inside.removeFromLeft (std::min ((entry.slot < 0 ? 34.0f : 22.0f) + 10.0f, inside.getWidth()));
        g.setColour (ZuHouseTheme::gradeColour (grade));
        g.fillEllipse (inside.getX(), inside.getCentreY() - 4.0f, 8, 8);
        inside.removeFromLeft (std::min (16.0f, inside.getWidth()));

        auto text = verdict.headline;
        // Only a verdict that has the row to itself has room for its detail.
        if (verdict.detail.isNotEmpty() && verdicts.size() == 1)
            text << headlineSeparator << verdict.detail;
        // The note goes first because it decides how much width the headline gets.
        inside = drawMeasuredAtNote (g, inside, entry);
        g.setColour (ZuColours::text);
        g.setFont (ZuFonts::font (13.5f, 700));
        // A minimum scale of 1 means the headline is never squeezed; if too long, it is cut short
        // with an ellipsis.
        g.drawFittedText (text, inside.withTrimmedRight (std::min (4.0f, inside.getWidth())).toNearestInt(),
                          Justification::centredLeft, 1, 1.0f);
    }
}
