#include "mainwindow/VhMainComponent.h"

using juce::Rectangle;

namespace
{
struct TipText
{
    const char* title;
    const char* body;
};

const TipText railGroupTips[] = {
    { "SOUND", "What the plugin does to the sound: the frequencies it boosts or cuts, the distortion it adds, how it "
               "compresses and the shape of the wave coming out." },
    { "TRUST", "Whether you can rely on it: is it honest about latency and bypass, does it survive a real session, is "
               "it built properly, and what it costs to run." },
    { "COMPARE", "Two plugins side by side: what is left when one is taken from the other, and the shootout that "
                 "scores them on every count." },
    { "YOUR AUDIO", "Your own loop, mix or vocal through the plugin: before and after, what it added, the spectrum and "
                    "the pitch." },
};

const TipText overviewTip { "OVERVIEW - the verdict surface",
                            "The character sheet of every loaded plugin: one overall grade plus the distortion, "
                            "frequency and honesty verdicts, built from the CHECKUP. The analyzer tabs below are its "
                            "drill-downs. With two plugins loaded it also hosts the A-vs-B shootout." };
} // namespace

void VhMainComponent::updateHoverHelp (juce::Point<float> pointer)
{
    const auto offer = [this, pointer] (const juce::String& key, const juce::String& title, const juce::String& body,
                                        Rectangle<float> anchor, bool beside)
    { setHoverTip (key, title, body, anchor, pointer, beside); };
    const auto offerText = [&offer] (const char* key, const TipText& tip, Rectangle<float> anchor)
    { offer (key, tip.title, tip.body, anchor, false); };

    if (hoveredGroupTab >= 0)
    {
        const auto rows = tabRows();
        const auto bounds = tabRowBounds (rows);
        if (hoveredGroupTab < (int) rows.size() && rows[(size_t) hoveredGroupTab].tab.has_value())
        {
            const auto tab = *rows[(size_t) hoveredGroupTab].tab;
            const auto help = tabHelp (tab);
            offer ("tab" + juce::String (vhTabIndex (tab)), help.heading, help.explanation, bounds[(size_t) hoveredGroupTab], true);
            return;
        }
    }
    if (hoveredRailGroup >= 0 && hoveredRailGroup < 4)
        return offer ("group" + juce::String (hoveredRailGroup), railGroupTips[hoveredRailGroup].title,
                      railGroupTips[hoveredRailGroup].body, railRowBounds (hoveredRailGroup), false);
    if (hoveredHome)
        return offerText ("homebtn", overviewTip, overviewRowBounds());
    if (hoveredChip >= 0)
    {
        const auto chips = currentChips();
        if (hoveredChip < (int) chips.size())
        {
            const auto& label = chips[(size_t) hoveredChip].label;
            const auto help = chipHelp (label);
            offer ("chip" + label, help.heading, help.explanation, chipBounds (hoveredChip), false);
            return;
        }
    }
    if (hoveredReadout >= 0 && hoveredReadout < (int) explainTargets.size())
    {
        const auto& target = explainTargets[(size_t) hoveredReadout];
        const auto help = helpFor (target.title);
        offer ("readout" + target.title, help.heading, help.explanation, target.area, false);
        return;
    }
    offer ({}, {}, {}, {}, false);
}
