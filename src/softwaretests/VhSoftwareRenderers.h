#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace vhstress
{
class ScriptHead;

/** The block size the software tests prepare an instance for and play it in. */
inline constexpr int testBlockSize = 512;

/** Set while the instance under test is an instrument: renders then play the probe note script
    instead of the audio probe, and clean-ups send note-offs first. Written by the test runner
    (and NOTES for its own run), read by every render on every block. */
extern std::atomic<bool> instrumentUnderTest;

/** A render's first output channel and the count of non-finite samples (written as 0) over the
    whole run, the leading silence included. */
struct Render
{
    std::vector<float> samples;
    int nonFinite = 0;
};

/** Plays audio probes, or for an instrument the note script, through one instance in blocks on
    the calling thread. Its buffer and MIDI room are made once, here. */
class ProbeRenderer
{
public:
    ProbeRenderer (juce::AudioPluginInstance& instance, int blockSize);

    /** Plays total samples of silence; never adds script notes. */
    void renderSilence (std::int64_t total, int block);

    /** Plays input (or, for an instrument, the note script over input's length) and returns
        channel 0, as long as input. callback (chunk index, offset) runs before each chunk. */
    std::vector<float> render (const std::vector<float>& input, int block,
                               const std::function<void (int chunk, std::int64_t offset)>& callback = {});

    /** One chunk of n samples by the same rules; no input is silence, no output only counts. A
        chunk of 0 samples still calls processBlock. */
    void renderBlock (const float* input, float* output, int n);

    /** Adds the script's events that fall within the next n samples, then moves on by n. */
    void addScriptNotes (int n);

    /** Note-off for all 128 notes at sample 0 of the next block. */
    void addAllNotesOff();

    int transpose = 0;
    std::int64_t scriptPosition = 0;
    int nonFinite = 0;
    ScriptHead* const playHead;

private:
    /** One chunk: the note script (when playScript), else input on channels 0 and 1. */
    void playBlock (const float* input, float* output, int n, bool playScript);
    void process (int n);

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** Plays silent 512-sample blocks whose MIDI a callback fills, on the calling thread. */
class NoteRenderer
{
public:
    NoteRenderer (juce::AudioPluginInstance& instance, double sampleRate);

    /** blocksFor (seconds) blocks; callback (block index, MIDI) fills each block's events. */
    std::vector<float> render (double seconds, const std::function<void (int block, juce::MidiBuffer& midi)>& callback = {});

    int nonFinite = 0;

private:
    juce::AudioPluginInstance& instance;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** reset(), note-offs for an instrument, 0.25 s of silence, the play head back to 0, then input
    (or the note script, transposed) in blocks of block samples. */
Render renderAfterReset (juce::AudioPluginInstance& instance, const std::vector<float>& input, double sampleRate, int block,
                         const std::function<void (int chunk, std::int64_t offset)>& callback = {}, int transpose = 0);

/** releaseResources, the real-time flag, 2 in / 2 out at rate and block, prepareToPlay. */
void prepareInstance (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, bool realtime);

/** Seconds until the output level of a steady 220 Hz tone (or, for an instrument, the note
    script) stops moving: passes of 0.25 s (1.6 s) until two steady ones follow at least three
    passes, at most 8 s. */
double measureSettleSeconds (juce::AudioPluginInstance& instance, double sampleRate, bool expectSound);

/** Sleeps when the calling thread is not the message thread (which must keep running). */
void sleepOffMessageThread (int ms);
} // namespace vhstress
