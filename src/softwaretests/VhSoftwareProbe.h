#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Measures and comparisons of single-channel renders for the software tests. Pure functions,
// safe on any thread. Levels are in dB re full scale 1.0.

/** One event of the probe note script: note-on or note-off at a time within the 1.6 s cycle. */
struct VhScriptNote
{
    double seconds;
    bool on;
    int note;
};

/** What instruments play in place of the audio probe, repeating every scriptCycleSeconds: a chord
    of 48, 55 and 64 until 0.45 s, then 60, 67 and 72 one after another. Note-ons have velocity 100. */
const std::vector<VhScriptNote>& probeNoteScript();

inline constexpr double scriptCycleSeconds = 1.6;
inline constexpr int scriptVelocity = 100;

/** nullDepthDb at the better of no shift and the best alignment within 16384 samples, so a render
    that is only shifted in time still nulls; the search is skipped when the unshifted null is
    already -40 dB or deeper. */
double alignedNullDb (const std::vector<float>& a, const std::vector<float>& b);

/** One-third-octave band levels from 50 Hz up to the band whose upper edge first reaches
    min(0.45 rate, 16000 Hz), from an unwindowed FFT zero-padded to a power of two; each level is
    10 log10 (max (1e-14, band energy / n)). The count depends only on the rate. */
std::vector<double> thirdOctaveLevelsDb (const std::vector<float>& x, double sampleRate);

/** Mean absolute difference of the band levels of a and b, over the bands within 50 dB of the
    loudest of either; 0 when none is. Blind to phase and timing. */
double spectralDifferenceDb (const std::vector<float>& a, const std::vector<float>& b, double sampleRate);

double rmsOf (const std::vector<float>& x);

/** RMS below 1e-5. */
bool isSilent (const std::vector<float>& x);

double peakOf (const std::vector<float>& x);

/** The first index whose magnitude exceeds 1 % of the peak; -1 for an all-zero render. */
int onsetIndex (const std::vector<float>& x);

/** max(1, ceil(seconds x rate / 512)): 512-sample blocks that cover the time. */
int blocksFor (double seconds, double sampleRate);

/** A clearly different normalised value inside 0..1: v + 0.37 below 0.5, else v - 0.37. */
float movedKnobValue (float v);

/** The first min(size, a, b) entries of list, in order. */
juce::Array<juce::AudioProcessorParameter*> firstParameters (const juce::Array<juce::AudioProcessorParameter*>& list, int a, int b);
