#pragma once

#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhVerdict.h"

#include <optional>

/** Where a sweep point lies, in words: "-6 dBFS", "6.3 kHz" or "250 Hz". */
juce::String sweepPointText (float value, bool isLevel);

/** A THD sweep's worst THD: the highest of the points that resolve theirs, with its point; where
    none does, the highest THD read, below the highest floor the points lie under (no point). */
struct VhWorstSweepThd
{
    VhResolvedThd thd;
    std::optional<size_t> point;
};
VhWorstSweepThd worstSweepThd (const VhThdSweepResult& result);

/** A THD sweep's worst spur: the loudest of the points whose largest non-harmonic bin stands
    clear of the noise around it, with its point; where none does, belowFloor and the highest floor
    the points' bins lie under (no point). Neither where no point read its spurs. */
struct VhWorstSweepSpur
{
    std::optional<size_t> point;
    bool belowFloor = false;
    double floorDb = vhNotMeasured;
};
VhWorstSweepSpur worstSweepSpur (const VhThdSweepResult& result);

/** Judges a THD sweep by its worst spur and its worst resolved THD point; where no spur stands
    clear of the noise, the detail says what the aliasing lies below. */
VhVerdict thdSweepVerdict (const VhThdSweepResult& result);

/** The THD-sweep lane's verdict: thdSweepVerdict, warned when the other channel behaves differently. */
VhVerdict thdSweepLaneVerdict (const VhThdSweepResult& result);

/** Judges a one-sweep distortion run by its worst THD point (H2 up to its highest order). */
VhVerdict essSweepVerdict (const VhImpulseResult& result);

/** The intermodulation verdict, graded by the total IMD. */
VhVerdict imdVerdict (const VhImdResult& result);
