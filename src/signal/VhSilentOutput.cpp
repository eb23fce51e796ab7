/*
 * Decides from a finished result whether the plug-in gave anything back. Curves and dynamics are
 * judged by level against the stimulus, sweeps by whether a finite reading exists, and null tests
 * by the loudness gate.
 */
#include "signal/VhSilentOutput.h"

#include "signal/VhLoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double silentBelowDb = -100.0;
}

// benchSilentOutputText ends in these same words, which is how isSilentOutputError recognises it:
// change both together.
const char* const silentOutputErrorEnd = "(silent or gated output?)";
const char* const benchSilentOutputText = "output fundamental below -100 dB re stimulus (silent or gated output?)";

bool isSilentOutputError (const juce::String& error)
{
    return error.endsWith (silentOutputErrorEnd);
}

bool isSilentOutput (const VhCurveResult& result)
{
    return ! result.db.empty()
           && std::all_of (result.db.begin(), result.db.end(), [] (float db) { return db < silentBelowDb; });
}

bool isSilentOutput (const VhThdSweepResult& result)
{
    // A point whose tone came back more than 100 dB down holds no reading at all.
    return ! result.thdnDb.empty()
           && std::none_of (result.thdnDb.begin(), result.thdnDb.end(), [] (float db) { return std::isfinite (db); });
}

bool isSilentOutput (const VhDynamicsResult& result)
{
    if (result.outDb.empty() || result.outDb.size() != result.inDb.size())
        return false;
    // The difference is the step's gain: -20 dB in and -125 dB out gives -105, still silent, while
    // -110 dB out gives -90 and settles the answer as false.
    for (size_t i = 0; i < result.outDb.size(); ++i)
        if (result.outDb[i] - result.inDb[i] >= silentBelowDb)
            return false;
    return true;
}

bool isSilentOutput (const VhNullResult& result, int slot)
{
    return (slot == 0 ? result.loudnessALufs : result.loudnessBLufs) <= vhNoLoudnessReading;
}

bool eitherSideSilent (const VhNullResult& result)
{
    return isSilentOutput (result, 0) || isSilentOutput (result, 1);
}
