#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "core/VhPluginSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>


/** One run of the trust checks: the slot, its processor, the parameters, the result being filled
    and the block renderer every step uses. Steps return false when the run must end (the result's
    error then says why). */
struct VhChecksRun
{
    using Source = std::function<float (int64_t)>;
    using Sink = std::function<void (int64_t, float)>;

    VhPluginSlot::Access& access;
    juce::AudioPluginInstance& processor;
    const VhChecksAnalyzer::Params& params;
    VhChecksResult& result;
    std::atomic<float>* progress;
    const std::function<bool()>& cancel;
    bool nonFinite = false;

    /** Renders count samples of source, one channel-mode sample per frame to sink (non-finite
        samples are dropped and remembered). False when the cancel test stopped it. */
    bool renderThroughSlot (int64_t count, const Source& source, const Sink& sink, float from, float to);

    /** count samples of silence whose output is discarded. */
    bool settle (int64_t count, float from, float to);

    /** One stereo pass from a reset processor: 1 s of the burst noise (left x gainLeft, right x
        gainRight), 0.5 s of silence, then 0.5 s of settling. Frames with a non-finite sample are
        dropped from both outputs. */
    bool renderStereoPass (float gainLeft, float gainRight, std::vector<double>& outLeft,
                           std::vector<double>& outRight);

    /** Sets a control with notification, then lets a quarter second of silence settle it. */
    bool switchAndSettle (juce::AudioProcessorParameter& parameter, float value, float from, float to);

    void storeProgress (float value) const;
    bool abort();
    int64_t samples (double seconds) const { return (int64_t) (params.sampleRate * seconds); }
};

// The steps, in the order of the run.
bool measureLatencyAndPolarity (VhChecksRun& run, std::vector<double>& burstOutput);
bool measureDcWithTone (VhChecksRun& run);
bool settleAndMeasureIdle (VhChecksRun& run);
bool measureStereo (VhChecksRun& run);
struct VhMusicPassReading;
bool measureDrivenPasses (VhChecksRun& run, std::vector<VhMusicPassReading>& readings);
juce::AudioProcessorParameter* searchOwnControls (juce::AudioProcessor& processor, VhChecksResult& result);
void reportDrive (const std::vector<VhMusicPassReading>& readings, VhChecksResult& result);
bool measureAutoGain (VhChecksRun& run, juce::AudioProcessorParameter& control,
                      const std::vector<VhMusicPassReading>& readings);
bool measureBypass (VhChecksRun& run);
