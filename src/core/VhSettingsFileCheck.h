#pragma once

#include <juce_core/juce_core.h>

// The settings file is read before anything else at every start, so a file that cannot be read
// safely must never stop the start: a FIFO would block it, a folder or a huge file would fail or
// fill the memory, and an element nested deeper than any settings file needs would overflow the
// stack of the XML parser.
namespace VhSettingsFileCheck
{
/** The largest settings file read, in bytes: room for many saved plug-in states. */
constexpr juce::int64 largestFile = 64 * 1024 * 1024;
/** The deepest nesting of elements read; a settings file needs two. */
constexpr int deepestNesting = 32;

/** Why the file cannot be read as settings (VhReadableFile's reasons, such as "it is not a
    regular file" or "it is larger than 64 MB", "its elements are nested deeper than 32", "it is no settings file"); empty text when
    it can, or when there is no file. */
juce::String problemWith (const juce::File& file);

/** Renames the file to a free name beside it (KELDARA.settings.unreadable, then -2, -3, ...) so
    that nothing ever writes over it; returns the new place, or a null file when it could not be
    renamed. */
juce::File setAside (const juce::File& file);
} // namespace VhSettingsFileCheck
