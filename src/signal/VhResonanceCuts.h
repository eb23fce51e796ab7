#pragma once

#include "signal/VhResonanceScore.h"

#include <utility>
#include <vector>

/** Scores what a plug-in did to the resonance test (VhMaterialStimuli.h): input and the aligned
    output, both mono, at the rate. Unmeasured unless both hold at least 19.5 s, and unmeasured
    when either is silent from 1 s to 20 s (a silent output is no suppressor). */
VhResonanceScore measureResonanceCuts (const std::vector<float>& input, const std::vector<float>& output,
                                       double sampleRate);

/** The change of spectrum b against spectrum a (both averaged 8192-point spectra) over the
    third-octave bands from 50 Hz to 16 kHz, in dB: the total, and the band with the largest
    change (the first on a tie; 0 when no band is kept). leaveOutResonances drops the bands that
    touch the third octave around 350, 1250, 2500 or 6300 Hz. */
std::pair<double, double> thirdOctaveChange (const std::vector<double>& a, const std::vector<double>& b,
                                             double sampleRate, bool leaveOutResonances);

/** The power of input and of output over fromHz..toHz in one Hann-windowed frame of n samples
    from start (bins of width rate / n, kept between 1 and n / 2). */
std::pair<double, double> bandPowerPair (const std::vector<float>& input, const std::vector<float>& output,
                                         double sampleRate, int n, long long start, double fromHz, double toHz,
                                         const std::vector<double>& window);
