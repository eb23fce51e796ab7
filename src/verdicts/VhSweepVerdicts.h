#pragma once

#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhVerdict.h"

/** Where a sweep point lies, in words: "-6 dBFS", "6.3 kHz" or "250 Hz". */
juce::String sweepPointText (float value, bool isLevel);

/** Judges a THD sweep by its worst spur and its worst THD point. */
VhVerdict thdSweepVerdict (const VhThdSweepResult& result);

/** The THD-sweep lane's verdict: thdSweepVerdict, warned when the other channel behaves differently. */
VhVerdict thdSweepLaneVerdict (const VhThdSweepResult& result);

/** Judges a one-sweep distortion run by its worst THD point (H2 up to its highest order). */
VhVerdict essSweepVerdict (const VhImpulseResult& result);

/** The intermodulation verdict, graded by the total IMD. */
VhVerdict imdVerdict (const VhImdResult& result);
