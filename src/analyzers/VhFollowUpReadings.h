#pragma once

#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// What the checkup's follow-up checks read from their pairs of frequency responses, apart from
// the plug-in: pure functions of the measured curves.

/** The comb filtering a half-wet Mix setting adds to the fully wet response. */
struct VhMixComb
{
    int notches = 0;
    double deepestDipDb = 0.0;  // below the median difference, never above 0
    double firstNotchHz = 0.0;  // 0 without a notch
    double combDelayMs = 0.0;   // 0 with fewer than three notches
};

/** Compares the half run's lowest level per grid cell with the wet run's response between 50 Hz
    and 16 kHz; nothing when the curves differ in length or fewer than 16 points lie in that band. */
std::optional<VhMixComb> readMixComb (const VhCurveResult& wet, const VhCurveResult& half);

/** The control's value as the user reads it: "50 %" for a bare fraction 0.5, else the trimmed text
    with the label after a space. */
juce::String mixValueText (const juce::AudioProcessorParameter& parameter);

/** The control's value text, with a whole number written without decimals ("1.000" reads "1"). */
juce::String switchedValueText (const juce::AudioProcessorParameter& parameter);

/** Records what switching the linear-phase control changed between the off and the on run;
    false, recording nothing, when a run failed or their phase curves differ in length. */
bool recordLinearPhase (const VhCurveResult& off, const VhCurveResult& on, const juce::String& control,
                        const juce::String& valueText, VhChecksResult& result);
