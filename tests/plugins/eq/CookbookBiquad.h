#pragma once

#include <cmath>
#include <complex>
#include <numbers>

/** One second-order section with a0 normalised to 1, designed by the audio-EQ cookbook formulas,
    run in transposed direct form II in double precision. */
struct CookbookBiquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    /** Peaking EQ: A = 10^(gain/40), alpha = sin(w0) / (2Q). */
    static CookbookBiquad peak (double sampleRate, double hz, double gainDb, double q)
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w0 = 2.0 * std::numbers::pi * hz / sampleRate;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double cw = std::cos (w0);
        const double a0 = 1.0 + alpha / a;
        return { (1.0 + alpha * a) / a0, -2.0 * cw / a0, (1.0 - alpha * a) / a0, -2.0 * cw / a0, (1.0 - alpha / a) / a0 };
    }

    /** Low shelf in its Q form: alpha = sin(w0) / (2Q). */
    static CookbookBiquad lowShelf (double sampleRate, double hz, double gainDb, double q)
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w0 = 2.0 * std::numbers::pi * hz / sampleRate;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double cw = std::cos (w0);
        const double sq = 2.0 * std::sqrt (a) * alpha;
        const double a0 = (a + 1.0) + (a - 1.0) * cw + sq;
        return { a * ((a + 1.0) - (a - 1.0) * cw + sq) / a0,
                 2.0 * a * ((a - 1.0) - (a + 1.0) * cw) / a0,
                 a * ((a + 1.0) - (a - 1.0) * cw - sq) / a0,
                 -2.0 * ((a - 1.0) + (a + 1.0) * cw) / a0,
                 ((a + 1.0) + (a - 1.0) * cw - sq) / a0 };
    }

    /** H(e^(j omega)), omega in radians per sample. */
    std::complex<double> responseAt (double omega) const
    {
        const auto z1 = std::polar (1.0, -omega);
        const auto z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    }

    /** Filters in place; state holds z1 and z2. */
    template <typename Sample>
    void run (Sample* samples, int frames, double* state) const
    {
        for (int i = 0; i < frames; ++i)
        {
            const double x = (double) samples[i];
            const double y = b0 * x + state[0];
            state[0] = b1 * x - a1 * y + state[1];
            state[1] = b2 * x - a2 * y;
            samples[i] = (Sample) y;
        }
    }
};
