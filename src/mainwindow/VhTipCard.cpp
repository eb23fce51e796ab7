#include "mainwindow/VhTipCard.h"

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopup.h"

using juce::Rectangle;

namespace
{
constexpr float tipFadeMs = 120.0f;
constexpr int tipRepaintMargin = 30;
constexpr double stallMs = 100.0;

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

class VhTipCard::PressWatcher : public juce::MouseListener
{
public:
    PressWatcher (VhTipCard& cardToUse, juce::Component& watchedToUse) : card (cardToUse), watched (watchedToUse)
    {
        watched.addMouseListener (this, true);
    }
    ~PressWatcher() override { watched.removeMouseListener (this); }

    void mouseDown (const juce::MouseEvent&) override { card.hideByPress(); }
    // A click may have opened a popup, which the tip must hear of before the window stops hearing moves.
    void mouseUp (const juce::MouseEvent&) override { card.refresh(); }
    void mouseDoubleClick (const juce::MouseEvent&) override { card.hideByPress(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { card.hideByPress(); }

private:
    VhTipCard& card;
    juce::Component& watched;
};

VhTipCard::VhTipCard (std::function<bool()> windowCoveredToUse)
    : VhOverlay ("overlay.tip"), windowCovered (std::move (windowCoveredToUse))
{
}

VhTipCard::~VhTipCard() = default;

void VhTipCard::watchPressesIn (juce::Component& component)
{
    pressWatcher = std::make_unique<PressWatcher> (*this, component);
}

void VhTipCard::offer (const juce::String& tipId, const VhHelpEntry& tip, Rectangle<float> tipAnchor,
                       juce::Point<float> pointer, bool besideAnchor)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (tip.explanation.isNotEmpty())
    {
        tracker.noteHover (tipId, pointer, now);
        pending = tip;
        pendingAnchor = tipAnchor;
        pendingBeside = besideAnchor;
    }
    else
    {
        tracker.noteHover ({}, pointer, now);
    }
    refresh();
}

void VhTipCard::offerFrom (juce::Component& source, const juce::String& tipId, const VhHelpEntry& tip,
                           Rectangle<float> anchorInSource)
{
    if (tipId.isEmpty())
        clearHover();
    else
        offer (tipId, tip, getLocalArea (&source, anchorInSource), getMouseXYRelative().toFloat(), false);
}

void VhTipCard::clearHover()
{
    tracker.clear (juce::Time::getMillisecondCounterHiRes());
    refresh();
}

void VhTipCard::refresh()
{
    // Overlays that cover the window keep tips away; the control under the pointer when they go
    // shows none until the pointer moves on.
    const bool popup = ZuPopup::anyOpen();
    const bool covered = popup || windowCovered();
    // A popup holds the pointer, so the window hears no moves while it is up and what it heard last
    // is stale: the dismissal falls on the first control it hears of once the popup has gone.
    if (popup)
        tracker.clear (juce::Time::getMillisecondCounterHiRes());
    if (covered)
        tracker.suppress();
    else
        tracker.update (juce::Time::getMillisecondCounterHiRes());
    stepAnimation (juce::Time::getMillisecondCounterHiRes());

    if (tracker.shown || tracker.isPending())
    {
        if (! isTimerRunning())
            startTimer (16);
    }
    else
    {
        stopTimer();
    }
}

void VhTipCard::hideByPress()
{
    tracker.dismissByPress();
    refresh();
}

void VhTipCard::timerCallback()
{
    // A tick that comes long after the last one followed a stall of the message thread: the
    // pointer input queued meanwhile (a press, a move) is handled first, so no tip shows for
    // a frame under a pointer that has already pressed or moved on. One tick is skipped at most.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const bool late = now - lastTick > stallMs;
    lastTick = now;
    if (late && ! skippedLast && tracker.isPending())
    {
        skippedLast = true;
        return;
    }
    skippedLast = false;
    refresh();
}

void VhTipCard::stepAnimation (double now)
{
    const bool visible = tracker.shown;
    if (visible != tipShown)
    {
        repaint (area.getSmallestIntegerContainer().expanded (tipRepaintMargin));
        tipShown = visible;
        if (visible)
        {
            shown = pending;
            anchor = pendingAnchor;
            beside = pendingBeside;
            startMs = now;
            progress = 0.0f;
            area = boundsFor (shown, anchor, beside);
        }
        repaint (area.getSmallestIntegerContainer().expanded (tipRepaintMargin));
    }
    if (tipShown && progress < 1.0f)
    {
        progress = (float) std::min (1.0, (now - startMs) / (double) tipFadeMs);
        repaint (area.getSmallestIntegerContainer().expanded (tipRepaintMargin));
    }
}

Rectangle<float> VhTipCard::boundsFor (const VhHelpEntry& tip, Rectangle<float> at, bool besideIt) const
{
    const auto body = tipBodyLayout (tip.explanation, 392.0f);
    const auto titleWidth = ZuFonts::font (14.5f, 700).getStringWidthFloat (tip.heading);
    const auto width = std::min (420.0f, std::max (widestLine (body) + 28.0f, titleWidth + 36.0f));
    const auto height = body.getHeight() + 51.0f;
    const auto w = (float) getWidth(), h = (float) getHeight();

    float x = at.getX(), y = at.getBottom() + 8.0f;
    if (besideIt)
    {
        x = at.getRight() + 10.0f;
        y = at.getY();
    }
    else if (y + height > std::max (h - 12.0f, 0.0f) + 6.0f)
    {
        y = at.getY() - height - 8.0f;
    }
    x = x < 6.0f ? 6.0f : std::min (std::max (w - 12.0f, 0.0f) + 6.0f - width, x);
    y = y < 6.0f ? 6.0f : std::min (std::max (h - 12.0f, 0.0f) + 6.0f - height, y);
    return { x, y, width, height };
}

void VhTipCard::paint (juce::Graphics& g)
{
    if (! tipShown || shown.explanation.isEmpty())
        return;
    const auto e = 1.0f - std::pow (1.0f - progress, 3.0f);
    const auto fading = e < 1.0f;
    if (fading)
        g.beginTransparencyLayer (e);

    // The card rises into place as it fades in.
    const auto card = area.translated (0.0f, (1.0f - e) * 5.0f);
    ZuHouseTheme::drawShadowedPanel (g, card, 8.0f);
    g.setColour (juce::Colours::white);
    g.setFont (ZuFonts::font (14.5f, 700));
    const auto title = Rectangle<float> (card.getX() + 14.0f, card.getY() + 12.0f, card.getWidth() - 28.0f, 20.0f);
    g.drawText (shown.heading, title, juce::Justification::centredLeft, false);
    const auto body = tipBodyLayout (shown.explanation, card.getWidth() - 28.0f);
    body.draw (g, { title.getX(), title.getBottom() + 5.0f, title.getWidth(), body.getHeight() });

    if (fading)
        g.endTransparencyLayer();
}
