#pragma once

#include <juce_core/juce_core.h>

/** $XDG_CACHE_HOME/KELDARA, or ~/.cache/KELDARA when that variable is unset or not an absolute path. */
juce::File userCacheFolder();

/** Makes sure the folder exists as a real folder (no link) that the user owns and only the user
    may enter, creating it (and its parents) when missing. A shared temporary folder would let
    another user plant a link under a name we write to; a private one does not. */
bool ensurePrivateFolder (const juce::File& folder);
