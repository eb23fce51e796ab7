#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window's toast: a card with a title, one explaining sentence and an OK button, centred
    over the whole window on a dimmed backdrop, until the user dismisses it. */
class VhMessage : public juce::Component, private juce::Timer
{
public:
    VhMessage (juce::String title, juce::String body, bool isError);

    /** Removes and deletes the toast from a posted call, so that it may be called from the
        toast's own event handlers; a call that runs after the toast has gone does nothing. */
    void dismiss();

    const juce::String& titleText() const noexcept { return title; }
    const juce::String& bodyText() const noexcept { return body; }
    bool showsError() const noexcept { return isError; }
    juce::Rectangle<float> cardBounds() const { return card; }
    juce::Rectangle<float> okButtonBounds() const { return okButton; }
    bool hasFadedIn() const { return fade >= 1.0f; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void timerCallback() override;

    juce::String title, body;
    bool isError;
    juce::Colour titleColour;
    juce::Rectangle<float> card, titleArea, bodyArea, okButton;
    float dividerY = 0.0f;
    bool hoverOk = false;
    float fade = 0.0f;
    double lastTick = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VhMessage)
};

/** Puts a toast over the top-level component of the given component, in front of everything, with
    the keyboard focus. The toast deletes itself when dismissed. */
void showMessage (juce::Component& anyComponent, const juce::String& title, const juce::String& body, bool isError);

/** The front toast over the top-level component of the given component, or null when none is up. */
VhMessage* frontMessage (juce::Component& anyComponent);
