#pragma once

#include <vector>

/** An exponential sine sweep from 5 Hz to half the sample rate whose phase is synchronized with
    its own harmonics: the instantaneous phase is 2 pi K e^(t / L) with K = 5 Hz x L a whole
    number, so sin (m x phase) is the sweep itself ln(m) x L seconds later, and after deconvolution
    every harmonic order arrives as its own copy of the impulse response. */
struct VhSynchronizedSweep
{
    static constexpr double startHz = 5.0;

    int cycles = 1;                 // K: whole cycles of the start frequency in L
    double eFoldSeconds = 0.2;      // L = K / startHz: the frequency rises by e every L seconds
    std::vector<double> samples;    // the sweep, its last 5 ms faded out
};

/** The sweep whose length comes nearest to wantedSeconds at the given peak amplitude: it starts
    at phase 0 and ends with a raised-cosine fade over its last floor(0.005 x sampleRate) samples.
    Its storage has room for the sweep and recordedAfter more samples, padded to a power of two,
    and 2 more: enough to transform the sweep in place (toHalfSpectrumInPlace) at the size of a
    recording that long, without copying it. */
VhSynchronizedSweep synchronizedSweep (double sampleRate, double wantedSeconds, double amplitude,
                                       int recordedAfter = 0);
