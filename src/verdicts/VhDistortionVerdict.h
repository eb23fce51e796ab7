#pragma once

#include "signal/VhHarmonicsResult.h"
#include "verdicts/VhVerdict.h"

/** Judges one single-tone result: aliasing first, then the amount of harmonic distortion, then
    warnings for peaks over full scale, DC and a second channel that behaves differently. */
VhVerdict distortionVerdict (const VhHarmonicsResult& result);

/** Whether the channel that was not measured deserves a remark. */
bool otherChannelWorthNoting (double thdDb, double otherThdDb, double levelDiffDb);

/** The remark about the other channel's THD and level. */
juce::String otherChannelThdText (double otherThdDb, double levelDiffDb);

/** Raises an info, good or ok verdict to warn and appends the text to its detail. */
void addWarning (VhVerdict& verdict, const juce::String& text);
