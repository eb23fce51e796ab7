#pragma once

#include <juce_core/juce_core.h>

#include "analyzers/VhLiveSpectrum.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhScopeResult.h"

#include <cstdint>
#include <memory>
#include <vector>

class VhSlotManager;

/** Measures while the user turns the knobs: a thread ("KELDARA live analysis") plays a test
    signal of its own through slots A and B in 512-sample blocks, keeps the last stretch of each
    slot's measured channel and, at fixed intervals, analyses it and publishes the result. It
    never waits for a slot lock: a slot that is busy (a measurement, an edit) is skipped, and
    when it had run the work restarts, so no analysis mixes audio from before and after.

    Every start operation and every change of the channel mode restarts the work from a clean
    state; results stay published until the same slot's next analysis replaces them, the slot
    becomes unusable, or stop empties them. The setters and the result copies belong to any
    thread but the engine's. */
class VhLiveEngine
{
public:
    /** Live modes. */
    enum Mode
    {
        idle = 0,
        harmonics = 1,
        curve = 2,
        dynamics = 3,
        null = 4,
        scope = 5,
        material = 6
    };

    /** Starts the thread at normal priority; it idles until given work. */
    explicit VhLiveEngine (VhSlotManager* slotManager);

    /** Asks the thread to end, wakes it and waits up to 3000 ms; a thread still inside a plug-in
        then is left to the process end with the state it uses. */
    ~VhLiveEngine();

    VhLiveEngine (const VhLiveEngine&) = delete;
    VhLiveEngine& operator= (const VhLiveEngine&) = delete;

    /** Mode 2: the looped periodic multisine at peak levelDb dBFS. */
    void startCurve (double levelDb, double sampleRate);
    /** Mode 1: a sine on the centre of the bin of a 16384-point transform nearest toneHz. */
    void startHarmonics (double toneHz, double levelDb, double sampleRate);
    /** Mode 5: a waveform (0 sine, 1 square, 2 saw, 3 triangle) of a whole number of samples per
        period; shiftSamples moves the captured output on top of the reported latency. */
    void startScope (double toneHz, double levelDb, int waveform, int shiftSamples, double sampleRate);
    /** The level staircase of mode 3: a 1 kHz tone from startDb to endDb in 1.5 dB steps of
        settleSeconds each, after a second at startDb; with upAndDown it comes back down. */
    struct DynamicsSpec
    {
        double startDb = -60.0;
        double endDb = 6.0;
        double settleSeconds = 0.4;
        int detector = 0; // 0 +peak, 1 -peak, 2 +/-peak, 3 RMS over the end of each step
        bool upAndDown = false;
        double sampleRate = 48000.0;
    };

    /** Mode 3: the staircase through both slots; each slot's compressor curve from its steps. */
    void startDynamics (const DynamicsSpec& spec);
    /** Mode 4: the looped file (else live pink noise) through both slots. */
    void startNull (const juce::String& file, double sampleRate);
    /** Mode 6: the looped source (0 the file, 1 pink, 2 white, 3 resonances; else live pink noise). */
    void startMaterial (int source, const juce::String& file, double sampleRate);

    /** Mode 0: the thread goes idle and the result lists are emptied. */
    void stop();

    /** 0 left, 1 right, 2 mid, 3 side. A new value restarts the work; the same value does nothing. */
    void setChannelMode (int channelMode);

    /** 0 real time, 1 about four times, 2 about ten times, 3 as fast as the plug-ins go (the
        material mode always runs in real time). Restarts nothing. */
    void setSpeed (int speed);

    bool isActive() const;
    /** Asks the thread to end and waits up to timeoutMs; true when it has ended. The owner calls
        it before it frees what the thread touches (the slots); the engine then does no more work. */
    bool endThread (int timeoutMs);

    /** Whether the thread has nothing to do; read without a lock (the quit path polls it). */
    bool isIdle() const noexcept;

    /** Counts every change of work (starts, channel changes, a busy slot that had run); a caller
        compares two readings to tell whether something restarted. */
    std::uint64_t workGeneration() const;

    /** Whether the slot's output held a NaN or an infinity since the work last restarted: the
        analyses then publish nothing for it, and this says why. */
    bool outputWasNonFinite (int slot) const;

    std::vector<VhCurveResult> curveResults() const;
    std::vector<VhHarmonicsResult> harmonicsResults() const;
    std::vector<VhScopeResult> scopeResults() const;
    std::vector<VhDynamicsResult> dynamicsResults() const;
    /** Empty, or the one record of slot B against slot A. */
    std::vector<VhNullResult> nullResults() const;
    /** A copy of the spectrum analyser as last published; a default record after a restart. */
    VhLiveSnapshot latestSnapshot() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker;
};
