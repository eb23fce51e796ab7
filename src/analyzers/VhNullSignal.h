#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The A-versus-B test's own signal: pink noise from a fixed seed, so that two runs play the same
    samples. levelDb sets its level (0 dB gives peaks well below full scale). */
std::vector<float> makeNullPinkNoise (double sampleRate, double seconds, double levelDb);

/** Reads the first channel of an audio file, at most its first 30 seconds, resampled to the
    sample rate when the file's rate differs by more than 1 Hz. On success fills signal and
    source (the file's name, with " (resampled from <rate> Hz)" when resampled) and returns true.
    A file that cannot be read, or whose header is implausible (rate outside 8000..768000 Hz,
    a length or channel count the file cannot hold), returns false with an error text. */
bool readNullSignalFile (const juce::File& file, double sampleRate, std::vector<float>& signal,
                         juce::String& source, juce::String& error);
