#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhPoseReadoutText.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <iostream>

using juce::Justification;
using juce::Rectangle;

void VhMainComponent::showExplanation (const VhExplainTarget& target)
{
    overlays.explanation->open (target);
    rebuildChart();
    repaint();
}

void VhMainComponent::closeExplanation()
{
    if (! overlays.explanation->close())
        return;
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
