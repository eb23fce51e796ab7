/*
 * Lays out and paints a page with a home screen while nothing is loaded, and otherwise one lane
 * per slot with its verdict, question rows and buttons. layOut() turns the content and the frame
 * into rectangles, keeps them for painting, and adds each clickable one to elements with its
 * action code. The lane painting reads those rectangles back and pairs them with the content by
 * index. Both halves test the same flags, such as askType together with running, so a condition
 * changed in one has to change in the other.
 */
#include "mainwindow/VhOverviewPage.h"

#include "mainwindow/VhDropZone.h"
#include "tabs/VhPageActionCodes.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "verdicts/VhCheckupSummary.h"

#include <algorithm>

using juce::Justification;
using juce::Rectangle;

namespace
{
constexpr float rowGap = 6.0f;

void drawPlain (juce::Graphics& g, const juce::String& text, Rectangle<float> area, float size, int weight,
                juce::Colour colour, Justification justification, bool ellipsis = true)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (size, weight));
    g.drawText (text, area, justification, ellipsis);
}

struct StepText
{
    const char* number;
    const char* title;
    const char* text;
};

constexpr StepText homeSteps[] = {
    { "1", "DROP IT", "onto a slot, or straight onto this window" },
    { "2", "IT MEASURES ITSELF", "distortion, frequency and honesty, right away" },
    { "3", "CHECKUP FOR THE REST", "stress and build take a minute - one click" },
};

// Read in step with typeButtonTypes: button k shows label k and sends type k. layOutLane() counts
// to nine by itself, so a further kind also means changing its loop and width formula.
constexpr const char* typeButtonLabels[] = { "CLIPPER", "SATURATOR", "LIMITER", "COMPRESSOR", "EQ",
                                             "RESONANCE", "REVERB / DELAY", "VOCAL TUNER", "SOMETHING ELSE" };
// Not simply the position plus one: CLIPPER at index 0 sends 1 and VOCAL TUNER at 7 sends 8, but
// SOMETHING ELSE at 8 sends 0.
constexpr int typeButtonTypes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 0 };

const juce::String yourAudioLink = "LISTEN ON YOUR AUDIO >";
} // namespace

VhOverviewPage::VhOverviewPage() : VhActionPage (componentId) {}

void VhOverviewPage::setContent (VhOverviewContent contentToShow)
{
    content = std::move (contentToShow);
    relayout();
}

std::vector<Rectangle<float>> VhOverviewPage::layOut (Rectangle<float> frame)
{
    // The code below only appends, so without this each new layout would leave the earlier boxes
    // and their actions in place.
    elements.clear();
    lanes.clear();
    shootoutButton = {};
    if (! content.nothingLoaded)
    {
        auto area = frame.reduced (16.0f, 14.0f);
        titleBand = area.removeFromTop (22);
        area.removeFromTop (8);

        if (content.shootoutButton)
        {
            shootoutButton = area.removeFromBottom (44);
            area.removeFromBottom (10);
            elements.push_back ({ shootoutButton, VhPageAction::of (content.shootoutReady ? VhPageCommand::openShootoutPage
                                                                                          : VhPageCommand::runShootout)
                                                      .toCode() });
        }

        const auto n = (float) content.lanes.size();
        // The gaps come off before the division: 600 px for two lanes gives (600 - 10) / 2 = 295
        // each. The cap leaves any surplus empty below, so a lone lane in 600 px is 470 high. With
        // no lanes the quotient goes unused.
        const auto laneHeight = std::min ((area.getHeight() - (n - 1.0f) * 10.0f) / n, content.lanes.size() == 1 ? 470.0f : 400.0f);
        for (const auto& lane : content.lanes)
        {
            lanes.push_back (layOutLane (area.removeFromTop (laneHeight), lane));
            area.removeFromTop (10);
        }
    }

    return elementBoxes();
}

// Cuts the lane from the top down by shrinking box, so each part's place depends on the ones
// before it and the rows get the height that the optional wells leave. Clickable parts go into
// elements on the way, which is why layOut() clears that list first. Where height runs out, parts
// come out short or empty instead of overlapping.
VhOverviewPage::LaneGeometry VhOverviewPage::layOutLane (Rectangle<float> lane, const VhOverviewLane& laneContent)
{
    LaneGeometry geometry;
    geometry.lane = lane;
    auto box = lane.reduced (18.0f, 14.0f);
    geometry.header = box.removeFromTop (22);
    box.removeFromTop (8);
    if (! laneContent.measured)
    {
        // An unmeasured lane is one large button for the full checkup. The other rectangles keep
        // their defaults, and paintLane() returns before reading them.
        elements.push_back ({ lane, VhPageAction::of (VhPageCommand::fullCheckup).toCode() });
        geometry.rest = box;
        return geometry;
    }

    geometry.headline = box.removeFromTop (std::min (28.0f, box.getHeight()));
    auto second = box.removeFromTop (std::min (18.0f, box.getHeight()));
    if (laneContent.takesAudio)
    {
        const auto width = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), yourAudioLink, 1.0f) + 4.0f;
        geometry.linkBox = second.removeFromRight (width);
        // The click target reaches 6 px past the text at the sides and 4 px above and below, so an
        // 18 px line gives 26 px. paintLane() tests the hover on this box too, so the highlight
        // agrees with the click.
        geometry.linkTarget = geometry.linkBox.expanded (6.0f, 4.0f);
        elements.push_back ({ geometry.linkTarget, VhPageAction::of (VhOverviewLink::yourAudio).toCode() });
        second.removeFromRight (12);
    }
    geometry.testedAs = second;
    // Starts 16 px after the testedAs text, measured in the font paintLane() uses for it, so that
    // the right-aligned settings note does not cover it. A 200 px text trims 216; the minimum
    // stops a long one from trimming more than the width.
    geometry.testedAsBand = second.withTrimmedLeft (
        std::min (second.getWidth(), ZuFonts::font (12, 500).getStringWidthFloat (laneContent.testedAs) + 16.0f));

    if (laneContent.askType && ! content.running)
    {
        box.removeFromTop (8);
        geometry.typeWell = box.removeFromTop (std::min (84.0f, box.getHeight()));
        auto inside = geometry.typeWell.reduced (14.0f, 0.0f).withTrimmedTop (10.0f);
        geometry.typeLine = inside.removeFromTop (18);
        inside.removeFromTop (8);
        auto buttons = inside.removeFromTop (std::min (30.0f, inside.getHeight()));
        // Nine buttons have eight gaps of 6 px, hence 48: an inside width of 660 gives 612 / 9 =
        // 68 px each.
        const auto buttonWidth = (buttons.getWidth() - 48.0f) / 9.0f;
        for (int k = 0; k < 9; ++k)
        {
            geometry.typeButtons[(size_t) k] = buttons.removeFromLeft (buttonWidth);
            buttons.removeFromLeft (6);
            elements.push_back ({ geometry.typeButtons[(size_t) k],
                                  VhPageAction::of (VhSlotAction { laneContent.slot, typeButtonTypes[k] }).toCode() });
        }
    }
    if (laneContent.nothingDone && ! content.running)
    {
        box.removeFromTop (8);
        geometry.doneWell = box.removeFromTop (std::min (58.0f, box.getHeight()));
        auto inside = geometry.doneWell.reduced (14.0f, 10.0f);
        // Two 150 px buttons and the 6 px between them make 306. Cutting goes from the right, so
        // measureAgain comes out first as the rightmost, and the text gets what remains.
        auto buttons = inside.removeFromRight (306);
        geometry.measureAgain = buttons.removeFromRight (150).withSizeKeepingCentre (150, 30);
        buttons.removeFromRight (6);
        geometry.openIt = buttons.removeFromRight (150).withSizeKeepingCentre (150, 30);
        elements.push_back ({ geometry.openIt, VhPageAction::of (VhSlotAction { laneContent.slot, VhSlotAction::openPlugin }).toCode() });
        elements.push_back ({ geometry.measureAgain,
                              VhPageAction::of (VhSlotAction { laneContent.slot, VhSlotAction::measureAgain }).toCode() });
        inside.removeFromRight (12);
        geometry.doneText = inside;
    }

    // Row geometry: a roomy lane gives each row up to 58 px (and the card row a strip of cards);
    // a short one stacks compact 30 px rows with the tag in place of the question.
    box.removeFromTop (std::min (10.0f, box.getHeight()));
    const auto height = box.getHeight();
    // At 184 px, four rows and three gaps give (184 - 18) / 4 = 41.5 px a row, enough for the 38
    // px question and verdict block in paintRows().
    geometry.roomy = height >= 184.0f;
    // The strip needs its 32 px on top of the roomy minimum, 184 + 32 = 216. Below that the cards
    // are left out, neither drawn nor clickable, and the rows keep their height.
    const bool cardStrip = geometry.roomy && height >= 216.0f && ! laneContent.cards.empty();
    // The formula counts on four rows. With a card strip, 250 px gives (250 - 18 - 32) / 4 = 50; a
    // compact lane of 120 px gives 25.5. Under 18 px the result is negative and becomes 0, which
    // leaves the rows empty.
    auto rowHeight = (height - 3.0f * rowGap - (cardStrip ? 32.0f : 0.0f)) / 4.0f;
    rowHeight = geometry.roomy ? juce::jlimit (40.0f, 58.0f, rowHeight) : std::min (30.0f, std::max (0.0f, rowHeight));

    for (const auto& row : laneContent.rows)
    {
        RowGeometry rowGeometry;
        rowGeometry.withCards = row.carriesCards && cardStrip;
        const auto rowArea = box.removeFromTop (std::min (rowHeight + (rowGeometry.withCards ? 32.0f : 0.0f), box.getHeight()));
        box.removeFromTop (std::min (rowGap, box.getHeight()));
        rowGeometry.area = rowArea;
        // The empty entry still goes in, so that geometry and content rows keep the same index. No
        // element is added, so nothing can be clicked where nothing is drawn.
        if (rowArea.getHeight() <= 0.0f)
        {
            geometry.rows.push_back (rowGeometry);
            continue;
        }

        if (rowGeometry.withCards)
        {
            // The 14 px margin plus the 24 px dot column of paintRows(), so the cards start in
            // line with the row's text.
            auto x = rowArea.getX() + 38.0f;
            for (const auto& card : laneContent.cards)
            {
                const auto width = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), card.title, 1.0f) + 26.0f;
                // Cuts a card at the row's right margin. In a row from 0 to 400 the limit is 386:
                // a 100 px card at 330 shrinks to 56, and the next one, at 438, gets no width and
                // ends the loop.
                const Rectangle<float> cardBox { x, rowArea.getBottom() - 30.0f, std::min (width, std::max (0.0f, rowArea.getRight() - 14.0f - x)), 22.0f };
                x += width + 8.0f;
                if (cardBox.getWidth() <= 0.0f)
                    break;
                elements.push_back ({ cardBox, card.action });
                rowGeometry.cards.push_back (cardBox);
            }
        }
        // The row encloses its cards but is added after them, so a search that takes the first box
        // under the pointer finds the card. paintRows() gives the cards the same precedence for
        // hover.
        elements.push_back ({ rowArea, row.action });
        geometry.rows.push_back (rowGeometry);
    }
    return geometry;
}

void VhOverviewPage::paintPageButton (juce::Graphics& g, Rectangle<float> area, const juce::String& label, bool outlined) const
{
    const bool hovered = pointerIn (area);
    ZuHouseTheme::drawTogglePill (g, area, 6.0f, 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
    if (outlined)
    {
        g.setColour (ZuColours::accent.withAlpha (hovered ? 0.85f : 0.45f));
        g.drawRoundedRectangle (area.reduced (0.6f), 5.4f, 1.0f);
    }
    drawTracked (g, label, area, 12, 700, 1.2f, hovered || outlined ? ZuColours::text : ZuColours::textMuted,
                 Justification::centred);
}

// Stacks its parts in a centred box that stops growing at 720 by 330. They need 292 px of height,
// so in a frame lower than 352 px the step texts at the bottom are the first to lose room.
void VhOverviewPage::paintHome (juce::Graphics& g) const
{
    const auto frame = getArea();
    auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 720.0f),
                                            std::min (frame.getHeight() - 60.0f, 330.0f));
    drawTracked (g, "MEASURE ANY PLUGIN", box.removeFromTop (24), 15, 700, 2.0f, ZuColours::text,
                 Justification::centred);
    box.removeFromTop (4);
    drawPlain (g, "what it does to your sound, whether it is honest and whether it is built properly",
               box.removeFromTop (18), 13, 500, ZuColours::textMuted, Justification::centred);
    box.removeFromTop (18);
    drawDropZone (g, box.removeFromTop (132), "DROP A PLUGIN HERE",
                  "a .vst3 or .component - or click a slot above to browse");
    box.removeFromTop (22);
    const auto columnWidth = box.getWidth() / 3.0f;
    for (const auto& step : homeSteps)
    {
        auto column = box.removeFromLeft (columnWidth).reduced (10.0f, 0.0f);
        drawPlain (g, step.number, column.removeFromTop (20), 15, 400, ZuColours::highlight, Justification::centred);
        column.removeFromTop (4);
        drawTracked (g, step.title, column.removeFromTop (16), 12, 700, 1.4f, ZuColours::textMuted,
                     Justification::centred);
        column.removeFromTop (2);
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12, 500));
        g.drawFittedText (step.text, column.removeFromTop (32).toNearestInt(), Justification::centred, 2, 1.0f);
    }
}

void VhOverviewPage::paintContent (juce::Graphics& g)
{
    if (content.nothingLoaded)
        return paintHome (g);

    const bool running = content.running;
    if (running)
        drawTracked (g, content.quickCheckup ? "MEASURING DISTORTION, FREQUENCY AND HONESTY..." : "RUNNING THE CHECKUP...",
                     titleBand, 12, 700, 1.6f, ZuColours::teal, Justification::centredLeft);
    else
    {
        drawTracked (g, "PLUGIN OVERVIEW", titleBand, 12, 700, 1.6f, ZuColours::textMuted, Justification::centredLeft);
        drawPlain (g, "click a line to see it measured", titleBand, 12, 500, ZuColours::dim, Justification::centredRight);
    }

    if (content.shootoutButton)
    {
        const auto button = shootoutButton;
        const bool hovered = pointerIn (button);
        ZuHouseTheme::drawTogglePill (g, button, 6.0f, 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
        g.setColour (ZuColours::highlight.withAlpha (hovered ? 0.8f : 0.3f));
        g.drawRoundedRectangle (button.reduced (0.6f), 5.4f, 1.0f);
        drawTracked (g,
                     content.shootoutReady ? "OPEN THE SHOOTOUT - A vs B, HEAD TO HEAD"
                                           : "RUN THE SHOOTOUT - MEASURE A AGAINST B  (S)",
                     button, 12, 700, 1.6f, ZuColours::text, Justification::centred);
    }

    // Stopping at the shorter list keeps a mismatch between geometry and content from reading past
    // an end.
    for (size_t i = 0; i < lanes.size() && i < content.lanes.size(); ++i)
        paintLane (g, lanes[i], content.lanes[i]);
}

void VhOverviewPage::paintLane (juce::Graphics& g, const LaneGeometry& geometry, const VhOverviewLane& lane) const
{
    const bool running = content.running;
    ZuHouseTheme::drawSunkenButton (g, geometry.lane, 6.0f);

    auto header = geometry.header;
    const auto letter = juce::String (lane.slot == 0 ? "A" : "B");
    ZuHouseTheme::drawBadge (g, header.removeFromLeft (22).withSizeKeepingCentre (22, 18), letter, slotColour (lane.slot));
    header.removeFromLeft (10);
    drawPlain (g, lane.name, header, 13, 600, ZuColours::text, Justification::centredLeft);

    if (! lane.measured)
    {
        if (running)
            return;
        const bool hovered = pointerIn (geometry.lane);
        ZuHouseTheme::drawHoverWash (g, geometry.lane.reduced (1.0f), hovered ? 1.0f : 0.0f, 6.0f);
        g.setColour (hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (13, 600));
        g.drawFittedText ("not measured yet - click here (or hit CHECKUP) for the verdict", geometry.rest.toNearestInt(),
                          Justification::centred, 2, 1.0f);
        return;
    }

    // The verdict line.
    auto headline = geometry.headline;
    g.setColour (ZuHouseTheme::gradeColour (lane.overall.grade));
    g.fillEllipse (headline.removeFromLeft (12).withSizeKeepingCentre (12, 12));
    headline.removeFromLeft (10);
    drawPlain (g, lane.overall.headline, headline, 18, 700, ZuColours::text, Justification::centredLeft);

    if (lane.takesAudio)
        drawTracked (g, yourAudioLink, geometry.linkBox, 12, 700, 1.0f,
                     pointerIn (geometry.linkTarget) ? ZuColours::text : ZuColours::textMuted, Justification::centredRight);
    drawPlain (g, lane.testedAs, geometry.testedAs, 12, 500, ZuColours::dim, Justification::centredLeft);

    // The same test as in layOutLane(). If it let through a case the layout skipped, the well and
    // its buttons would be drawn from rectangles that were not set.
    if (lane.askType && ! running)
    {
        ZuHouseTheme::drawWell (g, geometry.typeWell, 6.0f);
        auto line = geometry.typeLine;
        const juce::String question = "WHAT KIND OF PLUGIN IS THIS?";
        const auto questionWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), question, 1.4f) + 4.0f;
        drawTracked (g, question, line.removeFromLeft (questionWidth), 12, 700, 1.4f, ZuColours::text,
                     Justification::centredLeft);
        line.removeFromLeft (10);
        drawPlain (g, "its name does not say - pick one and it is tested the way that kind is used", line, 12, 500,
                   ZuColours::dim, Justification::centredLeft);
        for (size_t k = 0; k < geometry.typeButtons.size(); ++k)
            paintPageButton (g, geometry.typeButtons[k], typeButtonLabels[k], false);
    }
    if (lane.nothingDone && ! running)
    {
        ZuHouseTheme::drawWell (g, geometry.doneWell, 6.0f);
        paintPageButton (g, geometry.openIt, lane.editorOpen ? "PLUGIN IS OPEN" : "OPEN THE PLUGIN", true);
        paintPageButton (g, geometry.measureAgain, "MEASURE AGAIN", false);
        auto inside = geometry.doneText;
        drawTracked (g, "SET IT HOW YOU WOULD USE IT", inside.removeFromTop (18), 12, 700, 1.4f, ZuColours::text,
                     Justification::centredLeft);
        drawPlain (g, "it leaves the sound untouched as it is - open it, dial in a sound, close it: it is measured again",
                   inside, 12, 500, ZuColours::dim, Justification::centredLeft);
    }

    if (lane.settingsChanged.isNotEmpty())
        drawPlain (g, lane.settingsChanged, geometry.testedAsBand, 12, 600, ZuHouseTheme::gradeColour (vhgrade::warn),
                   Justification::centredRight);
    paintRows (g, geometry, lane);
}

// Fills each row from both ends: the dot from the left, then link, note and conditions from the
// right. The verdict gets what is left between them, so it is the part that runs short in a narrow
// row.
void VhOverviewPage::paintRows (juce::Graphics& g, const LaneGeometry& geometry, const VhOverviewLane& lane) const
{
    const bool running = content.running;
    const auto& cards = lane.cards;
    for (size_t r = 0; r < lane.rows.size() && r < geometry.rows.size(); ++r)
    {
        const auto& row = lane.rows[r];
        const auto& rowArea = geometry.rows[r].area;
        const auto withCards = geometry.rows[r].withCards;
        const auto& cardBoxes = geometry.rows[r].cards;
        if (rowArea.getHeight() <= 0.0f)
            continue;

        // A card lies inside its row, so the row gives up its hover while the pointer is on one.
        // Otherwise both would light up for a single click.
        const bool overCard = std::any_of (cardBoxes.begin(), cardBoxes.end(), [this] (auto cardBox) { return pointerIn (cardBox); });
        const bool hovered = pointerIn (rowArea) && ! overCard;
        ZuHouseTheme::drawTogglePill (g, rowArea, 6.0f, 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);

        auto inside = rowArea.withTrimmedBottom (withCards ? 32.0f : 0.0f).reduced (14.0f, 0.0f);
        g.setColour (ZuHouseTheme::gradeColour (row.verdict.grade));
        const auto dotColumn = inside.removeFromLeft (24);
        g.fillEllipse (dotColumn.withSizeKeepingCentre (10, 10).withX (dotColumn.getX()));
        const auto linkWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), row.link, 1.0f) + 4.0f;
        drawTracked (g, row.link, inside.removeFromRight (linkWidth), 12, 700, 1.0f,
                     hovered ? ZuColours::text : ZuColours::dim, Justification::centredRight);
        inside.removeFromRight (12);
        if (rowArea.getWidth() > 620.0f && row.note.isNotEmpty())
        {
            const auto noteWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), row.note, 0.0f) + 4.0f;
            drawPlain (g, row.note, inside.removeFromRight (noteWidth), 12, 700, ZuColours::dim, Justification::centredRight);
            inside.removeFromRight (12);
        }
        // Dropping empty strings before joining avoids a stray comma when just one is set. Both
        // are drawn as one text, so changed settings colour the conditions too.
        juce::StringArray measuredAt { row.conditions, row.settingsChanged };
        measuredAt.removeEmptyStrings();
        if (! measuredAt.isEmpty())
        {
            const auto text = measuredAt.joinIntoString (", ");
            // Takes at most half of what remains: with 400 px left, a 260 px text gets 200 and
            // ends in an ellipsis, and the verdict keeps the rest.
            const auto width = std::min (ZuFonts::font (12, 600).getStringWidthFloat (text) + 4.0f, inside.getWidth() * 0.5f);
            drawPlain (g, text, inside.removeFromRight (width), 12, 600,
                       row.settingsChanged.isNotEmpty() ? ZuHouseTheme::gradeColour (vhgrade::warn) : ZuColours::dim,
                       Justification::centredRight);
            inside.removeFromRight (12);
        }

        // A row counts as being measured while its headline is still that of notMeasuredVerdict().
        // One that already has another verdict keeps showing it during a run.
        const bool stillMeasuring = running && row.verdict.headline == notMeasuredVerdict().headline;
        const auto verdictText = stillMeasuring ? juce::String ("measuring...") : row.verdict.headline;
        const auto verdictColour = stillMeasuring ? ZuColours::teal : ZuColours::text;
        if (geometry.roomy)
        {
            auto block = inside.withSizeKeepingCentre (inside.getWidth(), std::min (38.0f, inside.getHeight()));
            drawTracked (g, row.question, block.removeFromTop (17), 12, 700, 1.2f,
                         hovered ? ZuColours::textMuted : ZuColours::dim, Justification::centredLeft);
            drawPlain (g, verdictText, block, 14, 600, verdictColour, Justification::centredLeft);
        }
        else
        {
            drawTracked (g, row.tag, inside.removeFromLeft (std::min (110.0f, inside.getWidth())), 12, 700, 1.2f,
                         hovered ? ZuColours::textMuted : ZuColours::dim, Justification::centredLeft);
            drawPlain (g, verdictText, inside, 14, 600, verdictColour, Justification::centredLeft);
        }

        for (size_t i = 0; i < cardBoxes.size(); ++i)
        {
            // The index stays in range because layOutLane() adds at most one box per card, in
            // order, and stops early when the row is full.
            const auto& card = cards[i];
            const bool cardHovered = pointerIn (cardBoxes[i]);
            ZuHouseTheme::drawWell (g, cardBoxes[i], 5.0f);
            ZuHouseTheme::drawHoverWash (g, cardBoxes[i], cardHovered ? 1.0f : 0.0f, 5.0f);
            drawTracked (g, card.title, cardBoxes[i], 12, 700, 1.0f,
                         cardHovered || card.measured ? ZuColours::text : ZuColours::textMuted, Justification::centred);
        }
    }
}
