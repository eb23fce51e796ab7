/*
 * Draws verdicts from a stress run's stored readings; the flag of each test gates its readings, so
 * a test that did not run gives false rather than a verdict on initial values.
 */
#include "signal/VhStressResult.h"

#include "core/VhNotMeasured.h"

#include <algorithm>
#include <cmath>

bool vhStandsAboveRepeat (double differenceDb, double repeatDb)
{
    // A repeat of -100 dB leaves the limit at -60; a repeat of -50 raises it to -38.
    return differenceDb > std::max (repeatDb + 12.0, -60.0);
}

bool VhStressResult::bufferSizesFail() const
{
    return buffersTested && (buffersDelayShift != 0 || vhStandsAboveRepeat (buffersDiffDb, buffersRepeatDb));
}

bool VhStressResult::soundShiftsWithRate() const
{
    return ratesTested && ratesRepeatDb < 0.5 && ratesDriftRatio > 1.0;
}

bool VhStressResult::ratesDrift() const
{
    return ratesTested && std::abs (ratesDriftDb) >= 0.005 && ratesDriftHz > 0.0;
}

bool VhStressResult::recallFails() const
{
    return recallTested && (vhStandsAboveRepeat (recallNullDb, recallRepeatDb) || controlsLost > 0 || savesNoState);
}

bool VhStressResult::recallSoundNotCompared() const
{
    return recallTested && ! vhIsMeasured (recallNullDb);
}

juce::String VhStressResult::notTestedReason() const
{
    return defaultOutputNonFinite ? "NaN / inf output at default settings" : "silent output";
}
