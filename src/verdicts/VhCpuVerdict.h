#pragma once

#include "signal/VhPerfResult.h"
#include "verdicts/VhVerdict.h"

/** Judges a plug-in's processing cost: average load at 512-sample buffers, buffers slow enough
    to crackle, and cost that explodes on silence (denormal numbers). */
VhVerdict cpuVerdict (const VhPerfResult& result);
