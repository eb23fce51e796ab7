#pragma once

#include "core/VhBinaryFileReplace.h"

/** Writes text (as given, no byte-order mark) the way writeBinaryFileReplacing writes bytes: a
    new name or a regular file is replaced whole once the text is complete (its missing parent
    folder created, its mode kept), a character device or a FIFO is given the text, anything else
    is refused. A failed write leaves any earlier file untouched and no temporary file behind, and
    says why when the system does. */
VhFileWrite writeTextFileReplacing (const juce::File& target, const juce::String& text);
