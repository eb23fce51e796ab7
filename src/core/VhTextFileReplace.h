#pragma once

#include <juce_core/juce_core.h>

/** Writes text (as given, no byte-order mark) through a temporary file beside the target that
    then replaces it whole, creating the parent folder when missing. A failed write leaves any
    earlier file untouched and no temporary file behind; a target that is a folder is refused. */
bool writeTextFileReplacing (const juce::File& target, const juce::String& text);
