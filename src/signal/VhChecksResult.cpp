/*
 * Derives verdicts from readings stored earlier and changes none of them. The loudness differences
 * feed the yes or no answers, which compare them and the peak levels with fixed margins. The
 * answers on loudness, ceiling and auto gain also need the flag that their pass ran.
 */
#include "signal/VhChecksResult.h"

#include <algorithm>
#include <cmath>

namespace
{
bool measuredLoudness (double lufs)
{
    return lufs > -200.0;
}
} // namespace

double VhChecksResult::loudnessChangeLu() const
{
    return programOutLufs - programInLufs;
}

double VhChecksResult::loudnessChangeDownLu() const
{
    return reducedOutLufs - reducedInLufs;
}

double VhChecksResult::worstLoudnessGainLu() const
{
    const double driven = measuredLoudness (programOutLufs) ? loudnessChangeLu() : vhNotMeasured;
    // The reduced pass counts only when both its ends were measured: changes of 0.2 and 1.4 LU
    // then give 1.4.
    if (measuredLoudness (reducedOutLufs) && measuredLoudness (reducedInLufs))
        return std::max (driven, loudnessChangeDownLu());
    return driven;
}

bool VhChecksResult::louderThanInput() const
{
    return drivenTested && worstLoudnessGainLu() > 0.5;
}

bool VhChecksResult::outputOverCeiling() const
{
    return drivenTested && ceilingFound && outputPeakDb > ceilingDb + 0.1;
}

bool VhChecksResult::truePeakOverCeiling() const
{
    return drivenTested && ceilingFound && truePeakMode && outputTruePeakDb > ceilingDb + 0.2;
}

bool VhChecksResult::interSampleOvers() const
{
    // Sample peak -0.1 dB with true peak +0.4 dB counts: only the curve between samples passes
    // full scale.
    return drivenTested && outputTruePeakDb > 0.0 && outputPeakDb <= 0.0;
}

double VhChecksResult::autoGainLevelDiffLu() const
{
    const double reference = measuredLoudness (autoGainInLufs) ? autoGainInLufs : programInLufs;
    return autoGainOutLufs - reference;
}

bool VhChecksResult::levelMatchHeldByCeiling() const
{
    // With a ceiling of -1 dB, a difference of -3 LU and a true peak of -1.2 dB this holds, as
    // -1.2 > -1.5. An output that is too loud is never excused.
    return autoGainFound && measuredLoudness (autoGainOutLufs) && ceilingFound && truePeakMode
        && autoGainLevelDiffLu() < -1.0 && autoGainTruePeakDb > ceilingDb - 0.5;
}

bool VhChecksResult::notLevelMatched() const
{
    return autoGainFound && measuredLoudness (autoGainOutLufs) && std::abs (autoGainLevelDiffLu()) > 1.0
        && ! levelMatchHeldByCeiling();
}

bool VhChecksResult::hasHiss() const
{
    return selfNoiseDb > -120.0 && selfNoiseDb <= -90.0;
}
