#pragma once

#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhOverlay.h"
#include "mainwindow/VhTipTracker.h"

#include <functional>
#include <memory>

/** The tooltip card: the hovered control's tip shows once the pointer has rested on it (see
    VhTipTracker), fades in and rises into place next to its anchor. Its 16 ms clock runs while a
    tip shows or waits for its dwell; a press anywhere in the watched component hides it. */
class VhTipCard final : public VhOverlay,
                        public juce::Timer
{
public:
    /** Whether a card, panel or popup covers the window now: tips stay away while it does. */
    explicit VhTipCard (std::function<bool()> windowCovered);
    ~VhTipCard() override;

    /** Hears every press in the component and its children. */
    void watchPressesIn (juce::Component& component);

    /** The hovered control: its tip (no text: none), its anchor, and where the pointer is; beside
        opens the card to the anchor's right instead of below it. */
    void offer (const juce::String& tipId, const VhHelpEntry& tip, juce::Rectangle<float> anchor,
                juce::Point<float> pointer, bool beside);
    /** The tip of a control inside another child, its anchor in that child's coordinates, under
        the pointer where it is now; no tip id: the hover there ended. */
    void offerFrom (juce::Component& source, const juce::String& tipId, const VhHelpEntry& tip,
                    juce::Rectangle<float> anchorInSource);
    /** Nothing is hovered any more: the tip goes. */
    void clearHover();
    /** Decides whether the hovered control's tip shows and keeps the clock running while a tip
        shows or waits for its dwell. */
    void refresh();
    /** A press: the tip hides at once and stays away from the control under the pointer. */
    void hideByPress();

    bool isTipShown() const noexcept { return tipShown; }
    const VhHelpEntry& shownTip() const noexcept { return shown; }
    /** The card's box in the parent. */
    juce::Rectangle<float> tipArea() const noexcept { return area; }
    /** The fade-in, 0..1. */
    float fadeProgress() const noexcept { return progress; }
    /** The dwell record. */
    VhTipTracker& dwell() noexcept { return tracker; }

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

private:
    class PressWatcher;

    /** The fade step: takes the pending tip when it starts to show. */
    void stepAnimation (double now);
    /** Where a card of this text opens for its anchor. */
    juce::Rectangle<float> boundsFor (const VhHelpEntry& tip, juce::Rectangle<float> anchor, bool beside) const;

    std::function<bool()> windowCovered;
    std::unique_ptr<PressWatcher> pressWatcher;
    VhTipTracker tracker;
    // The tip waiting for its dwell and the one on screen, with their anchors.
    VhHelpEntry pending, shown;
    juce::Rectangle<float> pendingAnchor, anchor, area;
    bool pendingBeside = false, beside = false, tipShown = false;
    float progress = 0.0f; // fade-in, 0 .. 1
    double startMs = 0.0;  // high-resolution milliseconds
    // The clock: a tick long after the last one followed a stall of the message thread.
    double lastTick = juce::Time::getMillisecondCounterHiRes();
    bool skippedLast = false;
};
