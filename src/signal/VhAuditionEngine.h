#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "signal/VhPlaybackSet.h"

#include <atomic>
#include <vector>

/** Lets the user listen through the audio interface. It owns the audio device manager and is the
    device's callback, in one of two ways: render playback (prepared renders from a start time,
    linearly interpolated to the device's rate) or live monitoring (a looped file, else pink noise,
    through slots A and B inside the callback, heard as dry, A, B or A minus B with B lined up and
    loudness-matched). The device opens when playing starts and closes at `stop`; its set-up lives
    in the settings under "audio.device". Everything but the callback belongs to the message
    thread; the callback shares only atomics with it, and everything else is written while the
    callback is not registered. */
class VhAuditionEngine : public juce::AudioIODeviceCallback
{
public:
    static constexpr const char* noDeviceError = "no audio output device - pick one in AUDIO OUTPUT (Cmd/Ctrl+,)";

    /** Reads "audio.outputGainDb"; opens no device. */
    VhAuditionEngine (VhSlotManager* slotManager, VhSettings* settings);
    ~VhAuditionEngine() override;

    VhAuditionEngine (const VhAuditionEngine&) = delete;
    VhAuditionEngine& operator= (const VhAuditionEngine&) = delete;

    /** Empty when a device is open (at once when one already is), else the framework's error. */
    juce::String openDevice();
    /** Stores the device manager's state under "audio.device" and saves the file now. */
    void saveDeviceState();

    /** Plays the renders from startSeconds; an error text, empty when playing. */
    juce::String play (VhPlaybackSet set, double startSeconds);
    /** Monitors the file (pink noise when it is missing or a folder) through both slots, B scaled
        by gainDbB and B lined up by offsetSamples (positive: B is later, so A is delayed). */
    juce::String startMonitor (const juce::File& file, double gainDbB, double offsetSamples);
    /** Stops listening. The device is closed unless a hardware insert still streams through it. */
    void stop();

    /** Jumps render playback to the time at the next device block. */
    void seek (double seconds);
    /** Seconds into the renders, NaN unless a render plays. */
    double playPosition() const;
    bool isPlayingRender() const noexcept { return playing && renderMode; }
    bool isPlaying() const noexcept { return playing; }
    /** 0 dry, 1 A, 2 B, 3 A minus B. */
    void setSource (int newSource) noexcept { source.store (newSource); }
    int getSource() const noexcept { return source.load(); }
    void setOutputGainDb (double db) noexcept;

    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

private:
    void renderBlock (float* const* outputs, int numOutputs, int numSamples);
    void monitorBlock (float* const* outputs, int numOutputs, int numSamples);
    /** One slot's processing inside the callback; false when the slot is empty or busy. */
    bool processSlotLive (int slot, juce::AudioBuffer<float>& buffer, int numSamples);
    void loadMonitorSource (const juce::File& file, double deviceRateNow, juce::String& error);
    juce::String startCallback();

    VhSlotManager* slotManager;
    VhSettings* settings;
    juce::AudioDeviceManager deviceManager;
    std::atomic<bool> playing { false }; // also read by the idle pump's thread
    std::atomic<int> source { 1 };
    std::atomic<float> outputGain { 1.0f };

    juce::AudioBuffer<float> monitorSource;
    juce::int64 monitorReadIndex = 0;
    double monitorGainB = 1.0;
    // One delay line per channel, so that a lined-up slot keeps its stereo image.
    struct DelayLine
    {
        int delay = 0;
        std::vector<float> left { 0.0f }, right { 0.0f };
        int index = 0;
        void reset (int samples);
        void apply (float& l, float& r) noexcept;
    };
    DelayLine delayA, delayB;
    juce::AudioBuffer<float> bufferA, bufferB;
    std::vector<float> dryBlock;
    juce::MidiBuffer midi;

    double deviceRate = 48000.0;
    bool renderMode = false;
    VhPlaybackSet playbackSet;
    std::atomic<double> position { 0.0 };
    std::atomic<double> seekRequest { -1.0 };
};
