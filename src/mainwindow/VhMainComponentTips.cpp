#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Rectangle;

namespace
{
constexpr float tipFadeMs = 120.0f;
constexpr int tipRepaintMargin = 30;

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

juce::TextLayout tipBodyLayout (const juce::String& body, float width)
{
    juce::AttributedString text;
    text.append (body, ZuFonts::font (13.5f, 500), juce::Colour (0xffaab7d6));
    text.setLineSpacing (3.5f);
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (text, width);
    return layout;
}

float widestLine (const juce::TextLayout& layout)
{
    float widest = 0.0f;
    for (int i = 0; i < layout.getNumLines(); ++i)
        widest = std::max (widest, layout.getLine (i).getLineBoundsX().getLength());
    return widest;
}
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

void VhMainComponent::stepTipAnimation (double now)
{
    const bool visible = tipTracker.shown;
    if (visible != tipVisible)
    {
        repaint (tipArea.getSmallestIntegerContainer().expanded (tipRepaintMargin));
        tipVisible = visible;
        if (visible)
        {
            shownTip = pendingTip;
            tipAnchor = pendingTipAnchor;
            tipBeside = pendingTipBeside;
            tipStart = now;
            tipProgress = 0.0f;
            tipArea = tipBounds (shownTip, tipAnchor, tipBeside);
        }
        repaint (tipArea.getSmallestIntegerContainer().expanded (tipRepaintMargin));
    }
    if (tipVisible && tipProgress < 1.0f)
    {
        tipProgress = (float) std::min (1.0, (now - tipStart) / (double) tipFadeMs);
        repaint (tipArea.getSmallestIntegerContainer().expanded (tipRepaintMargin));
    }
}

Rectangle<float> VhMainComponent::tipBounds (const VhHelpEntry& tip, Rectangle<float> anchor, bool beside) const
{
    const auto body = tipBodyLayout (tip.explanation, 392.0f);
    const auto titleWidth = ZuFonts::font (14.5f, 700).getStringWidthFloat (tip.heading);
    const auto width = std::min (420.0f, std::max (widestLine (body) + 28.0f, titleWidth + 36.0f));
    const auto height = body.getHeight() + 51.0f;
    const auto w = (float) getWidth(), h = (float) getHeight();

    float x = anchor.getX(), y = anchor.getBottom() + 8.0f;
    if (beside)
    {
        x = anchor.getRight() + 10.0f;
        y = anchor.getY();
    }
    else if (y + height > std::max (h - 12.0f, 0.0f) + 6.0f)
    {
        y = anchor.getY() - height - 8.0f;
    }
    x = x < 6.0f ? 6.0f : std::min (std::max (w - 12.0f, 0.0f) + 6.0f - width, x);
    y = y < 6.0f ? 6.0f : std::min (std::max (h - 12.0f, 0.0f) + 6.0f - height, y);
    return { x, y, width, height };
}

void VhMainComponent::paintTip (juce::Graphics& g)
{
    if (! tipVisible || shownTip.explanation.isEmpty())
        return;
    const auto e = 1.0f - std::pow (1.0f - tipProgress, 3.0f);
    const auto fading = e < 1.0f;
    if (fading)
        g.beginTransparencyLayer (e);

    // The card rises into place as it fades in.
    const auto card = tipArea.translated (0.0f, (1.0f - e) * 5.0f);
    ZuHouseTheme::drawShadowedPanel (g, card, 8.0f);
    g.setColour (juce::Colours::white);
    g.setFont (ZuFonts::font (14.5f, 700));
    const auto title = Rectangle<float> (card.getX() + 14.0f, card.getY() + 12.0f, card.getWidth() - 28.0f, 20.0f);
    g.drawText (shownTip.heading, title, juce::Justification::centredLeft, false);
    const auto body = tipBodyLayout (shownTip.explanation, card.getWidth() - 28.0f);
    body.draw (g, { title.getX(), title.getBottom() + 5.0f, title.getWidth(), body.getHeight() });

    if (fading)
        g.endTransparencyLayer();
}
