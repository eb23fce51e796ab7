#pragma once

#include "signal/VhResultHead.h"

/** The level of one stretch of the test tone and of the plug-in's output. */
struct VhWaveformResult : VhResultHead
{
    double inputPeakDbfs = vhNotMeasured;  // 20 log10 of the tone's amplitude (floored at 1e-9)
    double outputPeakDbfs = vhNotMeasured; // 20 log10 of the largest output magnitude (floored at 1e-9)
    double outputRmsDb = vhNotMeasured;
    int latency = 0;                       // samples
};
