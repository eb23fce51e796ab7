#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhStressAnalyzer.h"

/** The analyzer settings of a headless checkup (and of the report mode, which measures the same):
    a 1 kHz tone at -6 dBFS, a repeated -12 dBFS sweep, the trust checks at 997 Hz and -12 dBFS,
    and the stress test on at most 48 controls, all at one rate in 512-frame blocks. */
struct VhCheckupParams
{
    VhHarmonicsAnalyzer::Params harmonics;
    VhCurveAnalyzer::Params curve;
    VhChecksAnalyzer::Params checks;
    VhStressAnalyzer::Params stress;
};

VhCheckupParams checkupParams (double sampleRate);
