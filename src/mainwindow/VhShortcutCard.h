#pragma once

#include "mainwindow/VhOverlay.h"

/** The keyboard-shortcut card over the whole window. It fades in on its own 16 ms timer, and
    while it shows it takes every click over the window: a click only closes it. */
class VhShortcutCard final : public VhOverlay,
                             public juce::Timer
{
public:
    VhShortcutCard();

    /** Shows the card from fully transparent, or hides it. */
    void toggle();
    void hide();
    bool isShown() const noexcept { return shown; }
    /** How far the card has faded in, 0..1. */
    float fade() const noexcept { return fadeIn; }

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseUp (const juce::MouseEvent& event) override;
    /** One step of the fade-in; the timer stops once it is complete. */
    void timerCallback() override;

private:
    bool shown = false;
    float fadeIn = 0.0f;
};
