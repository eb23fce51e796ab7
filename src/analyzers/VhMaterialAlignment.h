#pragma once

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
