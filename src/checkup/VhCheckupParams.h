#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhStressAnalyzer.h"
#include "softwaretests/VhSoftwareAnalyzer.h"

/** What a checkup measures one slot with, every measurement at one rate in 512-frame blocks on the
    left channel: the given tone, a repeated -12 dBFS sweep, the trust checks at 997 Hz and
    -12 dBFS, the stress tests on at most 48 controls and the software tests. */
struct VhCheckupParams
{
    VhHarmonicsAnalyzer::Params harmonics;
    VhCurveAnalyzer::Params curve;
    VhChecksAnalyzer::Params checks;
    VhStressAnalyzer::Params stress;
    VhSoftwareAnalyzer::Params software;
};

/** The checkup's settings at the rate; the distortion test plays tone (its frequency, level,
    analysis length and precision), on the left channel. The window passes the DISTORTION tab's
    tone, the bench modes the analyzer's own (1 kHz at -6 dBFS). */
VhCheckupParams checkupParams (double sampleRate, const VhHarmonicsAnalyzer::Params& tone);
