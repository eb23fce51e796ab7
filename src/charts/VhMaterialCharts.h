#pragma once

#include "charts/VhChartModel.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"

#include <cstdint>
#include <optional>
#include <vector>

// The charts of the YOUR AUDIO tab, built from the renders of the user's audio (slot A and B in
// list order). A render's trace is labelled with its slot letter, two blanks and the plug-in's
// name, so the legend puts A before B and the other traces after them.

/** The chart of a view (0 before / after, 1 overlaid, 2 what it added, 3 tone change, 4 pitch,
    5 spectrum; any other value reads as 0). The key marks the pitch chart's notes; none marks
    every note as in key. */
VhChartModel buildSpectrumChart (const std::vector<VhMaterialResult>& renders, int mode, double sampleRate,
                                 const std::optional<VhKey>& key);

/** The pitch chart: the singer's pitch and each render's against note numbers. */
VhChartModel buildPitchChart (const std::vector<VhMaterialResult>& renders, const std::optional<VhKey>& key);

/** A band between lower and upper (each plus the offset) at the given times, for every index the
    three lists share; the readout subtracts the offset again. */
VhChartTrace makeEnvelopeTrace (const std::vector<float>& times, const std::vector<float>& lower,
                                const std::vector<float>& upper, std::uint32_t colour, const juce::String& label,
                                bool glow, double offset);

/** A pitch line in note numbers: frames read with a pitch, in runs of at least four whose steps
    stay within 1.5 semitones; the line breaks between runs and at unvoiced frames. */
VhChartTrace makePitchTrace (const VhPitchTrack& track, std::uint32_t colour, const juce::String& label,
                             float lineWidth, bool glow);

/** Faint full-scale lines at centre + 1 and centre - 1 of a lane whose half-height reaches 1. */
void addClipGuides (VhChartModel& model, double centre, double halfHeight);
