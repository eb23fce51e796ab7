#pragma once

#include <juce_events/juce_events.h>

/** Hands the display's events that the X library holds in its own queue to the window system.
    JUCE 7 reads the display's events when its connection becomes readable. Every call that waits
    for the display's answer (a repaint waiting for its shared-memory completion, a query of a
    window) reads the events that arrived meanwhile into the X library's queue, and there they
    stay, the connection no longer readable, until another event arrives: a key pressed while the
    window repaints would wait for the pointer to move. While one of these exists, a short timer
    on the message thread looks at that queue (no call to the display) and, when it holds events,
    lets the window system read them as if the connection had become readable. Does nothing
    where there is no X display. */
class VhDisplayEventPump : private juce::Timer
{
public:
    VhDisplayEventPump();
    ~VhDisplayEventPump() override;

private:
    void timerCallback() override;
};
