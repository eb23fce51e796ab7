#pragma once

#include "signal/VhWaveformResult.h"
#include "verdicts/VhVerdict.h"

/** Judges the output level of the waveform view: clipping at the digital ceiling, otherwise the
    level change against the input. */
VhVerdict outputVerdict (const VhWaveformResult& result);
