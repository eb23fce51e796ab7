#pragma once

#include <cmath>
#include <complex>
#include <numbers>

// The audio-EQ cookbook's peaking filter, written out independently of the test EQ plug-in, as
// the truth its measurements are checked against.
struct CookbookPeak
{
    double b0, b1, b2, a0, a1, a2;

    CookbookPeak (double sampleRate, double hz, double gainDb, double q)
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w0 = 2.0 * std::numbers::pi * hz / sampleRate;
        const double alpha = std::sin (w0) / (2.0 * q);
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * std::cos (w0);
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * std::cos (w0);
        a2 = 1.0 - alpha / a;
    }

    /** H(e^(j omega)), omega in radians per sample. */
    std::complex<double> at (double omega) const
    {
        const auto z1 = std::polar (1.0, -omega);
        const auto z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
    }

    /** The first n samples of the impulse response, by the difference equation. */
    std::vector<double> impulseResponse (int n) const
    {
        std::vector<double> y ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double x0 = i == 0 ? 1.0 : 0.0, x1 = i == 1 ? 1.0 : 0.0, x2 = i == 2 ? 1.0 : 0.0;
            const double y1 = i >= 1 ? y[(size_t) i - 1] : 0.0, y2 = i >= 2 ? y[(size_t) i - 2] : 0.0;
            y[(size_t) i] = (b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        }
        return y;
    }
};
