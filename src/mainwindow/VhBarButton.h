#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One of the window's own buttons. It paints a box with the painter it is given, which draws in
    the parent's coordinates, and takes the pointer only inside that box; its bounds reach a few
    pixels further so that a hover glow around the box is not cut off. */
class VhBarButton : public juce::Button
{
public:
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> box, bool hovered)>;

    VhBarButton (const juce::String& componentId, Painter painter);

    /** While this answers false the button paints nothing and takes no pointer. */
    std::function<bool()> isOffered;
    /** The pointer moved over the box (in the parent's coordinates). */
    std::function<void (juce::Point<float>)> onPointerOver;
    /** The pointer left the box. */
    std::function<void()> onPointerLeft;

    /** Places the box, in the parent's coordinates. */
    void setBox (juce::Rectangle<float> boxInParent);
    juce::Rectangle<float> getBoxInParent() const noexcept { return boxInParent; }

    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool hovered, bool down) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    static constexpr int glowMargin = 4;
    Painter painter;
    juce::Rectangle<float> boxInParent;

    juce::Rectangle<float> box() const;
    bool offered() const;
    void reportPointer (const juce::MouseEvent& event);
};
