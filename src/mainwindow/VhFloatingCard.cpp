/*
 * Tries the side below the anchor first, then clamps the result to the component's edges.
 */
#include "mainwindow/VhFloatingCard.h"

juce::Point<float> floatingCardOrigin (juce::Rectangle<float> anchor, float width, float height,
                                       float componentWidth, float componentHeight)
{
    // A component 600 wide gives a right limit of 592; below 16 the limit stays at 8.
    const auto right = std::max (componentWidth - 16.0f, 0.0f) + 8.0f;
    const auto bottom = std::max (componentHeight - 16.0f, 0.0f) + 8.0f;

    const auto x = anchor.getX() < 8.0f ? 8.0f : std::min (right - width, anchor.getX());

    auto y = anchor.getBottom() + 10.0f;
    if (y + height > bottom)
        y = anchor.getY() - height - 10.0f;
    y = y < 8.0f ? 8.0f : std::min (bottom - height, y);
    return { x, y };
}
