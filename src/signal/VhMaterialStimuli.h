#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The test inputs the program makes for a render in place of the user's audio: 20 s of pink or
// white noise at RMS 10^-1.2 (-24 dBFS), or the resonance test (pink noise with resonances
// planted at known times and frequencies, a lone note over a dipped bed and a gliding
// resonance). Every random source has a fixed seed, so a rate always gives the same samples.

/** Stimulus sources: 0 the user's file, 1 pink noise, 2 white noise, 3 the resonance test. */
juce::String sourceName (int source);

/** The source's 20 s at the rate; empty for the user's file and any unknown source. */
std::vector<float> makeStimulus (int source, double sampleRate);

/** 20 s (the integer part of 20 x rate samples) of white or pink noise at RMS 10^-1.2. */
std::vector<float> makeNoiseStimulus (bool white, double sampleRate);

/** The same noise, the integer part of seconds x rate samples long. */
std::vector<float> makeNoiseStimulus (bool white, double sampleRate, double seconds);

/** The 20 s resonance test. */
std::vector<float> makeResonanceStimulus (double sampleRate);

/** One planted resonance: white noise from its seed through two Q 30 band-pass sections at
    frequencyHz, scaled so that its power in the semitone band around frequencyHz (read from
    1 s on) is levelDb above the bed's. */
struct VhResonanceSpec
{
    double frequencyHz = 1000.0;
    double levelDb = 0.0;
    std::uint32_t seed = 0;
};

/** The resonance over length samples at the rate; bedSpectrum is the bed's averaged power
    spectrum (VhAveragedSpectrum.h) that the level refers to. */
std::vector<float> makeResonance (const VhResonanceSpec& spec, size_t length, double sampleRate,
                                  const std::vector<double>& bedSpectrum);
