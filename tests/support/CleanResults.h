#pragma once

#include "signal/VhChecksResult.h"
#include "signal/VhHarmonicsResult.h"

// Results with nothing to report, for verdict tests to spoil one field at a time.
namespace testsupport
{
/** A clean single-tone reading: -80 dB THD, no real spur, no aliasing, nothing else to say. */
inline VhHarmonicsResult cleanHarmonics()
{
    VhHarmonicsResult r;
    r.thdDb = -80.0;
    r.thdPercent = 0.01;
    r.thdnDb = -78.0;
    r.worstSpurDb = -130.0;
    r.floorDb = -140.0;
    r.spurAboveLocalFloorDb = 5.0;
    r.dcDb = -200.0;
    r.truePeakDb = -6.0;
    r.instabilityDb = 0.001;
    return r;
}

/** Honest trust checks: honest latency, clean bypass, silent idle, identical channels, as loud
    out as in. */
inline VhChecksResult honestChecks()
{
    VhChecksResult r;
    r.bypassTested = true;
    r.bypassNullDb = -200.0;
    r.reportedLatency = r.reportedLatencyAfterAudio = 100;
    r.measuredLatency = 100.0;
    r.dcSignalDb = r.dcIdleDb = r.selfNoiseDb = -240.0;
    r.stereoTested = true;
    r.sameInputSideDb = r.crosstalkLeftToRightDb = r.crosstalkRightToLeftDb = r.leftVsRightDb = r.repeatDb = -300.0;
    r.drivenTested = true;
    r.programInLufs = r.programOutLufs = -20.0;
    r.reducedInLufs = r.reducedOutLufs = -40.0;
    r.outputPeakDb = -1.0;
    r.outputTruePeakDb = -0.9;
    return r;
}
} // namespace testsupport
