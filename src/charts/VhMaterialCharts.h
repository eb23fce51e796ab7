#pragma once

#include "charts/VhChartModel.h"
#include "charts/VhTabModes.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"

#include <cstdint>
#include <optional>
#include <vector>

// The charts of the YOUR AUDIO tab, built from the renders of the user's audio (slot A and B in
// list order). A render's trace is labelled with its slot letter, two blanks and the plug-in's
// name, so the legend puts A before B and the other traces after them.

/** The chart of a view; a view out of the enum's range reads as before / after. The key marks
    the pitch chart's notes; none marks every note as in key. */
VhChartModel buildSpectrumChart (const std::vector<VhMaterialResult>& renders, VhAudioView view, double sampleRate,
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
