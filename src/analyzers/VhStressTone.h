#pragma once

#include "analyzers/VhStressRenderer.h"

#include <array>
#include <cstdint>
#include <vector>

/** The continuous test tone of the control tests. Its sample counter keeps running across
    renders, so consecutive pieces join without a phase jump. */
struct VhStressTone
{
    std::int64_t counter = 0;               // running sample index; every generated sample adds 1
    bool multitone = false;                 // three tones instead of one
    std::array<double, 3> tones { 0.0, 0.0, 0.0 }; // low, mid and high tone frequencies, Hz
    float gain = 1.0f;                      // scales the three tones only
    double rate = 48000.0;                  // Hz
    double frequency = 1000.0;              // the single tone's frequency, Hz
};

/** n samples of the tone at the counter: amplitude x cos for the single tone, or each of the three
    tones at amplitude x 0.5 x gain. With noise, xorshift white noise in -0.25 .. 0.25 (restarted
    from its seed at every call, independent of amplitude and gain) is added. */
std::vector<float> makeStressTone (VhStressTone& tone, int n, double amplitude, bool noise);

/** Plays silence long enough for the latency and half a second more, then quarter-second chunks
    of the tone (amplitude 0.25) until the output RMS holds within 0.05 dB over two chunks (at most
    32 chunks), and returns that RMS; -1 as soon as a chunk gave non-finite output. */
double settleLevel (VhStressRenderer& renderer, VhStressTone& tone, int latency);

/** Seconds of a 220 Hz tone (amplitude 0.25) that the instance, as it stands (no prepare or
    reset), needs until its output level holds still by the rule of settleLevel. */
double timeToSettle (juce::AudioPluginInstance& instance, double rate);
