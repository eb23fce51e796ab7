/*
 * Fills in the checkup's settings, giving all five measurements one rate, which also replaces the
 * rate that came with the tone.
 */
#include "checkup/VhCheckupParams.h"

VhCheckupParams checkupParams (double sampleRate, const VhHarmonicsAnalyzer::Params& tone)
{
    VhCheckupParams p;
    p.harmonics = tone;
    p.harmonics.sampleRate = sampleRate;
    p.harmonics.channelMode = 0;
    p.curve.sampleRate = sampleRate;
    p.curve.repeat = true;
    p.checks.sampleRate = sampleRate;
    p.stress.sampleRate = sampleRate;
    p.software.sampleRate = sampleRate;
    return p;
}
