#pragma once

#include "signal/VhStressResult.h"
#include "verdicts/VhVerdict.h"

/** The stress run as one verdict: its faults (extremes, buffer sizes, sample rates, clicks, recall)
    as problems, what was not moved or judged as notes. A pure function of the record. */
VhVerdict robustnessVerdict (const VhStressResult& result);
