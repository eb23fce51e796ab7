#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhChipFace.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopup.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
void drawTrackedLabel (juce::Graphics& g, const juce::String& text, Rectangle<float> area, float size, float spacing,
                       juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (size, 700));
    ZuHouseTheme::drawTrackedText (g, text, area, Justification::centred, spacing);
}

bool isMeasuringTab (const VhMainComponent& c)
{
    return ! c.isOverviewShown() && ! c.isShootoutShown();
}

constexpr int chipPopupKeyBase = 1000;

void paintChips (VhMainComponent& c, juce::Graphics& g)
{
    const auto chips = c.currentChips();
    const auto layout = c.layoutChips (chips);
    int hoveredChip = -1;
    for (size_t i = 0; i < chips.size() && i < layout.rects.size(); ++i)
    {
        const auto area = layout.rects[i];
        VhChipLook look;
        look.open = ZuPopup::isOpen (ZuPopup::Opener (&c, chipPopupKeyBase + (int) i));
        look.hovered = c.isHoverInside (area);
        look.stacked = layout.stacked != 0;
        if (look.hovered && hoveredChip < 0)
            hoveredChip = (int) i;
        drawChipFace (g, chips[i], area, look);
    }

    // The hovered chip's help title beside the chips, when one row leaves room for it.
    if (hoveredChip < 0 || c.getChipRows() != 1 || layout.rects.empty())
        return;
    const auto& chip = chips[(size_t) hoveredChip];
    const auto title = c.chipHelp (chip.label).heading;
    const auto left = layout.rects.back().getRight() + 14.0f;
    const auto right = c.paramsButtonBounds().getX() - 12.0f;
    if (title.isEmpty() || right - left <= 90.0f)
        return;
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (title + (chip.kind == 1 ? " - click to toggle" : " - click to change"),
                Rectangle<float> (left, c.getChipStrip().getY(), right - left, c.getChipStrip().getHeight()),
                Justification::centredLeft, true);
}

void paintLiveButton (VhMainComponent& c, juce::Graphics& g)
{
    const auto box = c.liveButtonBounds();
    const auto applicable = isMeasuringTab (c) && c.shownTab().offersLive() && c.pluginSlots().loadedSlotCount() > 0;
    const auto running = c.isLiveOn() && applicable && c.viewRunsLive();

    if (running)
    {
        g.setColour (ZuColours::text.withAlpha (0.3f));
        g.fillEllipse (box.getX() + 8.5f, box.getY() + 9.0f, 12, 12);
        g.setColour (ZuColours::text);
        g.fillEllipse (box.getX() + 11, box.getY() + 11.5f, 7, 7);
    }
    else
    {
        g.setColour (ZuColours::outline.brighter (0.4f));
        g.drawEllipse (box.getX() + 11.6f, box.getY() + 12.1f, 5.8f, 5.8f, 1.2f);
    }
    const auto text = running ? ZuColours::text : (applicable ? ZuColours::textMuted : ZuColours::dim);
    drawTrackedLabel (g, "LIVE", { box.getX() + 14, box.getY(), 62, 30 }, 12, 1.4f, text);
}

void paintPrimaryButton (VhMainComponent& c, juce::Graphics& g, float progress)
{
    const auto box = c.primaryButtonBounds();
    const auto hovered = c.isHoverInside (box);
    const auto loaded = c.pluginSlots().loadedSlotCount();

    if (c.measurementRunning())
    {
        ZuHouseTheme::drawTogglePill (g, box, 16, 1.0f, ZuColours::teal, hovered ? 1.0f : 0.0f);
        g.setColour (ZuColours::teal.withAlpha (0.22f));
        g.fillRoundedRectangle (box.getX() + 3, box.getY() + 3, std::max (26.0f, 134.0f * progress), 26, 13);
        g.setColour ((hovered ? ZuColours::danger : ZuColours::teal).withAlpha (0.75f));
        g.drawRoundedRectangle (box.getX() + 0.6f, box.getY() + 0.6f, 138.8f, 30.8f, 15.4f, 1.0f);
        drawTrackedLabel (g, hovered ? "CANCEL" : "RUNNING", box, 13, 1.6f,
                          hovered ? ZuColours::danger.brighter (0.25f) : ZuColours::teal);
        return;
    }

    const auto label = c.isOverviewShown() ? "CHECKUP" : (c.isShootoutShown() ? "RE-RUN" : "MEASURE");
    const auto enabled = c.isShootoutShown() ? loaded >= 2
                                         : loaded >= 1 && (c.isOverviewShown() || c.shownTab().hasMeasurement());
    ZuHouseTheme::drawAccentButton (g, box, enabled, enabled && hovered ? 1.0f : 0.0f, ZuColours::accent);
    drawTrackedLabel (g, label, box, 13, 1.6f, enabled ? ZuColours::text : ZuColours::dim);
}
} // namespace

void VhMainComponent::drawBarButton (juce::Graphics& g, Rectangle<float> area, const juce::String& label, bool on,
                                     bool enabled, bool hovered) const
{
    ZuHouseTheme::drawTogglePill (g, area, 5, on ? 1.0f : 0.0f, ZuColours::accent, enabled && hovered ? 1.0f : 0.0f);
    const auto colour = on || (enabled && hovered) ? ZuColours::text : (enabled ? ZuColours::textMuted : ZuColours::dim);
    drawTrackedLabel (g, label, area, 12, 1.2f, colour);
}

void VhMainComponent::paintActionBar (juce::Graphics& g)
{
    ZuHouseTheme::drawRaisedButton (g, chipStrip, 6);
    paintChips (*this, g);

    const auto loaded = slotManager->loadedSlotCount();
    const auto params = paramsButtonBounds();
    drawBarButton (g, params, "PARAMS", deckShown, loaded > 0 || deckShown, isHoverInside (params));

    const auto stored = (int) shownTab().storedCurves().size();
    const auto store = storeButtonBounds();
    const auto storeEnabled = isMeasuringTab (*this) && ! shownTab().drawsOwnPage()
                              && (stored > 0 || hasCurrentResult());
    drawBarButton (g, store, stored == 0 ? juce::String ("STORE") : "STORED " + juce::String (stored), stored > 0,
                   storeEnabled, isHoverInside (store));

    paintLiveButton (*this, g);
    paintPrimaryButton (*this, g, shownProgress());
}
