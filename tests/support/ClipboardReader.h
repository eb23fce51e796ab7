#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace testsupport
{
/** What the desktop clipboard offers as the target ("TARGETS", "image/png", "UTF8_STRING"), read
    through xclip. Call it on the message thread: it runs the message loop while xclip reads,
    because the program itself may be the one serving the selection. Empty when nothing came
    within 20 s. */
juce::MemoryBlock readClipboard (const juce::String& target);

/** Reads target until the bytes pass the check, at most 100 times, and returns the last read. A new
    copy takes the selection once its request reaches the display server (xclip: in the background
    copy the command leaves behind, after the command has returned); until then a reader may still
    reach the earlier owner, perhaps an earlier test's copy. */
juce::MemoryBlock readClipboardOnce (const juce::String& target, const std::function<bool (const juce::MemoryBlock&)>& isTheCopy);
} // namespace testsupport
