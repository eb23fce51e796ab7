#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

#include <string>
#include <sys/types.h>

// The display as xdotool sees it, for tests of the program's window in a child process.
namespace testsupport
{
/** Runs xdotool with args; its standard output, trimmed, or empty when it failed. */
std::string xdotool (const juce::StringArray& args);

/** Window ids of the process's visible windows titled KELDARA; empty when there is none, and when
    the search failed because another window on the shared display disappeared while it looked. */
std::string windowsOf (pid_t pid);

/** Waits at most limitMs for such a window; its id, or empty. */
std::string waitForWindow (pid_t pid, int limitMs);

/** The window's size as the display has it (width, height), or (0, 0). */
juce::Point<int> windowSize (const std::string& window);

/** Waits for what the program does with an event the display sent it (a click, a resize).
    JUCE 7.0.5 reads the display's events when its connection becomes readable; events that Xlib
    has already taken into its own queue during another call (a repaint waits for its
    shared-memory completion that way) stay there until the next event arrives. A user's hand sends
    motion soon after; a script sends none, so the pointer, which must be over one of the program's
    windows, is nudged by a pixel, back and forth, while the test waits. */
::testing::AssertionResult waitNudgingThePointer (const std::string& what, const std::function<bool()>& done);
} // namespace testsupport
