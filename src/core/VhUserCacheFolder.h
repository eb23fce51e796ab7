#pragma once

#include <juce_core/juce_core.h>

/** Makes sure the folder exists as a real folder (no link) that the user owns and only the user
    may enter, creating it (and its parents) when missing; false for a null File. A shared
    temporary folder would let another user plant a link under a name we write to; a private one
    does not. */
bool ensurePrivateFolder (const juce::File& folder);
