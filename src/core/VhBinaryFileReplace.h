#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writes a binary file through a hidden temporary file beside the target that then replaces it
    whole, creating the parent folder when missing. The writer is handed the temporary file,
    writes it completely (and closes its stream) and returns false on failure. A failed write
    leaves any earlier file untouched and no temporary file behind; a target that is a folder is
    refused. */
bool writeBinaryFileReplacing (const juce::File& target, const std::function<bool (const juce::File& temporary)>& write);

/** The usual writer: the bytes of a memory block. */
bool writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes);
