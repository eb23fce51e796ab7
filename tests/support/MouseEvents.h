#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pointer events made by the test and handed straight to a component's handlers, so a panel's
// pointer rules are tested without a window or a real pointer.
namespace testsupport
{
struct Pointer
{
    juce::Point<float> at;
    juce::Point<float> downAt;
    juce::ModifierKeys mods {};
    int clicks = 1;
    bool dragged = false;
};

inline juce::MouseEvent mouseEvent (juce::Component& target, const Pointer& p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.at, p.mods, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &target, &target, now, p.downAt, now, p.clicks, p.dragged);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

/** A press at `from`, one drag to `to` and a release there. */
inline void dragBy (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                    juce::ModifierKeys mods = leftButton)
{
    target.mouseDown (mouseEvent (target, { from, from, mods }));
    target.mouseDrag (mouseEvent (target, { to, from, mods, 1, to != from }));
    target.mouseUp (mouseEvent (target, { to, from, mods.withoutMouseButtons(), 1, to != from }));
}

/** A press and release at one point. */
inline void clickAt (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
{
    target.mouseDown (mouseEvent (target, { at, at, mods }));
    target.mouseUp (mouseEvent (target, { at, at, mods.withoutMouseButtons() }));
}
} // namespace testsupport
