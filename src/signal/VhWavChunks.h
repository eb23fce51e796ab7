#pragma once

#include <juce_core/juce_core.h>

/** What is wrong with the chunks of a RIFF or RF64 WAVE file before its audio, in words that
    follow "could not read <name>: " ("its fmt chunk claims 4294967280 bytes, more than the file
    holds", "its data chunk comes before its fmt chunk", "it has no fmt chunk"); empty text when
    nothing is, and for any other kind of file. The chunk sizes are read, never trusted: a size
    that would reach past the file's end is the fault, not a reason to read that far. */
juce::String vhWavChunkFault (const juce::File& file);
