#pragma once

#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "verdicts/VhVerdict.h"

/** Judges a frequency and phase response: polarity, movement, latency honesty, then how much
    it shapes the tone, with remarks on everything that makes one curve an incomplete description. */
VhVerdict responseVerdict (const VhCurveResult& result);

/** The sentence on how an offline render differs from real time (latency, level, residual). */
juce::String offlineRealtimeText (const VhCurveResult& result);

/** True when the plug-in was measured at a neutral setting: a flat, unity-gain response that holds
    at every level, channel, render mode and signal, no distortion at or above -120 dB, and no
    compression on its level staircase (a limiter is flat below its threshold, not neutral). */
bool isNeutralSetting (const VhCurveResult* curve, const VhHarmonicsResult* harmonics, const VhDynamicsResult* dynamics);
