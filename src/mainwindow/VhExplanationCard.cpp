/*
 * Shows the explanation of one clicked readout as a floating card. open copies the target and
 * raises a flag, close lowers it, and paint draws only while it is up. Verdicts go to
 * drawVerdictCard, and other readouts are laid out and drawn here.
 */
#include "mainwindow/VhExplanationCard.h"

#include "mainwindow/VhFloatingCard.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhRingedExplanation.h"
#include "mainwindow/VhVerdictCard.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

VhExplanationCard::VhExplanationCard() : VhOverlay ("overlay.explanation") {}

void VhExplanationCard::setChartRingsAMarker (bool rings)
{
    // Callers can report the same state repeatedly without causing a repaint.
    if (rings == chartRingsAMarker)
        return;
    chartRingsAMarker = rings;
    repaint();
}

void VhExplanationCard::open (const VhExplainTarget& targetToOpen)
{
    opened = true;
    target = targetToOpen;
    repaint();
}

bool VhExplanationCard::close()
{
    if (! opened)
        return false;
    // Only the flag is cleared and the target keeps the last readout, which is why ringLabel tests
    // the flag first.
    opened = false;
    repaint();
    return true;
}

void VhExplanationCard::paint (juce::Graphics& g)
{
    if (! opened)
        return;
    if (target.title == "VERDICT")
        drawVerdictCard (g, target, (float) getWidth(), (float) getHeight());
    else
        paintReadoutCard (g);
}

void VhExplanationCard::paintReadoutCard (juce::Graphics& g)
{
    const auto& open = target;

    const auto help = helpFor (open.title);
    // A readout without a help heading is headed by its own label.
    const auto heading = help.heading.isEmpty() ? open.title : help.heading;
    const auto sentence = explanationSentence (open.title, chartRingsAMarker);

    juce::AttributedString bodyText;
    bodyText.setLineSpacing (3.5f);
    bodyText.append (help.explanation, ZuFonts::font (13.5f, 500), juce::Colour (0xffaab7d6));
    if (sentence.isNotEmpty())
        bodyText.append ("\n\n" + sentence, ZuFonts::font (13.5f, 600), ZuColours::text);
    juce::TextLayout body;
    // 408 is the card's 440 less 16 on each side. The text is laid out before the box because its
    // height decides the box's height and so where the card fits.
    body.createLayout (bodyText, 408);

    // The 108 holds the 12 pixel margins, heading 24, value 30, gap 8 and footer 16, together 102,
    // and 6 to spare: a body 100 high makes a card 208 high.
    const auto height = body.getHeight() + 108.0f;
    const auto origin = floatingCardOrigin (open.area, 440, height, (float) getWidth(), (float) getHeight());
    const Rectangle<float> box { origin.x, origin.y, 440, height };
    ZuHouseTheme::drawShadowedPanel (g, box, 10);

    auto inner = Rectangle<float> (box.getX() + 16, box.getY() + 12, 408, height - 24);
    const auto footer = inner.removeFromBottom (16);

    const auto headingRow = inner.removeFromTop (24);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (14.5f, 700));
    // Stops 24 pixels short of the row's end, where the slot letter goes.
    g.drawText (heading, headingRow.withWidth (384), Justification::centredLeft, true);
    // A negative slot stands for no single slot and gets no letter.
    if (open.slot >= 0)
    {
        g.setColour (slotColour (open.slot));
        g.setFont (ZuFonts::font (13, 700));
        g.drawText (slotLetter (open.slot), headingRow, Justification::centredRight, false);
    }

    const auto valueRow = inner.removeFromTop (30);
    // Grade 0 means ungraded, so the value takes the neutral highlight colour.
    const auto valueColour = open.grade != 0 ? ZuHouseTheme::gradeColour (open.grade) : ZuColours::highlight;
    const auto valueFont = ZuFonts::font (19, 400);
    g.setColour (valueColour);
    g.setFont (valueFont);
    g.drawText (open.value, valueRow, Justification::centredLeft, true);
    if (open.detail.isNotEmpty())
    {
        // The detail follows the value after a 12 pixel gap, so a value 100 wide puts it at 112.
        // The min stops a long value from trimming more than the row has.
        const auto after = std::min (valueFont.getStringWidthFloat (open.value) + 12.0f, valueRow.getWidth());
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, open.detail.toUpperCase(), valueRow.withTrimmedLeft (after),
                                       Justification::centredLeft, 1.2f);
    }

    inner.removeFromTop (8);
    body.draw (g, inner.withTrimmedBottom (std::min (20.0f, inner.getHeight())));

    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText ("click anywhere to close  -  ESC", footer, Justification::centredLeft, false);
}
