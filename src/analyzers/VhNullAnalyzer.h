#pragma once

#include "signal/VhNullResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

class VhPluginSlot;

/** The A-versus-B null test: plays the same signal (pink noise or the user's file) through slot
    A and slot B, lines the outputs up to a fraction of a sample, matches B to A's gated loudness
    and subtracts it. Runs synchronously on the caller's thread. */
class VhNullAnalyzer
{
public:
    struct Params
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double seconds = 8.0;      // length of the pink noise
        double levelDb = -18.0;    // level of the pink noise
        juce::File file;           // the user's audio file; played when it names an existing file
        int channelMode = 0;
    };

    /** progress may be null; an empty cancel test never cancels. Slot A is rendered through its
        own chain (or single plug-in), never through an A-minus-B override it may carry. */
    static VhNullResult run (VhPluginSlot& slotA, VhPluginSlot& slotB, const Params& params,
                             std::atomic<float>* progress, const std::function<bool()>& cancel);
};

/** Renders a signal plus tail samples of silence through a processor, block by block, and keeps
    the channel that channelMode names (finite or not; when finite is given, it tells whether every
    kept sample is). Progress is stored as offset + span x the fraction done. Returns false when
    cancelled. */
bool renderSignal (juce::AudioPluginInstance& processor, int blockSize, const std::vector<float>& signal,
                   int tail, int channelMode, std::vector<float>& output, std::atomic<float>* progress,
                   float offset, float span, const std::function<bool()>& cancel, bool* finite = nullptr);
