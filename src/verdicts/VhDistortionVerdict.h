#pragma once

#include "signal/VhHarmonicsResult.h"
#include "verdicts/VhVerdict.h"

/** Judges one single-tone result: aliasing first, then the amount of harmonic distortion, then
    warnings for peaks over full scale, DC and a second channel that behaves differently. */
VhVerdict distortionVerdict (const VhHarmonicsResult& result);

/** A THD and what its reading resolves: below the floor it is known only to lie under floorDb. */
struct VhResolvedThd
{
    double db = vhNotMeasured;        // NaN when no harmonic lay below Nyquist
    bool belowFloor = false;
    double floorDb = vhfloor::spurDb;
};

/** A one-tone result's THD, and its other channel's. */
VhResolvedThd resolvedThd (const VhHarmonicsResult& result);
VhResolvedThd resolvedOtherChannelThd (const VhHarmonicsResult& result);

/** Whether the channel that was not measured deserves a remark: its level differs, or one THD
    stands more than 3 dB above the other (or above the floor the other lies under), and above
    -100 dB. Two THDs that both lie under their floors are not compared. */
bool otherChannelWorthNoting (const VhResolvedThd& thd, const VhResolvedThd& otherThd, double levelDiffDb);

/** The remark about the other channel's THD and level. */
juce::String otherChannelThdText (const VhResolvedThd& otherThd, double levelDiffDb);

/** Raises an info, good or ok verdict to warn and appends the text to its detail. */
void addWarning (VhVerdict& verdict, const juce::String& text);
