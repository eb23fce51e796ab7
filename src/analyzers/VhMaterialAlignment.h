#pragma once

#include <cstddef>
#include <span>
#include <vector>

/** How far an output lags its input, read from their cross-correlation. */
struct VhCorrelationLag
{
    double lag = 0.0;   // samples, refined between neighbours to a fraction
    double ratio = 0.0; // the correlation peak over the mean magnitude searched; 0 when nothing correlates
    bool periodic = false; // another lag, outside the peak's own lobe, correlates within 10 % as well:
                           // the signal repeats itself (a pure tone), and no one lag is the delay
};

/** Finds the lag 0 .. maxLag at which output best matches input: the loudest window of the input
    (at most 131072 samples, half the shorter signal) against the output from the same start,
    correlated through one FFT; the peak is refined by a parabola through its neighbours. Signals
    shorter than 1024 samples read lag 0, ratio 0. A peak that another lobe matches within 10 % is
    marked periodic. */
VhCorrelationLag alignByCorrelation (const std::vector<float>& input, const std::vector<float>& output, int maxLag);

/** The window alignByCorrelation correlates, found from the input as it is played in order: the
    loudest of the windows it judges, kept alone with the stretch being filled, so that the input
    need not be held whole. */
class VhLoudestWindow
{
public:
    /** For an input and an output of these lengths: the window is half the shorter, at most
        131072 samples. */
    VhLoudestWindow (std::size_t inputLength, std::size_t outputLength);

    /** The next count samples of the input. */
    void add (const float* samples, std::size_t count);

    std::size_t inputLength() const noexcept { return length; }
    std::size_t start() const noexcept { return bestStart; }
    /** The loudest window's samples, once the whole input has been added. */
    const std::vector<float>& samples() const noexcept { return best; }

private:
    void judge (std::size_t candidate);

    std::size_t length = 0, window = 0, step = 1;
    std::size_t added = 0, nextCandidate = 0;
    std::vector<float> recent; // the last `window` samples, at their index modulo the window
    std::vector<float> best;
    std::size_t bestStart = 0;
    double bestEnergy = -1.0;
};

/** alignByCorrelation, once the whole input has gone through the window: the window against the
    output from the same start. outputFromStart holds the output's samples from the window's
    start on, as far as the window and maxLag reach (fewer at the output's end); outputLength
    is the whole output's length. */
VhCorrelationLag correlateLoudestWindow (const VhLoudestWindow& window, std::span<const float> outputFromStart,
                                         std::size_t outputLength, int maxLag);
