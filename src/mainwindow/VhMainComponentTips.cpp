#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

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

const TipText measureTip { "MEASURE",
                           "Runs the full-precision measurement for this tab. LIVE pauses for the run, then resumes "
                           "with the precise result kept as a grey MEASURED ghost. While a measurement is running, "
                           "this button cancels it." };
const TipText liveTip { "LIVE", "While it runs, the chart keeps measuring as you turn the plugin's knobs. Click it (or press "
                                "L) to switch it off and on. MEASURE pauses it for a full-precision run; its result then "
                                "stays as a grey MEASURED ghost while live carries on (remove it under STORE)." };
const TipText storeTip { "STORE - keep curves for comparison",
                         "Stores the current traces as a reference curve. Store as many as you like: once there is "
                         "one, this opens the list - rename, recolour, hide or delete each. A finished MEASURE keeps "
                         "its own MEASURED curve." };
const TipText overviewTip { "OVERVIEW - the verdict surface",
                            "The character sheet of every loaded plugin: one overall grade plus the distortion, "
                            "frequency and honesty verdicts, built from the CHECKUP. The analyzer tabs below are its "
                            "drill-downs. With two plugins loaded it also hosts the A-vs-B shootout." };
const TipText deckTip { "PARAMETER DECK",
                        "The plugin's knobs beside the chart: search, drag a value (SHIFT = fine), double-click to "
                        "reset. STASH freezes the whole setup, RECALL brings it back. Pick a knob's ring and hit SWEEP "
                        "to measure the frequency response at five positions of that knob - a fan of curves showing "
                        "what it really does." };
const TipText shortcutsTip { "Keyboard shortcuts",
                             "Every action in KELDARA has a key: ENTER measures, K runs a checkup, H stores a "
                             "reference, SPACE listens. This opens the full list - or press ? at any time." };
const TipText exportTip { "EXPORT",
                          "Saves what you see: a share-ready PNG report card (1080p or 4K), an animated MP4 reveal for "
                          "posts, or the raw numbers as CSV/JSON. COPY FOR AI puts everything KELDARA has measured - "
                          "every tab, both slots - on the clipboard as one text written for an AI chat "
                          "(Cmd/Ctrl+Shift+C). Tip: Cmd/Ctrl+C copies the report card." };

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

void VhMainComponent::offerButtonTip (const juce::String& buttonId, Rectangle<float> box, juce::Point<float> pointer)
{
    const std::pair<const char*, const TipText*> tips[] = {
        { "measure", &measureTip }, { "live", &liveTip }, { "store", &storeTip },
        { "params", &deckTip },     { "help", &shortcutsTip }, { "export", &exportTip },
    };
    for (const auto& [id, tip] : tips)
        if (buttonId == id)
            return setHoverTip (buttonId, tip->title, tip->body, box, pointer, false);
    setHoverTip ({}, {}, {}, {}, pointer, false);
}
