#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include "core/VhCompositeProcessor.h"

#include <atomic>
#include <functional>

/** Outboard gear on the audio interface as a plug-in: every block it is given leaves on one
    stereo output pair and what came back on one stereo input pair is returned in its place, so
    the offline analyzers drive the gear block by block. The device records exactly one frame for
    each frame it plays, and a run starts with `preRollFrames` of silence so that the device never
    runs out of frames between two blocks and the gear hears one unbroken stream: the returned
    audio is delayed by the loop's round trip plus that lead. The round-trip probe measures the
    loop alone and sets the sum as the latency, since that is how late the audio comes back.
    A block waits for the device at most `giveUpMs` since the run began (`reset`); after one give-up
    the rest of the run returns silence at once. A pause longer than the lead lets the device play
    out every queued frame and stop mid-run: the gear then heard a gap and what comes back no longer
    lines up, so the rest of the run returns silence at once too. When no device runs, or it lacks
    the pair, blocks come back silent at once. Either way `getError` tells why, for the owner to
    read after the run. */
class VhHardwareProcessor : public VhCompositeProcessor,
                            public juce::AudioIODeviceCallback
{
public:
    static constexpr int ringFrames = 1 << 19;
    /** Silence queued ahead of a run's first block; part of the latency, not of the round trip. */
    static constexpr int preRollFrames = 32768;

    VhHardwareProcessor (juce::AudioDeviceManager& deviceManager, int outputPair, int inputPair);
    ~VhHardwareProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double rate, int block) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    /** Plays the block on the output pair and replaces it by what came back. The cancel test,
        when given, is polled while waiting; a cancelled block comes back silent. False when the
        block came back silent for want of the device (see getError) or a cancel. */
    template <typename Sample>
    bool exchangeBlock (juce::AudioBuffer<Sample>& block, const std::function<bool()>* cancelled = nullptr);

    /** Why blocks came back silent in this run; empty when none did. */
    juce::String getError() const;
    /** Blocks of this run that waited out the deadline. */
    int giveUpCount() const noexcept { return giveUps.load(); }
    /** How long a block may wait for the device; 10000 ms unless a test shortens it. */
    void setGiveUpMs (int ms) noexcept { giveUpMs.store (ms); }
    /** How late the audio comes back (the loop's round trip plus the lead), set by the probe. */
    void setMeasuredLatency (int samples);

private:
    /** Empty when the device runs and has both pairs. */
    juce::String deviceProblem() const;
    bool streamRanDry() const;
    template <typename Sample>
    bool tryQueue (const juce::AudioBuffer<Sample>& block);
    template <typename Sample>
    bool tryCollect (juce::AudioBuffer<Sample>& block);
    void keepError (const juce::String& text);

    juce::AudioDeviceManager* deviceManager;
    const int outputPair, inputPair;
    juce::AudioBuffer<float> outFifo { 2, ringFrames }, inFifo { 2, ringFrames };
    mutable juce::SpinLock fifoLock;
    juce::int64 outWritten = 0, outRead = 0, inWritten = 0, inRead = 0;
    bool active = false;
    bool ranDry = false; // the device played out every queued frame while the run was under way

    std::atomic<int> giveUpMs { 10000 };
    std::atomic<int> giveUps { 0 };
    mutable juce::SpinLock errorLock;
    juce::String error;
};
