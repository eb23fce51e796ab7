#pragma once

#include <juce_graphics/juce_graphics.h>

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
} // namespace testsupport
