#pragma once

#include "analyzers/VhChecksRun.h"

#include <vector>

/** Loudness and peaks of one driven music pass. */
struct VhMusicPassReading
{
    double drive = 0.0;
    double lufsIn = vhNotMeasured;
    double lufsOut = vhNotMeasured;
    double inputTruePeakDb = vhNotMeasured;
    double outputPeakDb = vhNotMeasured;
    double outputTruePeakDb = vhNotMeasured;
};

/** The auto-gain pass's running choice: the pass whose loudness strays furthest from its input. */
struct VhAutoGainReading
{
    double absDifference = -1.0;
    double lufsOn = vhNotMeasured;
    double lufsIn = vhNotMeasured;
    double drive = 0.0;
    double truePeakOn = vhNotMeasured;
};

/** How far a reading's output peak lies over the ceiling (0 dBFS without one); the reading with the
    largest is the one reported. */
double overCeilingMeasure (const VhMusicPassReading& reading, const VhChecksResult& result);

/** Keeps the reading when its difference is larger than the one held. */
void considerAutoGainPass (VhAutoGainReading& reading, double lufsOn, double lufsIn, double drive, double truePeakOn);

/** The auto-gain pass to report: the worst pass held back by the plug-in's own ceiling when every
    free pass stayed within 1 LU, otherwise the worst free pass. */
const VhAutoGainReading& chooseAutoGainReading (const VhAutoGainReading& held, const VhAutoGainReading& free);
