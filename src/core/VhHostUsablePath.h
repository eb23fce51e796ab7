#pragma once

#include <juce_core/juce_core.h>

/** A path to the same plug-in that the plug-in host can open. The host takes paths apart as text,
    which loses any byte that is not UTF-8, so a path whose folders' names hold such bytes is
    reached through a descriptor of its folder instead, held open for the process's life and
    inherited by its child copies: "/proc/self/fd/<n>/<name>". Any other path is returned as it
    is (one whose own last name is not UTF-8 cannot be loaded either way). */
juce::String vhHostUsablePath (const juce::String& path);
