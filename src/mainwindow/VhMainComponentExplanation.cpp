#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhFloatingCard.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhPoseReadoutText.h"
#include "mainwindow/VhRingedExplanation.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <iostream>

using juce::Justification;
using juce::Rectangle;

namespace
{
bool chartHasRingedMarker (const VhChartView& view)
{
    const auto& markers = view.getModel().markers;
    return std::any_of (markers.begin(), markers.end(), [] (const VhChartMarker& m) { return m.ring; });
}
} // namespace

void VhMainComponent::showExplanation (const VhExplainTarget& target)
{
    explanationOpen = true;
    openExplanation = target;
    ringLabel = target.title;
    rebuildChart();
    repaint();
}

void VhMainComponent::closeExplanation()
{
    if (! explanationOpen && ringLabel.isEmpty())
        return;
    explanationOpen = false;
    ringLabel.clear();
    rebuildChart();
    repaint();
}

void VhMainComponent::showPoseReadout (const juce::String& label)
{
    // The readouts the chart page showed when it was last painted.
    juce::StringArray labels;
    for (const auto* surface : readoutSurfaces())
    {
        if (! surface->isVisible())
            continue;
        for (const auto& target : surface->readouts())
        {
            if (target.title.equalsIgnoreCase (label))
            {
                const auto opened = target; // opening it lays the readouts out again
                showExplanation (opened);
                return;
            }
            labels.add (target.title);
        }
    }
    std::cout << poseNoReadoutLine (label, labels) << std::flush;
}

void VhMainComponent::paintExplanation (juce::Graphics& g)
{
    if (! explanationOpen)
        return;
    const auto& open = openExplanation;
    if (open.title == "VERDICT")
    {
        paintVerdictCard (g);
        return;
    }

    const auto help = helpFor (open.title);
    const auto heading = help.heading.isEmpty() ? open.title : help.heading;
    const auto sentence = explanationSentence (open.title, chartHasRingedMarker (*chartView));

    juce::AttributedString bodyText;
    bodyText.setLineSpacing (3.5f);
    bodyText.append (help.explanation, ZuFonts::font (13.5f, 500), juce::Colour (0xffaab7d6));
    if (sentence.isNotEmpty())
        bodyText.append ("\n\n" + sentence, ZuFonts::font (13.5f, 600), ZuColours::text);
    juce::TextLayout body;
    body.createLayout (bodyText, 408);

    const auto height = body.getHeight() + 108.0f;
    const auto origin = floatingCardOrigin (open.area, 440, height, (float) getWidth(), (float) getHeight());
    const Rectangle<float> box { origin.x, origin.y, 440, height };
    ZuHouseTheme::drawShadowedPanel (g, box, 10);

    auto inner = Rectangle<float> (box.getX() + 16, box.getY() + 12, 408, height - 24);
    const auto footer = inner.removeFromBottom (16);

    const auto headingRow = inner.removeFromTop (24);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (14.5f, 700));
    g.drawText (heading, headingRow.withWidth (384), Justification::centredLeft, true);
    if (open.slot >= 0)
    {
        g.setColour (slotColour (open.slot));
        g.setFont (ZuFonts::font (13, 700));
        g.drawText (slotLetter (open.slot), headingRow, Justification::centredRight, false);
    }

    const auto valueRow = inner.removeFromTop (30);
    const auto valueColour = open.grade != 0 ? ZuHouseTheme::gradeColour (open.grade) : ZuColours::highlight;
    const auto valueFont = ZuFonts::font (19, 400);
    g.setColour (valueColour);
    g.setFont (valueFont);
    g.drawText (open.value, valueRow, Justification::centredLeft, true);
    if (open.detail.isNotEmpty())
    {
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

float VhMainComponent::trackedTextWidth (const juce::String& text, float size, float spacing)
{
    const auto font = ZuFonts::font (std::max (size, 12.0f), 700);
    float sum = 0.0f;
    for (auto c : text)
        sum += ZuHouseTheme::glyphAdvance (font, c) + spacing;
    return std::max (sum - spacing, 0.0f);
}

void VhMainComponent::drawFittedLabel (juce::Graphics& g, const juce::String& text, Rectangle<float> area,
                                       Justification justification, float size, float spacing)
{
    auto weight = 700;
    const auto characters = text.length();
    if (trackedTextWidth (text, size, spacing) > area.getWidth() && characters >= 2)
    {
        const auto tight = trackedTextWidth (text, size, 0.0f);
        spacing = std::max ((area.getWidth() - tight) / (float) (characters - 1), 0.0f);
        if (tight > area.getWidth())
            weight = 600;
    }
    g.setFont (ZuFonts::font (std::max (size, 12.0f), weight));
    ZuHouseTheme::drawTrackedText (g, text, area, justification, spacing);
}
