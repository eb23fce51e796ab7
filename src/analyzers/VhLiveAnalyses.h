#pragma once

#include "analyzers/VhLiveSlotState.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhScopeResult.h"

#include <optional>

// The live engine's per-slot analyses of the response, the harmonics and the scope. Each reads
// the ring of one slot that has run and returns a record, or nothing when there is too little
// audio since the restart, the capture holds a non-finite sample or there is nothing to show.

/** The slot and the settings every live analysis reports. */
struct VhLiveAnalysisSpec
{
    int slot = 0;
    double sampleRate = 48000.0;
    juce::String channel { "left" };
};

/** One period of the live response stimulus and its spectrum, made once per restart. */
struct VhLiveCurveStimulus
{
    static constexpr int period = 16384;

    std::vector<float> samples;      // one period
    std::vector<double> magnitudes;  // bins 0 .. period/2
    VhComplexSpectrum spectrum;      // period points

    /** Flat-magnitude periodic noise whose peak is 10^(levelDb / 20). */
    static VhLiveCurveStimulus make (double levelDb);
};

/** The delay in samples (modulo the period) of a transfer half spectrum of period/2 + 1 bins. */
double liveMeasureDelay (const VhComplexSpectrum& transfer, int period);

/** The response of the newest period against the stimulus; updates the slot's cross spectrum.
    The measured latency is the delay within the period, moved by the multiple of the period
    nearest the reported latency. */
std::optional<VhCurveResult> analyseLiveCurve (VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                               const VhLiveCurveStimulus& stimulus, double levelDb);

/** The length of the live harmonics transform, on one of whose bins the live tone is made. */
inline constexpr int liveHarmonicsSize = 16384;

/** Harmonics of a tone on the centre of bin `toneBin` of a 16384-point transform, averaged in
    power over the spectra since the restart (a running mean for ten, then weight 0.1). Nothing
    when the output tone lies more than 100 dB below the stimulus. */
std::optional<VhHarmonicsResult> analyseLiveHarmonics (VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                                       int toneBin, double amplitude);

/** What the scope was fed: a waveform of `period` samples at `amplitude`, and the user's shift. */
struct VhLiveScopeSpec
{
    int period = 48;
    double amplitude = 0.5;
    int waveform = 0;
    int shiftSamples = 0;
};

/** Four periods of output, aligned on the reported latency plus the shift so that the first
    sample answers the first sample of a stimulus period. Nothing when they do not fit the ring. */
std::optional<VhScopeResult> analyseLiveScope (const VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                               const VhLiveScopeSpec& scope);
