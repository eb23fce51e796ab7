#include "mainwindow/VhMainComponent.h"

using juce::Rectangle;

namespace
{
struct TipText
{
    const char* title;
    const char* body;
};

} // namespace

void VhMainComponent::updateHoverHelp (juce::Point<float> pointer)
{
    const auto offer = [this, pointer] (const juce::String& key, const juce::String& title, const juce::String& body,
                                        Rectangle<float> anchor, bool beside)
    { setHoverTip (key, title, body, anchor, pointer, beside); };

    if (hoveredReadout >= 0 && hoveredReadout < (int) explainTargets.size())
    {
        const auto& target = explainTargets[(size_t) hoveredReadout];
        const auto help = helpFor (target.title);
        offer ("readout" + target.title, help.heading, help.explanation, target.area, false);
        return;
    }
    offer ({}, {}, {}, {}, false);
}
