#pragma once

#include <juce_core/juce_core.h>

// FFTW's "wisdom": the plans its planner has timed, kept in a text file of the user's cache
// folder so that a later process makes the same plans at once instead of timing them again.

/** Timing every candidate for a long transform takes minutes (some four for 2^22 points on a busy
    machine). The planner is given this long per plan and keeps the fastest it has timed by then;
    beyond 2^16 points the plans it finds in that time run as fast as the ones a full search finds. */
constexpr double fftPlanSecondsAtMost = 1.0;

/** The wisdom file: "fftw-wisdom" in the user's cache folder; a null File when there is no cache
    folder (no wisdom is then kept). */
juce::File fftWisdomFile();

/** Adds the plans in file to FFTW's wisdom. A missing file, or one that does not parse as FFTW's
    wisdom, adds nothing (FFTW keeps its wisdom as it was) and gives false. */
bool importFftWisdom (const juce::File& file);

/** FFTW's wisdom as its text. */
juce::String fftWisdomText();

/** Writes the text to file through a temporary file that takes its place whole once written, so
    that a reader (another process among them) meets the old file or the new one, never a part. */
bool exportFftWisdom (const juce::File& file, const juce::String& text);
