/*
 * Builds the settings of the four analyzers from one sample rate, so that all of them run at the
 * same rate. Fields not assigned here keep the defaults of their Params types.
 */
#include "bench/VhCheckupParams.h"

VhCheckupParams checkupParams (double sampleRate)
{
    VhCheckupParams p;
    p.harmonics.frequency = 1000.0;
    p.harmonics.levelDb = -6.0;
    p.harmonics.fftSize = 65536;
    p.harmonics.sampleRate = sampleRate;
    p.harmonics.blockSize = 512;

    p.curve.levelDb = -12.0;
    p.curve.sweepSeconds = 4.0;
    p.curve.tailSeconds = 1.5;
    p.curve.points = 2048;
    p.curve.repeat = true;
    p.curve.channelMode = 0;
    p.curve.sampleRate = sampleRate;
    p.curve.blockSize = 512;

    p.checks.toneHz = 997.0;
    p.checks.levelDb = -12.0;
    p.checks.channelMode = 0;
    // Emptied outright, so no drive levels remain, whatever the default holds.
    p.checks.driveDb.clear();
    p.checks.reducedLevelDb = -20.0;
    p.checks.sampleRate = sampleRate;
    p.checks.blockSize = 512;

    p.stress.knobs = 48;
    p.stress.sampleRate = sampleRate;
    p.stress.blockSize = 512;
    return p;
}
