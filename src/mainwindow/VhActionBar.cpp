/*
 * Builds the window's seven buttons from one table, places them and paints their states. Clicks
 * and tips go out through the callbacks in window, and each paint asks those callbacks, the slots
 * and the exports again, so the bar stores no button state that could go stale. The component IDs
 * tie the parts together: the table in the constructor, the boxes in resized() and the lookups in
 * buttonBox() must use the same strings. The enabled values worked out while painting change the
 * look alone; whether a button takes the pointer depends on its box and isOffered.
 */
#include "mainwindow/VhActionBar.h"

#include "core/VhSlotManager.h"
#include "mainwindow/VhButtonTips.h"
#include "mainwindow/VhTrackedText.h"
#include "mainwindow/VhWindowExports.h"
#include "tabs/VhTabView.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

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

// Zero means that no flash was started. The comparison is strict, so a flash is over at the very
// millisecond of its deadline.
bool timeLiesAhead (juce::uint32 until)
{
    return until != 0 && juce::Time::getMillisecondCounter() < until;
}

juce::Colour buttonTextColour (bool on, bool enabled, bool hovered)
{
    // A lit button keeps the bright text even when disabled; hovering brightens only an enabled
    // one.
    if (on || (enabled && hovered))
        return ZuColours::text;
    return enabled ? ZuColours::textMuted : ZuColours::dim;
}

void drawBarButton (juce::Graphics& g, Rectangle<float> area, const juce::String& label, bool on, bool enabled,
                    bool hovered)
{
    ZuHouseTheme::drawTogglePill (g, area, 5, on ? 1.0f : 0.0f, ZuColours::accent, enabled && hovered ? 1.0f : 0.0f);
    drawTrackedLabel (g, label, area, 12, 1.2f, buttonTextColour (on, enabled, hovered));
}
} // namespace

VhActionBar::VhActionBar (const VhSlotManager& slotManager, const VhWindowExports& windowExports, Window windowLinks)
    : slots (slotManager), exports (windowExports), window (std::move (windowLinks))
{
    setComponentID (componentId);
    // Only the buttons take the pointer; elsewhere it reaches what lies beneath.
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);

    using Paint = std::function<void (juce::Graphics&, Rectangle<float>, bool)>;
    struct Wiring
    {
        const char* id;
        Paint paint;
        // A reference to the function inside the window member, not a copy. The table dies with
        // the constructor, but the click handlers bind to that member, which is declared before
        // the buttons and so outlives them.
        const std::function<void()>& action;
        bool onlyOnMeasuringTabs = false;
    };
    // In the order they are painted, which decides which lies on top where a small window
    // makes them overlap.
    const Wiring wirings[] = {
        { "export", [this] (auto& g, auto box, bool hovered) { paintExport (g, box, hovered); }, window.exportResults },
        { "checkup", [this] (auto& g, auto box, bool hovered) { paintCheckup (g, box, hovered); }, window.checkup, true },
        { "help", [this] (auto& g, auto box, bool hovered) { paintHelp (g, box, hovered); }, window.toggleShortcuts },
        { "params", [this] (auto& g, auto box, bool hovered) { paintParams (g, box, hovered); }, window.toggleDeck },
        { "store", [this] (auto& g, auto box, bool hovered) { paintStore (g, box, hovered); }, window.store },
        { "live", [this] (auto& g, auto box, bool) { paintLive (g, box); }, window.toggleLive },
        { "measure", [this] (auto& g, auto box, bool hovered) { paintMeasure (g, box, hovered); }, window.measure },
    };

    for (const auto& wiring : wirings)
    {
        auto button = std::make_unique<VhBarButton> (wiring.id, wiring.paint);
        // The overlays are asked first: when they end the click, the explanation card stays as it
        // is and no action runs. Otherwise the card closes before the action, which may open
        // something of its own.
        button->onClick = [this, &action = wiring.action] {
            if (! window.clickGetsPastOverlays())
                return;
            window.closeExplanation();
            action();
        };
        const juce::String id (wiring.id);
        // The reference to the button stays good after the unique_ptr moves into the list, since
        // the button itself does not move, and the callback belongs to that same button.
        button->onPointerOver = [this, id, &b = *button] (juce::Point<float> pointer) {
            const auto tip = buttonTip (id);
            window.offerTip (id, tip.heading, tip.explanation, b.getBoxInParent(), pointer, false);
        };
        button->onPointerLeft = [this] { window.offerTip ({}, {}, {}, {}, {}, false); };
        // Left unset, isOffered means always offered. CHECKUP alone sets it, and so is neither
        // painted nor hit on the overview and the shootout.
        if (wiring.onlyOnMeasuringTabs)
            button->isOffered = [this] { return tabShown(); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
}

void VhActionBar::setChipPanel (Rectangle<float> panel)
{
    if (panel == chipPanel)
        return;
    chipPanel = panel;
    // Called directly because a moved panel leaves the bar's own size unchanged, and the framework
    // would not lay the buttons out again.
    resized();
}

void VhActionBar::resized()
{
    const auto W = (float) getWidth();
    const auto right = chipPanel.getRight(), y = chipPanel.getY();
    // Header buttons hang from the window's right edge, the others from the panel's. At a width of
    // 1000, CHECKUP spans 766 to 858, EXPORT 866 to 952 and help 960 to 988. With the panel's
    // right edge at 1000, PARAMS spans 598 to 682, STORE 686 to 756, LIVE 760 to 836 and MEASURE
    // 850 to 990.
    const std::pair<const char*, Rectangle<float>> boxes[] = {
        { "export", { W - 134.0f, 6.0f, 86.0f, 28.0f } },
        { "checkup", { W - 234.0f, 6.0f, 92.0f, 28.0f } },
        { "help", { W - 40.0f, 6.0f, 28.0f, 28.0f } },
        { "params", { right - 402.0f, y + 9.0f, 84.0f, 30.0f } },
        { "store", { right - 314.0f, y + 9.0f, 70.0f, 30.0f } },
        { "live", { right - 240.0f, y + 9.0f, 76.0f, 30.0f } },
        { "measure", { right - 150.0f, y + 8.0f, 140.0f, 32.0f } },
    };
    // An ID without a matching button is skipped silently, so a misspelt one leaves its button
    // without a box.
    for (const auto& [id, box] : boxes)
        if (auto* button = dynamic_cast<VhBarButton*> (findChildWithID (id)))
            button->setBox (box);
}

Rectangle<float> VhActionBar::buttonBox (const juce::String& buttonId) const
{
    const auto* button = dynamic_cast<const VhBarButton*> (findChildWithID (buttonId));
    return button != nullptr ? button->getBoxInParent() : Rectangle<float>();
}

bool VhActionBar::tabShown() const
{
    return ! window.overviewShown() && ! window.shootoutShown();
}

void VhActionBar::paintLive (juce::Graphics& g, Rectangle<float> box) const
{
    // Live analysis runs on the overview too, measuring the curve, and the button says so.
    const auto overview = window.overviewShown();
    // The overview offers live analysis whatever tab lies behind it; elsewhere the tab decides,
    // and the shootout never offers it.
    const auto offered = overview || (tabShown() && window.shownTab().offersLive());
    const auto applicable = offered && slots.loadedSlotCount() > 0;
    // Being switched on is not enough to light the button: with no slot loaded it shows the hollow
    // ring and dim text even while liveOn() is true.
    const auto running = window.liveOn() && applicable && (overview || window.shownTab().viewRunsLive());

    if (running)
    {
        g.setColour (ZuColours::text.withAlpha (0.3f));
        // Halo, dot and hollow ring share one centre, 14.5 across and 15 down (8.5 + 6, 11 + 3.5,
        // 11.6 + 2.9), so the lamp does not jump when the state changes.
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

void VhActionBar::paintMeasure (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    const auto progress = window.shownProgress();
    const auto loaded = slots.loadedSlotCount();

    // A run takes over the button whichever page is shown, so this comes before the label and
    // enabled state are chosen.
    if (window.measurementRunning())
    {
        ZuHouseTheme::drawTogglePill (g, box, 16, 1.0f, ZuColours::teal, hovered ? 1.0f : 0.0f);
        g.setColour (ZuColours::teal.withAlpha (0.22f));
        // The full width of 134 is the box's 140 less 3 on each side. The minimum of 26 equals the
        // height, which keeps the rounded ends whole: progress 0.1 gives 13.4 and is drawn as 26,
        // 0.5 gives 67. There is no upper clamp, so progress must not exceed 1.
        g.fillRoundedRectangle (box.getX() + 3, box.getY() + 3, std::max (26.0f, 134.0f * progress), 26, 13);
        g.setColour ((hovered ? ZuColours::danger : ZuColours::teal).withAlpha (0.75f));
        g.drawRoundedRectangle (box.getX() + 0.6f, box.getY() + 0.6f, 138.8f, 30.8f, 15.4f, 1.0f);
        drawTrackedLabel (g, hovered ? "CANCEL" : "RUNNING", box, 13, 1.6f,
                          hovered ? ZuColours::danger.brighter (0.25f) : ZuColours::teal);
        return;
    }

    const auto overview = window.overviewShown(), shootout = window.shootoutShown();
    const auto label = overview ? "CHECKUP" : (shootout ? "RE-RUN" : "MEASURE");
    // A shootout compares, so it needs two loaded slots; the overview needs one, and a tab needs
    // one plus a measurement of its own. With a single slot CHECKUP is enabled and RE-RUN is not.
    const auto enabled = shootout ? loaded >= 2 : loaded >= 1 && (overview || window.shownTab().hasMeasurement());
    ZuHouseTheme::drawAccentButton (g, box, enabled, enabled && hovered ? 1.0f : 0.0f, ZuColours::accent);
    drawTrackedLabel (g, label, box, 13, 1.6f, enabled ? ZuColours::text : ZuColours::dim);
}

// EXPORT, or its "COPIED" flash after the report went to the clipboard; in their place the flash
// after the chart went there.
void VhActionBar::paintExport (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    // Tested first and left early, so the chart's flash wins when both deadlines lie ahead.
    if (timeLiesAhead (exports.copiedUntil()))
    {
        ZuHouseTheme::drawTogglePill (g, box, 14, 1.0f, ZuColours::accent, 0.0f);
        drawTracked (g, "COPIED", box, 12, 700, 1.4f, ZuColours::text);
        return;
    }

    const auto reportCopied = timeLiesAhead (exports.reportCopiedUntil());
    // Lit while its menu is open or the report's flash lasts, which keeps the text bright even if
    // exporting is disabled by then.
    const auto on = window.exportMenuOpen() || reportCopied;
    const auto enabled = exports.exportEnabled();
    ZuHouseTheme::drawTogglePill (g, box, 5, on ? 1.0f : 0.0f, ZuColours::accent, hovered && enabled ? 1.0f : 0.0f);
    const auto text = buttonTextColour (on, enabled, hovered);
    if (reportCopied)
    {
        ZuIcons::draw (g, "check", box.getX() + 10, box.getY() + 7, 14, text);
        drawTracked (g, "COPIED", { box.getX() + 16, box.getY(), 50, 28 }, 12, 700, 1.4f, text);
    }
    else
    {
        drawTracked (g, "EXPORT", box, 12, 700, 1.4f, text);
    }
}

void VhActionBar::paintCheckup (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    // Dimmed during a run as well as without a loaded slot.
    const auto enabled = slots.loadedSlotCount() > 0 && ! window.measurementRunning();
    ZuHouseTheme::drawTogglePill (g, box, 5, 0.0f, ZuColours::accent, enabled && hovered ? 1.0f : 0.0f);
    drawTracked (g, "CHECKUP", box, 12, 700, 1.4f, buttonTextColour (false, enabled, hovered));
}

void VhActionBar::paintHelp (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    const bool lit = window.shortcutsShown();
    ZuHouseTheme::drawTogglePill (g, box, 5, lit ? 1.0f : 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
    g.setColour (lit || hovered ? ZuColours::text : ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 700));
    g.drawText ("?", box, Justification::centred, false);
}

void VhActionBar::paintParams (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    const auto shown = window.deckShown();
    // An open deck keeps the button enabled after the last slot is emptied, so that it does not
    // look dead while there is a deck to close.
    drawBarButton (g, box, "PARAMS", shown, slots.loadedSlotCount() > 0 || shown, hovered);
}

void VhActionBar::paintStore (juce::Graphics& g, Rectangle<float> box, bool hovered) const
{
    // Asked before tabShown() is tested, so shownTab() must return a tab even while the overview
    // or shootout covers it.
    const auto stored = (int) window.shownTab().storedCurves().size();
    // Stored curves keep the button enabled without a current result. Three of them read STORED 3
    // and light the pill, which stays lit on the overview too, only without the hover glow.
    const auto enabled = tabShown() && ! window.shownTab().drawsOwnPage() && (stored > 0 || window.hasCurrentResult());
    drawBarButton (g, box, stored == 0 ? juce::String ("STORE") : "STORED " + juce::String (stored), stored > 0,
                   enabled, hovered);
}
