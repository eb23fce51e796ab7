#pragma once

#include <juce_core/juce_core.h>

/** Writes text (as given, no byte-order mark) the way writeBinaryFileReplacing writes bytes: a
    new name or a regular file is replaced whole once the text is complete (its missing parent
    folder created), a character device or a FIFO is given the text, anything else is refused. A
    failed write leaves any earlier file untouched and no temporary file behind. */
bool writeTextFileReplacing (const juce::File& target, const juce::String& text);
