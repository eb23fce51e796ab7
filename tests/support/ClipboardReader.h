#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** What the desktop clipboard offers as the target ("TARGETS", "image/png", "UTF8_STRING"), read
    through xclip. Call it on the message thread: it runs the message loop while xclip reads,
    because the program itself may be the one serving the selection. Empty when nothing came
    within 20 s. */
juce::MemoryBlock readClipboard (const juce::String& target);
} // namespace testsupport
