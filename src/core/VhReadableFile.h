#pragma once

#include <juce_core/juce_core.h>

// Every file the program reads (settings, exchange files, audio, plug-in binaries, the FFT plans)
// passes this check before it is read: only a regular file of a size suited to its kind is. A
// FIFO would block the read for ever, a device or a folder holds no file's contents, and a huge
// file would fill the memory or take minutes. Links are followed; the check itself never opens
// anything but a regular file, so a FIFO or a device is never blocked on or woken.
namespace VhReadableFile
{
/** The largest file read, by kind, in bytes. */
constexpr juce::int64 megabyte = 1024 * 1024;
constexpr juce::int64 smallTextLimit = 16 * megabyte;         // exchange files, lists, plans
constexpr juce::int64 pluginStateLimit = 512 * megabyte;      // a plug-in's saved state
constexpr juce::int64 audioLimit = 64 * 1024 * megabyte;      // an audio file (read in parts)
constexpr juce::int64 pluginBinaryLimit = 4 * 1024 * megabyte; // a plug-in's shared library

/** Why the file cannot be read as a regular file of at most largestBytes, in words that follow
    "could not read <name>: " ("there is no such file", "it is a folder", "it is not a regular
    file", "it is larger than 16 MB", or the system's reason); empty text when it can be read. */
juce::String problemWith (const juce::File& file, juce::int64 largestBytes);

/** Reads the whole file after the same check, through the one descriptor it checked, so that
    nothing put in its place meanwhile is read. Returns the problem, or empty text with bytes
    holding the file. */
juce::String load (const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& bytes);

/** The same for a text file (UTF-8, or UTF-16 with its byte-order mark). */
juce::String loadText (const juce::File& file, juce::int64 largestBytes, juce::String& text);
} // namespace VhReadableFile
