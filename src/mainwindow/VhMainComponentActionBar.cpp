/*
 * Draws and wires the window's header and action bar buttons. A single table in wireActionBar
 * pairs each button id with a paint function and a click action, and the paint functions read the
 * window's state afresh on every paint, so the buttons hold no state of their own. Clicks pass
 * clickGetsPastOverlays first, then close an open explanation, then run the action.
 * layOutActionBar and buttonBox find the buttons again by their id, so wiring has to come before
 * layout.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhButtonTips.h"
#include "mainwindow/VhExportMenuKey.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"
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

// True while the chart is shown rather than a page such as the overview or the shootout. Painting,
// click actions and the offering of CHECKUP share this test.
bool isMeasuringTab (const VhMainComponent& c)
{
    return c.viewState().isChartShown();
}

void paintLiveButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box)
{
    // Live analysis runs on the overview too, measuring the curve, and the button says so.
    const auto offered = c.viewState().isOverviewShown() || (isMeasuringTab (c) && c.shownTab().offersLive());
    // With no slot loaded there is nothing to analyse, so the button goes dim even where live
    // analysis is offered.
    const auto applicable = offered && c.tabContext().pluginSlots().loadedSlotCount() > 0;
    // LIVE being switched on is not enough to light the button: away from the overview the shown
    // view must itself run live, so the light goes out on a view that does not.
    const auto running = c.liveControl().isOn() && applicable && (c.viewState().isOverviewShown() || c.shownTab().viewRunsLive());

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
    // Three levels: full text while running, muted when it could be switched on, dim when it could
    // not.
    const auto text = running ? ZuColours::text : (applicable ? ZuColours::textMuted : ZuColours::dim);
    drawTrackedLabel (g, "LIVE", { box.getX() + 14, box.getY(), 62, 30 }, 12, 1.4f, text);
}

void paintPrimaryButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    const auto progress = c.runs().shownProgress();
    const auto loaded = c.tabContext().pluginSlots().loadedSlotCount();

    // A running job takes over the button whatever page is shown, and hovering turns the RUNNING
    // label into CANCEL.
    if (c.measurementRunning())
    {
        ZuHouseTheme::drawTogglePill (g, box, 16, 1.0f, ZuColours::teal, hovered ? 1.0f : 0.0f);
        g.setColour (ZuColours::teal.withAlpha (0.22f));
        // The bar fills the 140 wide button less 3 on each side. It never gets narrower than its
        // height of 26, so its rounded ends keep their shape: progress 0.1 would give 13.4 and is
        // drawn as 26, progress 0.5 gives 67.
        g.fillRoundedRectangle (box.getX() + 3, box.getY() + 3, std::max (26.0f, 134.0f * progress), 26, 13);
        g.setColour ((hovered ? ZuColours::danger : ZuColours::teal).withAlpha (0.75f));
        g.drawRoundedRectangle (box.getX() + 0.6f, box.getY() + 0.6f, 138.8f, 30.8f, 15.4f, 1.0f);
        drawTrackedLabel (g, hovered ? "CANCEL" : "RUNNING", box, 13, 1.6f,
                          hovered ? ZuColours::danger.brighter (0.25f) : ZuColours::teal);
        return;
    }

    const auto label = c.viewState().isOverviewShown() ? "CHECKUP" : (c.viewState().isShootoutShown() ? "RE-RUN" : "MEASURE");
    // The shootout compares slots and needs two loaded; elsewhere one is enough, but a tab without
    // a measurement leaves the button dim. This decides only the drawing, as the click action does
    // not consult it.
    const auto enabled = c.viewState().isShootoutShown() ? loaded >= 2
                                         : loaded >= 1 && (c.viewState().isOverviewShown() || c.shownTab().hasMeasurement());
    ZuHouseTheme::drawAccentButton (g, box, enabled, enabled && hovered ? 1.0f : 0.0f, ZuColours::accent);
    drawTrackedLabel (g, label, box, 13, 1.6f, enabled ? ZuColours::text : ZuColours::dim);
}
bool timeLiesAhead (juce::uint32 until)
{
    // The time is a millisecond counter value and 0 means no flash was started. With until at
    // 5000, a counter of 4200 gives true and 5000 gives false.
    return until != 0 && juce::Time::getMillisecondCounter() < until;
}

juce::Colour buttonTextColour (bool on, bool enabled, bool hovered)
{
    // Being on outranks being disabled, so a lit button keeps the full text colour even when it
    // cannot be used.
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

// EXPORT, or its "COPIED" flash after the report went to the clipboard; in their place the flash
// after the chart went there.
void paintExportButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    // The chart's flash wins over the report's and replaces the whole button, including its lit
    // and hover states, until its time has passed.
    if (timeLiesAhead (c.exports().copiedUntil()))
    {
        ZuHouseTheme::drawTogglePill (g, box, 14, 1.0f, ZuColours::accent, 0.0f);
        drawTracked (g, "COPIED", box, 12, 700, 1.4f, ZuColours::text);
        return;
    }

    const auto reportCopied = timeLiesAhead (c.exports().reportCopiedUntil());
    // The button stays lit while its own menu is open; window and key together identify the
    // opener, so another popup of this window does not light it.
    const auto on = ZuPopup::isOpen (ZuPopup::Opener (&c, exportMenuKey)) || reportCopied;
    const auto enabled = c.exports().exportEnabled();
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

void paintCheckupButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    const auto enabled = c.tabContext().pluginSlots().loadedSlotCount() > 0 && ! c.measurementRunning();
    ZuHouseTheme::drawTogglePill (g, box, 5, 0.0f, ZuColours::accent, enabled && hovered ? 1.0f : 0.0f);
    drawTracked (g, "CHECKUP", box, 12, 700, 1.4f, buttonTextColour (false, enabled, hovered));
}

void paintHelpButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    // The card is looked up among the window's direct children by its id. A missing card or one of
    // another type gives null, and the button is then drawn unlit.
    const auto* card = dynamic_cast<const VhShortcutCard*> (c.findChildWithID ("overlay.shortcuts"));
    const bool lit = card != nullptr && card->isShown();
    ZuHouseTheme::drawTogglePill (g, box, 5, lit ? 1.0f : 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
    g.setColour (lit || hovered ? ZuColours::text : ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 700));
    g.drawText ("?", box, Justification::centred, false);
}

void paintParamsButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    const auto deckShown = c.viewState().isDeckShown();
    // An open deck keeps the button enabled after the last slot is emptied, so that it does not
    // look unusable while there is still a deck to close.
    drawBarButton (g, box, "PARAMS", deckShown, c.tabContext().pluginSlots().loadedSlotCount() > 0 || deckShown, hovered);
}

void paintStoreButton (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool hovered)
{
    const auto stored = (int) c.shownTab().storedCurves().size();
    // Stored curves alone are enough, because the click then opens their menu; with none stored
    // there must be a result to store.
    const auto enabled = isMeasuringTab (c) && ! c.shownTab().drawsOwnPage() && (stored > 0 || c.hasCurrentResult());
    drawBarButton (g, box, stored == 0 ? juce::String ("STORE") : "STORED " + juce::String (stored), stored > 0,
                   enabled, hovered);
}
} // namespace

bool VhMainComponent::clickGetsPastOverlays()
{
    // A press that only closed a popup ends there, even over a button.
    if (ZuPopup::isDismissingClick())
        return false;
    // Keys reach the window only while it has the focus, so a click takes it back, except while
    // the audio settings are showing, which would lose it.
    if (audioPanel == nullptr || ! audioPanel->isShowing())
        grabKeyboardFocus();

    // The first click of the program's life dismisses the welcome card and still acts.
    if (! overlays.welcome->isSeen())
    {
        // The flag is saved to the settings file at once rather than at exit, and contentChanged
        // lets the window follow the card's disappearance. The click then carries on to its
        // action.
        overlays.welcome->markSeen();
        settings->file->setValue ("onboard.seen", true);
        settings->saveNowIfNeeded();
        contentChanged();
    }
    return true;
}

void VhMainComponent::wireActionBar()
{
    using Paint = void (*) (VhMainComponent&, juce::Graphics&, Rectangle<float>, bool);
    struct Wiring
    {
        // The same id is used for the tip text, in layOutActionBar and by buttonBox, so a renamed
        // button has to be renamed there too.
        const char* id;
        // A plain function pointer, which is why the window is passed as an argument: a lambda
        // used here cannot capture anything.
        Paint paint;
        std::function<void()> action;
        bool onlyOnMeasuringTabs = false;
    };
    // In the order they are painted, which decides which lies on top where a small window
    // makes them overlap.
    const Wiring wirings[] = {
        { "export", paintExportButton,
          [this] { windowExports->exportIfAnything(); } },
        { "checkup", paintCheckupButton,
          [this] {
              // While a job runs the click asks its thread to stop and returns without waiting; it
              // does not start a checkup afterwards.
              if (measurementRunning())
                  engine->signalThreadShouldExit();
              else
                  startCheckup (false);
          },
          true },
        { "help", paintHelpButton, [this] { toggleShortcuts(); } },
        { "params", paintParamsButton,
          [this] {
              // toggleParamDeck lays the window out again, the chart is then rebuilt for its new
              // size, and since rebuildChart does not repaint, that is asked for last.
              toggleParamDeck();
              rebuildChart();
              repaint();
          } },
        { "store", paintStoreButton,
          [this] {
              // Checked again here because the enabled state worked out in painting does not hold
              // back the click. The first click stores a curve; once one exists, clicks open the
              // menu at the button instead.
              if (! isMeasuringTab (*this) || shownTab().drawsOwnPage())
                  return;
              if (shownTab().storedCurves().empty())
                  referenceCurves->holdReference();
              else
                  referenceCurves->showMenu (buttonBox ("store").toNearestInt());
          } },
        { "live", [] (VhMainComponent& c, juce::Graphics& g, Rectangle<float> box, bool) { paintLiveButton (c, g, box); },
          [this] { live->toggle(); } },
        { "measure", paintPrimaryButton,
          [this] {
              // With a job running the overview's click goes to runPrimaryAction as well, so it
              // cannot start a second checkup on top of the first.
              if (state->isOverviewShown() && ! measurementRunning())
                  startCheckup (false);
              else
                  runs().runPrimaryAction();
          } },
    };

    // Child index 0 is the rearmost, so counting up puts the buttons below the children already
    // added while keeping the table's order among themselves: export at 0, measure at 6 on top.
    int zOrder = 0;
    for (const auto& wiring : wirings)
    {
        // Copied out of the table, as the action is below, because the callbacks outlive this
        // function and its local array.
        const auto paint = wiring.paint;
        auto button = std::make_unique<VhBarButton> (
            wiring.id, [this, paint] (juce::Graphics& g, Rectangle<float> box, bool hovered) { paint (*this, g, box, hovered); });
        button->onClick = [this, action = wiring.action] {
            if (! clickGetsPastOverlays())
                return;
            if (overlays.explanation->isOpen())
                closeExplanation();
            action();
        };
        const juce::String id (wiring.id);
        // The reference stays valid because the callback belongs to the button it refers to, and
        // moving the unique_ptr into barButtons does not move the button itself.
        button->onPointerOver = [this, id, &b = *button] (juce::Point<float> pointer) {
            const auto tip = buttonTip (id);
            setHoverTip (id, tip.heading, tip.explanation, b.getBoxInParent(), pointer, false);
        };
        // An empty id and text take the tip away.
        button->onPointerLeft = [this] { setHoverTip ({}, {}, {}, {}, {}, false); };
        // Stored as a question rather than an answer, so it follows later changes of page without
        // rewiring.
        if (wiring.onlyOnMeasuringTabs)
            button->isOffered = [this] { return isMeasuringTab (*this); };
        // Beneath the window's other children, as when the window painted them itself.
        addAndMakeVisible (*button, zOrder++);
        // A JUCE parent does not own its children; this list keeps the buttons alive.
        barButtons.push_back (std::move (button));
    }
}

// The header buttons hang from the window's right edge, the others from the chip strip's panel, so
// the strip must have its panel before this runs. At a width of 1000, CHECKUP spans 766 to 858,
// EXPORT 866 to 952 and help 960 to 988, leaving gaps of 8.
void VhMainComponent::layOutActionBar()
{
    const auto W = (float) getWidth();
    const auto right = chipStrip->getPanel().getRight(), y = chipStrip->getPanel().getY();
    const std::pair<const char*, Rectangle<float>> boxes[] = {
        { "export", { W - 134.0f, 6.0f, 86.0f, 28.0f } },
        { "checkup", { W - 234.0f, 6.0f, 92.0f, 28.0f } },
        { "help", { W - 40.0f, 6.0f, 28.0f, 28.0f } },
        { "params", { right - 402.0f, y + 9.0f, 84.0f, 30.0f } },
        { "store", { right - 314.0f, y + 9.0f, 70.0f, 30.0f } },
        { "live", { right - 240.0f, y + 9.0f, 76.0f, 30.0f } },
        { "measure", { right - 150.0f, y + 8.0f, 140.0f, 32.0f } },
    };
    for (const auto& [id, box] : boxes)
        if (auto* button = dynamic_cast<VhBarButton*> (findChildWithID (id)))
            button->setBox (box);
    // Must follow the loop, since it reads the box just given to PARAMS. The title ends 12 before
    // it: with the panel's right edge at 900, PARAMS starts at 498 and the title stops at 486.
    chipStrip->setTitleEnd (buttonBox ("params").getX() - 12.0f);
}

juce::Rectangle<float> VhMainComponent::buttonBox (const juce::String& id) const
{
    // An unknown id gives an empty rectangle at the origin instead of failing, so a mistyped id
    // shows up as a misplaced menu or title end.
    const auto* button = dynamic_cast<const VhBarButton*> (findChildWithID (id));
    return button != nullptr ? button->getBoxInParent() : juce::Rectangle<float>();
}
