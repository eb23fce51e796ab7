#pragma once

#include "signal/VhNullResult.h"
#include "verdicts/VhVerdict.h"

/** The A-versus-B verdict: how deeply A and B cancel, and whether what remains is only a polarity
    flip, lies only above 20 kHz, or is a pure phase difference. Problems and notes stay empty. */
VhVerdict compareVerdict (const VhNullResult& result);
