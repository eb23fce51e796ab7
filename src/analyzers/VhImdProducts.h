#pragma once

#include "signal/VhImdResult.h"
#include "signal/VhPeriodicSamples.h"

#include <vector>

/** The two test tones of an intermodulation run, each on an analysis bin. */
struct VhImdTones
{
    int k1 = 1;        // SMPTE's low tone, CCIF's 19 kHz tone
    int k2 = 2;
    double a1 = 0.0;   // peak amplitudes
    double a2 = 0.0;
};

/** SMPTE: 60 Hz and 7 kHz at 4 : 1; CCIF: 19 kHz and 20 kHz at 1 : 1. The amplitudes sum to the
    requested peak. */
VhImdTones imdTones (bool ccif, int fftSize, double sampleRate, double amplitude);

/** One period (fftSize samples) of the two tones' sum, the stimulus of an intermodulation run.
    The period of the last tone pair asked for is kept and shared with the next run that asks. */
VhPeriodicSamples twoTonePeriod (const VhImdTones& tones, int fftSize);

/** Reads the tones and their products from a magnitude spectrum of N/2 + 1 bins (DC and the last
    bin already halved) into the result: IMD, the CCIF orders, the floor and the spectrum relative
    to the stronger tone. A tone that the plug-in took more than 100 dB down makes the reading
    meaningless; the result then carries an error naming it. */
void readImdProducts (const std::vector<double>& magnitudes, const VhImdTones& tones, bool ccif,
                      int fftSize, VhImdResult& result);
