/*
 * Turns a signal into a grid of levels over time and frequency. Each frame is windowed,
 * transformed and reduced to bin magnitudes, then a cubic spline through those magnitudes is read
 * at evenly spaced frequencies. The spline is built once on the bin frequencies and refitted for
 * each frame, so its working storage is reused.
 */
#include "signal/VhSpectrogram.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int windowSize = 2048;
constexpr int binCount = windowSize / 2;
using std::numbers::pi;

// Cubic spline through (x[i], y[i]) with given end slopes: second derivatives by the
// tridiagonal sweep, evaluated by bisection of the x table.
class ClampedSpline
{
public:
    // The table is held by reference and must outlive the spline. It needs at least two rising
    // values, since the gaps between neighbours are divisors.
    explicit ClampedSpline (const std::vector<double>& xs) : x (xs), y2 (xs.size()), u (xs.size()) {}

    void fit (const std::vector<double>& ys, double startSlope, double endSlope)
    {
        // Only the address is kept: valueAt reads ys again, so it must stay alive and unchanged
        // while this fit is in use.
        y = &ys;
        const size_t n = x.size();
        // The forward sweep starts with the row that imposes the start slope. Until the back
        // substitution, y2 and u hold reduced coefficients, each row built on the one before.
        y2[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((ys[1] - ys[0]) / (x[1] - x[0]) - startSlope);
        for (size_t i = 1; i + 1 < n; ++i)
        {
            const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
            const double p = sig * y2[i - 1] + 2.0;
            y2[i] = (sig - 1.0) / p;
            u[i] = (ys[i + 1] - ys[i]) / (x[i + 1] - x[i]) - (ys[i] - ys[i - 1]) / (x[i] - x[i - 1]);
            u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
        }
        const double qn = 0.5;
        const double un = (3.0 / (x[n - 1] - x[n - 2])) * (endSlope - (ys[n - 1] - ys[n - 2]) / (x[n - 1] - x[n - 2]));
        y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
        // Back substitution turns y2 into the real second derivatives. The test comes before the
        // decrement, so the unsigned index handles 0 and then stops.
        for (size_t k = n - 1; k-- > 0;)
            y2[k] = y2[k] * y2[k + 1] + u[k];
    }

    double valueAt (double at) const
    {
        // Halves the bracket until lo and hi are neighbours. A value outside the table ends up in
        // the first or last interval, whose cubic is extended.
        size_t lo = 0, hi = x.size() - 1;
        while (hi - lo > 1)
        {
            const size_t mid = (hi + lo) / 2;
            if (x[mid] > at)
                hi = mid;
            else
                lo = mid;
        }
        const double h = x[hi] - x[lo];
        const double a = (x[hi] - at) / h;
        const double b = (at - x[lo]) / h;
        const auto& ys = *y;
        return a * ys[lo] + b * ys[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0;
    }

private:
    const std::vector<double>& x;
    const std::vector<double>* y = nullptr;
    std::vector<double> y2, u;
};
} // namespace

VhSpectrogram timeFrequencySpectra (const std::vector<double>& samples, double sampleRate,
                                    int frames, int rows, double lowHz, double highHz)
{
    VhSpectrogram grid;
    grid.frames = std::max (1, frames);
    // Two rows at the least, because the row spacing divides by rows - 1.
    grid.rows = std::max (2, rows);
    grid.db.assign ((size_t) grid.frames * (size_t) grid.rows, -200.0f);
    if (samples.empty())
        return grid;

    std::vector<double> window (windowSize), binHz (binCount), magnitude (binCount);
    for (int i = 0; i < windowSize; ++i)
        window[(size_t) i] = 0.42 - 0.5 * std::cos (2.0 * pi * i / (windowSize - 1))
                             + 0.08 * std::cos (4.0 * pi * i / (windowSize - 1));
    for (int k = 0; k < binCount; ++k)
        binHz[(size_t) k] = k * sampleRate / windowSize;

    const double seconds = (double) samples.size() / sampleRate;
    // One second in 5 frames gives a hop of 0.25 s. A single frame has no spacing and would divide
    // by zero.
    const double hop = grid.frames >= 2 ? seconds / (grid.frames - 1) : 0.0;
    const double df = binHz[1] - binHz[0];

    ClampedSpline spline (binHz);
    std::vector<double> work (windowSize);
    for (int j = 0; j < grid.frames; ++j)
    {
        const auto start = (size_t) (j * hop * sampleRate);
        // Positions past the last sample count as zeros, so a frame near the end is padded, not
        // dropped.
        for (size_t i = 0; i < (size_t) windowSize; ++i)
            work[i] = start + i < samples.size() ? samples[start + i] * window[i] : 0.0;
        const auto spectrum = realHalfSpectrum (work.data(), work.size(), windowSize);
        for (int k = 0; k < binCount; ++k)
            magnitude[(size_t) k] = std::abs (spectrum[(size_t) k]);

        // The slopes at both ends are taken from the outermost pairs of bins.
        spline.fit (magnitude, (magnitude[1] - magnitude[0]) / df,
                    (magnitude[binCount - 1] - magnitude[binCount - 2]) / df);

        for (int r = 0; r < grid.rows; ++r)
        {
            const double hz = lowHz + r * (highHz - lowHz) / (grid.rows - 1);
            const double v = spline.valueAt (hz) / windowSize;
            // The spline can dip to zero or below between bins, where the logarithm has no value.
            // The limit 1e-10 is itself -200 dB, so the floor joins on without a jump.
            const float cell = v >= 1e-10 ? (float) (20.0 * std::log10 (v)) : -200.0f;
            // With 100 frames, frame 3 of row 2 lands at index 203.
            grid.db[(size_t) j + (size_t) r * (size_t) grid.frames] = cell;
            grid.minDb = std::min (grid.minDb, cell);
            grid.maxDb = std::max (grid.maxDb, cell);
        }
    }
    return grid;
}
