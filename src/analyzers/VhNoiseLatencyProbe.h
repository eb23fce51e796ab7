#pragma once

#include "signal/VhLevelRenders.h"

/** Plays 16384 samples of seeded white noise (then silence) through the processor, captures
    131072 output samples and finds the lag of the noise in them by FFT cross-correlation. Returns
    the latency in samples, or -1 when the peak does not stand clear (8 times the mean magnitude),
    the output is not finite, or the run was cancelled. The sidechain channels are not fed.
    Resets the processor first; the caller holds the slot lock. */
int measureLatencyByNoise (const VhLevelRender& render);
