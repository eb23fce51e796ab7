/*
 * Lays out and paints the head-to-head page from one content value. setContent stores that value
 * and asks for a new layout; layOut cuts the frame into rectangles, keeps them as members and
 * pairs the clickable ones with action codes. The paint methods then draw into those same
 * rectangles, so what is seen and what is clicked stay aligned. The layout depends on the content
 * (number of rows, a reason line, a usable spectrum), which is why new content has to pass through
 * setContent and not be painted over an old layout.
 */
#include "mainwindow/VhShootoutPage.h"

#include "tabs/VhPageActionCodes.h"
#include "mainwindow/VhTrackedText.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhSilentOutput.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhRenderVerdict.h"

#include <cmath>
#include <limits>

using juce::Justification;
using juce::Rectangle;

namespace
{
const juce::Colour running { 0xff4cc4ad }, wash { 0xffffffff };

void drawText (juce::Graphics& g, const juce::String& text, Rectangle<float> area, float size, int weight,
               juce::Colour colour, Justification justification, bool ellipsis = false)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (size, weight));
    g.drawText (text, area, justification, ellipsis);
}

/** A button taken from the left of the row, which shrinks by its width and the gap after it. */
Rectangle<float> takeButton (Rectangle<float>& row, float width)
{
    // Clamped to what is left of the row. With 400 px, the two 190 px buttons and their 8 px gaps
    // use 396, so the third button gets 4 px instead of running out of the frame.
    const auto button = row.removeFromLeft (std::min (width, row.getWidth()));
    row.removeFromLeft (std::min (8.0f, row.getWidth()));
    return button;
}

// Tells whether the residual can be drawn as a curve: at least five points, and one level per
// frequency. paintResidualCard walks the frequencies and reads the levels with the same index, so
// unequal lengths would read past the end.
bool showsSpectrum (const VhNullResult& ab)
{
    return ab.spectrumHz.size() >= 5 && ab.spectrumResidualDb.size() == ab.spectrumHz.size();
}
} // namespace

VhShootoutPage::VhShootoutPage() : VhActionPage (componentId) {}

void VhShootoutPage::setContent (VhShootoutContent contentToShow)
{
    // Stored before relayout, because layOut sizes the box, the table and the card from it.
    content = std::move (contentToShow);
    relayout();
}

// Cuts the frame from the outside in: title at the top, buttons at the bottom, then box, table and
// card from what remains between them. Heights are clamped to the space left, so a small window
// yields flat or empty rectangles, not negative ones.
std::vector<Rectangle<float>> VhShootoutPage::layOut (Rectangle<float> frame)
{
    Rectangle<float> rest { frame.getX() + 18.0f, frame.getY() + 12.0f, std::max (0.0f, frame.getWidth() - 36.0f),
                            std::max (0.0f, frame.getHeight() - 24.0f) };
    title = rest.removeFromTop (std::min (24.0f, rest.getHeight()));
    rest.removeFromTop (std::min (6.0f, rest.getHeight()));

    // Taken from the bottom before the box and table, so the buttons keep their place when the
    // rows run out of room. Of the 40 px, 8 are the gap above, which leaves buttons 32 px high.
    auto buttonRow = rest.removeFromBottom (std::min (40.0f, rest.getHeight()));
    buttonRow = buttonRow.withTrimmedTop (std::min (8.0f, buttonRow.getHeight()));
    buttons[0] = takeButton (buttonRow, 190);
    buttons[1] = takeButton (buttonRow, 190);
    buttons[2] = takeButton (buttonRow, 150);

    const auto kind = content.ab.has_value() ? differenceKind (*content.ab) : juce::String();
    // The extra 20 px hold the "Why:" line, which paintDifferenceBox draws when there is a kind of
    // difference to name.
    box = rest.removeFromTop (std::min (kind.isNotEmpty() ? 84.0f : 64.0f, rest.getHeight()));

    rest.removeFromTop (std::min (8.0f, rest.getHeight()));
    // The 48 px are 12 of padding above, 20 of header, 4 of gap and 12 of padding below. Five rows
    // give 5 * 30 + 48 = 198 px. An empty table still gets one row's height for its message.
    table = rest.removeFromTop (std::min ((float) std::max<size_t> (content.rows.size(), 1) * 30.0f + 48.0f, rest.getHeight()));
    // paintTable repeats this inset and the header and gap heights. A change to one has to be made
    // in the other, or the header no longer sits above the rows.
    auto tableInner = table.withTrimmedLeft (20).withTrimmedRight (20).withTrimmedTop (12).withHeight (std::max (0.0f, table.getHeight() - 24.0f));
    tableInner.removeFromTop (std::min (20.0f, tableInner.getHeight()));
    tableInner.removeFromTop (std::min (4.0f, tableInner.getHeight()));
    lines.clear();
    for (size_t i = 0; i < content.rows.size(); ++i)
        lines.push_back (tableInner.removeFromTop (std::min (30.0f, tableInner.getHeight())));

    // What differs, by frequency.
    card = {};
    // The card takes all that is left under the table, less a 10 px gap, and is dropped when 120
    // px or less remain. A non-empty card therefore implies that content.ab holds a result with a
    // drawable spectrum.
    if (content.ab.has_value() && showsSpectrum (*content.ab) && rest.getHeight() > 120.0f)
        card = rest.withTrimmedTop (10.0f);
    // A card without area is reset to the empty rectangle, so the later isEmpty tests decide both
    // its click element and its painting.
    if (card.getWidth() <= 0.0f || card.getHeight() <= 0.0f)
        card = {};

    // Pairs each rectangle with the code it reports. The box and the card share content.abAction,
    // so both lead to the same place.
    elements = { { buttons[0], VhPageAction::of (VhPageCommand::listen).toCode() },
                 { buttons[1], VhPageAction::of (VhPageCommand::saveScoreboard).toCode() },
                 { buttons[2], VhPageAction::of (VhPageCommand::backToOverview).toCode() },
                 { box, content.abAction } };
    // lines was filled from content.rows just above, so the same index is valid in both.
    for (size_t i = 0; i < lines.size(); ++i)
        elements.push_back ({ lines[i], VhPageAction::selecting (content.rows[i].tab).toCode() });
    if (! card.isEmpty())
        elements.push_back ({ card, content.abAction });

    return elementBoxes();
}

void VhShootoutPage::paintButton (juce::Graphics& g, Rectangle<float> button, const juce::String& label, bool lit) const
{
    // Hover and lit go to the pill as separate amounts, so a lit button still shows the pointer;
    // either one is enough to brighten the label.
    const bool hovered = pointerIn (button);
    ZuHouseTheme::drawTogglePill (g, button, 5.0f, lit ? 1.0f : 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
    drawTracked (g, label, button, 12, 700, 1.2f, lit || hovered ? ZuColours::text : ZuColours::textMuted,
                 Justification::centred);
}

void VhShootoutPage::paintContent (juce::Graphics& g)
{
    const bool jobRuns = content.jobRuns;
    drawTracked (g, jobRuns ? "MEASURING THE SHOOTOUT..." : "SHOOTOUT", title, 12, 700, 1.6f,
                 jobRuns ? running : ZuColours::textMuted, Justification::centredLeft);
    // Shares the title's rectangle with the heading: one is set from the left, the other from the
    // right.
    drawText (g, "click a row for the full analyzer  -  ESC returns to the overview", title, 12, 500, ZuColours::dim,
              Justification::centredRight);

    const bool playing = content.playing;
    paintButton (g, buttons[0], playing ? "LISTENING - SPACE STOPS" : "LISTEN  A / B / NULL", playing);
    paintButton (g, buttons[1], "SAVE SCOREBOARD PNG", false);
    paintButton (g, buttons[2], "BACK TO OVERVIEW", false);

    paintDifferenceBox (g);
    paintTable (g);
    // Dereferencing ab needs no further test here, since layOut leaves the card empty without a
    // result.
    if (! card.isEmpty())
        paintResidualCard (g, *content.ab);
}

// Draws the verdict on the null between A and B: a dot in the grade's colour, the headline, the
// reason if there is one, and the null figure at the right. Without a result it shows one line,
// which depends on whether a job is running.
void VhShootoutPage::paintDifferenceBox (juce::Graphics& g) const
{
    const auto jobRuns = content.jobRuns;
    const auto kind = content.ab.has_value() ? differenceKind (*content.ab) : juce::String();
    ZuHouseTheme::drawSunkenButton (g, box, 6.0f);
    ZuHouseTheme::drawHoverWash (g, box.reduced (1.0f), pointerIn (box) ? 1.0f : 0.0f, 6.0f);
    auto inner = box.reduced (20.0f, 10.0f);
    if (content.ab.has_value())
    {
        const auto& ab = *content.ab;
        const auto verdict = compareVerdict (ab);
        g.setColour (ZuHouseTheme::gradeColour (verdict.grade));
        // Drawn while inner still has its full width; the 24 px trimmed from the text column
        // further down are this 14 px dot and a 10 px gap.
        g.fillEllipse (inner.getX(), inner.getY() + inner.getHeight() / 2.0f - 7.0f, 14.0f, 14.0f);
        // The figure's column is cut off first, so a long headline wraps or shrinks in the
        // remaining width and does not run under the number.
        auto valueColumn = inner.removeFromRight (std::min (170.0f, inner.getWidth()));
        drawText (g, nullFigureText (ab, true), valueColumn.withHeight (std::max (0.0f, inner.getHeight() - 16.0f)),
                  22, 400, ZuColours::highlight, Justification::topRight);
        drawTracked (g, ab.hasBandNull() ? "NULL 20 Hz - 20 kHz" : "NULL FULL BAND",
                     valueColumn.withTrimmedTop (28.0f), 12, 700, 1.2f, ZuColours::dim, Justification::centredRight);
        auto textColumn = inner.withTrimmedLeft (24.0f);
        if (kind.isNotEmpty())
        {
            // The reason takes its 20 px from the bottom of the column before the headline is
            // fitted, which then has the rest for up to two lines.
            g.setColour (ZuColours::textMuted);
            g.setFont (ZuFonts::font (12, 500));
            g.drawFittedText ("Why: " + kind, textColumn.removeFromBottom (std::min (20.0f, textColumn.getHeight())).toNearestInt(),
                              Justification::centredLeft, 1, 0.9f);
        }
        g.setColour (ZuColours::text);
        g.setFont (ZuFonts::font (15.5f, 700));
        g.drawFittedText (verdict.headline, textColumn.toNearestInt(), Justification::centredLeft, 2, 1.0f);
    }
    else
    {
        drawText (g, jobRuns ? "measuring..." : "no comparison yet - hit RE-RUN", inner, 13, 600,
                  jobRuns ? running : ZuColours::textMuted, Justification::centredLeft);
    }
}

// Draws the header from its own copy of the layout arithmetic, but the rows into the rectangles
// layOut stored, as those are also the click areas.
void VhShootoutPage::paintTable (juce::Graphics& g) const
{
    const auto jobRuns = content.jobRuns;
    const auto& rows = content.rows;
    const auto& names = content.names;
    ZuHouseTheme::drawSunkenButton (g, table, 6.0f);
    auto tableInner = table.withTrimmedLeft (20).withTrimmedRight (20).withTrimmedTop (12).withHeight (std::max (0.0f, table.getHeight() - 24.0f));
    const auto innerWidth = tableInner.getWidth();
    const auto labelWidth = std::min (120.0f, innerWidth);
    // Each slot gets 30 % of the width beside the label, up to 200 px, and the verdict gets the
    // rest. With 600 px inside, a slot is (600 - 120) * 0.3 = 144 px wide and the verdict has 600
    // - 120 - 288 = 192. Under 120 px the result is negative, hence the clamps to zero where it is
    // used.
    const auto slotWidth = std::min (200.0f, (innerWidth - 120.0f) * 0.3f);
    auto header = tableInner.removeFromTop (std::min (20.0f, tableInner.getHeight()));
    header.removeFromLeft (labelWidth);
    for (int i = 0; i < 2; ++i)
    {
        auto column = header.removeFromLeft (std::max (0.0f, std::min (slotWidth, header.getWidth())));
        const auto colour = slotColour (i);
        drawText (g, i == 0 ? "A" : "B", column.removeFromLeft (std::min (16.0f, column.getWidth())), 12, 700, colour,
                  Justification::centredLeft);
        drawText (g, names[(size_t) i], column.withTrimmedRight (std::min (8.0f, column.getWidth())), 13, 600, colour,
                  Justification::centredLeft, true);
    }
    tableInner.removeFromTop (std::min (4.0f, tableInner.getHeight()));
    if (rows.empty())
    {
        drawText (g, jobRuns ? "measuring both plugins..." : "hit RE-RUN to measure both plugins head to head", tableInner,
                  13, 600, jobRuns ? running : ZuColours::textMuted, Justification::centred);
    }
    // Bounded by both sizes, since lines dates from the last layout.
    for (size_t i = 0; i < rows.size() && i < lines.size(); ++i)
    {
        const auto& row = rows[i];
        auto line = lines[i];
        // Tested on the whole line, before the columns are cut from it, so that the row lights up
        // wherever the pointer is in it.
        const bool hovered = pointerIn (line);
        if (hovered)
        {
            g.setColour (wash.withAlpha ((juce::uint8) 15));
            g.fillRoundedRectangle (line.expanded (8.0f, 0.0f).reduced (0.0f, 1.0f), 5.0f);
        }
        // Separators go between rows, so the last one has none.
        if (i + 1 < rows.size())
        {
            g.setColour (ZuColours::outlineDark.withAlpha ((juce::uint8) 230));
            g.fillRect (Rectangle<float> (line.getX(), line.getBottom() - 0.5f, line.getWidth(), 1.0f));
        }
        drawTracked (g, row.label, line.removeFromLeft (labelWidth), 12, 700, 1.0f,
                     hovered ? ZuColours::textMuted : ZuColours::dim, Justification::centredLeft);
        drawText (g, row.aText, line.removeFromLeft (std::max (0.0f, std::min (slotWidth, line.getWidth()))), 13, 400,
                  slotColour (0), Justification::centredLeft);
        drawText (g, row.bText, line.removeFromLeft (std::max (0.0f, std::min (slotWidth, line.getWidth()))), 13, 400,
                  slotColour (1), Justification::centredLeft);
        // The verdict takes what the label and both slots left over, and is cut with an ellipsis
        // if that is too short.
        drawText (g, row.verdict, line, 13, 500, hovered ? ZuColours::text : ZuColours::textMuted,
                  Justification::centredLeft, true);
    }
}

// Plots the residual's level over a logarithmic frequency axis, or writes a sentence in the well
// when there is nothing to plot. The vertical range follows the data; the horizontal one runs from
// 20 Hz to half the sample rate.
void VhShootoutPage::paintResidualCard (juce::Graphics& g, const VhNullResult& ab) const
{
    ZuHouseTheme::drawSunkenButton (g, card, 6.0f);
    const bool hovered = pointerIn (card);
    const Rectangle<float> titleRow { card.getX() + 20.0f, card.getY() + 12.0f, card.getWidth() - 40.0f,
                                      std::min (16.0f, card.getHeight() - 24.0f) };
    drawTracked (g, "WHAT DIFFERS, BY FREQUENCY", titleRow, 12, 700, 1.4f, hovered ? ZuColours::text : ZuColours::textMuted,
                 Justification::centredLeft);
    drawText (g, "the residual after A and B cancel - press N to hear it", titleRow, 12, 500, ZuColours::dim,
              Justification::centredRight);

    const auto innerBottom = card.getBottom() - 12.0f;
    const auto wellTop = titleRow.getBottom() + std::min (6.0f, std::max (0.0f, innerBottom - titleRow.getBottom()));
    // The well ends 14 px above the inner bottom. For a card 200 px high the title row spans 12 to
    // 28, the well starts at 34 and is 188 - 14 - 34 = 140 px high.
    const Rectangle<float> well { titleRow.getX(), wellTop, titleRow.getWidth(), std::max (0.0f, innerBottom - 14.0f - wellTop) };
    ZuHouseTheme::drawWell (g, well, 6.0f);
    if (hovered)
    {
        g.setColour (wash.withAlpha ((juce::uint8) 87));
        g.drawRoundedRectangle (well.reduced (0.5f), 6.0f, 1.0f);
    }
    const auto plot = well.reduced (8.0f, 6.0f);

    // Nothing left to plot is said, not drawn: a residual under the null test's floor is rounding.
    const auto nothingLeft = eitherSideSilent (ab) ? "not compared - " + compareVerdict (ab).headline.fromFirstOccurrenceOf (": ", false, false)
                             : ab.bitExact ? juce::String ("bit-exact - nothing is left after A and B cancel")
                             : isBelowFloor (ab.nullDepthDb(), vhfloor::nullDb)
                                 ? juce::String ("the residual lies below the measurement floor - nothing to plot")
                                 : juce::String();
    if (nothingLeft.isNotEmpty())
    {
        drawText (g, nothingLeft, plot, 13, 600, ZuColours::textMuted, Justification::centred);
        return;
    }

    const auto& hz = ab.spectrumHz;
    const auto& db = ab.spectrumResidualDb;
    // Start values that a first finite level replaces in both directions. If there is none, lo
    // stays infinite and the fallback range below is used, which gives an axis without a trace.
    auto lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    for (auto v : db)
        if (std::isfinite (v))
        {
            lo = std::min (lo, (double) v);
            hi = std::max (hi, (double) v);
        }
    if (! std::isfinite (lo) || lo > hi)
    {
        lo = -120.0;
        hi = -20.0;
    }
    // Widens the range by 3 dB and rounds outward to tens, then limits it to 120 dB. Levels from
    // -95 to -42 give -100 to -30. With a lowest level of -200 the bottom stops at -30 - 120 =
    // -150, so deep notches do not flatten the rest.
    const auto top = std::ceil ((hi + 3.0) / 10.0) * 10.0;
    const auto bottom = std::max (std::floor ((lo - 3.0) / 10.0) * 10.0, top - 120.0);
    const auto span = std::max (top - bottom, 10.0);
    // The lower limit of 1000 keeps the logarithm in xOf's divisor above zero, even with a sample
    // rate of 0.
    const auto fTop = std::max (ab.sampleRate / 2.0, 1000.0);
    auto xOf = [&] (double f)
    {
        // Equal ratios take equal widths. At 48 kHz, 1000 Hz lies at log (50) / log (1200), about
        // 0.55 of the width. Frequencies below 20 Hz are drawn at the left edge.
        const auto t = std::log (std::max (f, 20.0) / 20.0) / std::log (fTop / 20.0);
        return plot.getX() + (float) juce::jlimit (0.0, 1.0, t) * plot.getWidth();
    };

    for (const double grid : { 100.0, 1000.0, 10000.0 })
    {
        // A line at or past the end of the axis would be clamped onto its right edge, so it is
        // left out.
        if (grid >= fTop)
            continue;
        const auto x = xOf (grid);
        g.setColour (ZuColours::outline.withAlpha ((juce::uint8) 204));
        g.fillRect (Rectangle<float> (x, plot.getY(), 1.0f, plot.getHeight()));
        drawText (g, grid >= 1000.0 ? juce::String ((int) (grid / 1000.0)) + "k" : juce::String ((int) grid),
                  { x + 4.0f, plot.getBottom() - 15.0f, 34.0f, 14.0f }, 12, 500, ZuColours::dim, Justification::centredLeft);
    }

    juce::Path trace;
    bool started = false;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        // A non-finite level is skipped without ending the path, so the trace runs straight from
        // the point before it to the point after.
        if (! std::isfinite (db[i]))
            continue;
        // Screen y grows downwards, hence the subtraction. On an axis from -100 to -30 a level of
        // -65 lands halfway up; levels below the axis lie on its bottom edge.
        const auto y = plot.getBottom() - (float) juce::jlimit (0.0, 1.0, (db[i] - bottom) / span) * plot.getHeight();
        if (started)
            trace.lineTo (xOf (hz[i]), y);
        else
            trace.startNewSubPath (xOf (hz[i]), y);
        started = true;
    }
    g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 242));
    g.strokePath (trace, juce::PathStrokeType (1.6f));

    drawText (g, juce::String (juce::roundToInt (top)) + " dB", plot.withHeight (14.0f), 12, 500, ZuColours::dim,
              Justification::topRight);
    drawText (g, juce::String (juce::roundToInt (bottom)) + " dB", plot.withTrimmedTop (plot.getHeight() - 14.0f), 12, 500,
              ZuColours::dim, Justification::bottomRight);
}
