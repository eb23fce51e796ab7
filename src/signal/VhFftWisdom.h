#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// FFTW's "wisdom": the plans its planner has chosen, kept in a text file of the user's cache
// folder so that a later process makes the same plans at once instead of working them out again.

/** The wisdom file: "fftw-estimated-wisdom" in the user's cache folder, a null File when there is
    no cache folder (no wisdom is then kept). It holds only the plans of FFTW's estimate, so every
    process plans the same way whatever the cache holds. */
juce::File fftWisdomFile();

/** The largest wisdom file read, in bytes: the program's plans take some kilobytes. */
constexpr std::int64_t largestFftWisdomFile = 4 * 1024 * 1024;

/** The wisdom file's text, or why it was left unread. */
struct FftWisdomFileText
{
    std::string text;     // empty where the file is missing or was left unread
    juce::String problem; // why it was left unread (VhReadableFile's words); empty when read or missing
};

/** Reads the file only when it is a regular file of at most largestFftWisdomFile bytes
    (VhReadableFile: a FIFO in its place, or a link to one, never blocks). */
FftWisdomFileText readFftWisdomFile (const juce::File& file);

/** Adds the plans in text to FFTW's wisdom. Text that does not parse as FFTW's wisdom (or holds a
    zero byte) adds nothing (FFTW keeps its wisdom as it was) and gives false. */
bool importFftWisdomText (const std::string& text);

/** Both of the above: true where the file was read and its plans added. */
bool importFftWisdom (const juce::File& file);

/** FFTW's wisdom as its text. */
juce::String fftWisdomText();

/** Writes the text to file through a temporary file that takes its place whole once written, so
    that a reader (another process among them) meets the old file or the new one, never a part. */
bool exportFftWisdom (const juce::File& file, const juce::String& text);
