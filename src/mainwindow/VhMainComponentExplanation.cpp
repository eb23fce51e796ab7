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

const VhExplainTarget* VhMainComponent::explainTargetAt (juce::Point<float> point) const
{
    for (const auto& target : explainTargets)
        if (target.area.contains (point))
            return &target;
    return nullptr;
}

void VhMainComponent::showPoseReadout (const juce::String& label)
{
    juce::StringArray labels;
    for (const auto& target : explainTargets)
    {
        if (target.title.equalsIgnoreCase (label))
        {
            showExplanation (target);
            return;
        }
        labels.add (target.title);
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
