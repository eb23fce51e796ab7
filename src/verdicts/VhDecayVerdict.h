#pragma once

#include "signal/VhDecayResult.h"
#include "verdicts/VhVerdict.h"

/** States how long a reverb's tail takes to fall 60 dB (from T30, else T20) and its pre-delay;
    always informational. */
VhVerdict decayVerdict (const VhDecayResult& result);
