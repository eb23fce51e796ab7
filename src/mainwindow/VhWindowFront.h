#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a desktop window stands on the X display, judged by the display itself rather than by
// the toolkit's bookkeeping: whether pointer input at the window's centre really lands in it,
// and whether a window manager has put another program's window in front.
namespace VhWindowFront
{
/** True when the component's native window is mapped and is the topmost window at the screen
    point of the component's centre, that point lying on the screen. */
bool containsCentre (const juce::Component& component);

/** True when the window manager names an active window that is not this process's (its
    _NET_WM_PID differs from ours or is missing). Without a window manager nobody is in front. */
bool anotherProgramInFront();
} // namespace VhWindowFront
