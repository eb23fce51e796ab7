#pragma once

#include "core/VhProcessRunner.h"

#include <juce_core/juce_core.h>

/** Shows a written file in the desktop's file manager: the file selected through the freedesktop
    FileManager1 service on the session bus, or, when no file manager answers there, its folder
    opened with xdg-open. Both are started from argument lists, so a path with blanks, quotes or
    shell characters is passed on as it is. False when neither worked. */
bool revealInFileManager (const juce::File& file, const VhProcessRunner& run);

/** The file as a "file://" address with every byte outside the unreserved characters and "/"
    percent-encoded (so a comma cannot split the bus message's list). */
juce::String fileUri (const juce::File& file);
