#pragma once

#include <vector>

/** Smoothed spectra of a render's input and output for the spectrum view: 400 points spaced
    logarithmically from 20 Hz to min (0.45 x rate, 20 kHz), each a twelfth-octave-wide band of
    the averaged spectrum, in dB where a sine of amplitude a reads 20 log10 (a). */
struct VhSpectrumBeforeAfter
{
    std::vector<float> hz, beforeDb, afterDb;
};

/** The spectra of input and output (mono, at the rate) between the two times. */
VhSpectrumBeforeAfter spectrumBeforeAfter (const std::vector<float>& input, const std::vector<float>& output,
                                           double sampleRate, double fromSeconds, double toSeconds);
