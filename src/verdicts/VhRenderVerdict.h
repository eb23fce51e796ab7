#pragma once

#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "verdicts/VhVerdict.h"

#include <array>

/** What a plug-in does to the user's own audio: louder or quieter, level range, transient punch,
    brightness, going over on export, or that the render is inaudibly close to the dry file. */
VhVerdict renderVerdict (const VhMaterialResult& result);

/** The shares, in percent, of the A-minus-B residual explained by tone, by phase and by
    everything else (distortion, noise, motion); three zeros when none was measured. */
std::array<double, 3> differenceShares (const VhNullResult& result);

/** One sentence on what kind of difference separates A from B, with the three shares; empty when
    the null failed, was not split, or is deeper than -60 dB (too close for a kind to matter). */
juce::String differenceKind (const VhNullResult& result);

/** x rounded to a whole number (halves away from zero) followed by " %". */
juce::String percentText (double x);
