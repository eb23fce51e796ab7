#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writes a binary file completely before it takes the target's place. The writer is handed a
    hidden temporary file, writes it completely (and closes its stream) and returns false on
    failure; nothing reaches the target before that.
    - A new name or a regular file is replaced whole by the temporary file, which lies beside it;
      a missing parent folder is created.
    - A character device or a FIFO (a terminal, a pipe someone reads) is not replaced but given the
      bytes; a FIFO that nobody reads is refused rather than waited on.
    - Anything else (a folder, empty or not, a block device, a socket) is refused.
    A failed write leaves any earlier file untouched and no temporary file behind. */
bool writeBinaryFileReplacing (const juce::File& target, const std::function<bool (const juce::File& temporary)>& write);

/** The usual writer: the bytes of a memory block. */
bool writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes);
