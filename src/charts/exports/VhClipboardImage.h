#pragma once

#include "core/VhProcessRunner.h"

#include <juce_graphics/juce_graphics.h>

/** Puts the image on the desktop clipboard as a PNG ("image/png"): the picture is encoded, written
    into a private temporary folder (readable by this user only) and handed to xclip, which keeps
    serving it after it returns. False, quietly, when the image is null, cannot be encoded, or
    xclip is missing or finds no display. */
bool copyPngToClipboard (const juce::Image& image, const VhProcessRunner& run);
