/*
 * Finds sudden jumps in a channel by comparing each second difference with its local mean, and
 * picks out those of an output that have no counterpart in its input. unmatchedEvents runs
 * detectClicks on both signals and pairs the two lists in one pass, which depends on both being in
 * rising index order.
 */
#include "analyzers/VhMaterialClicks.h"

#include <algorithm>
#include <cmath>

std::vector<VhClickEvent> detectClicks (const std::vector<float>& channel, double sampleRate, double ratio,
                                        double minimumLevel)
{
    const auto n = (long long) channel.size();
    std::vector<VhClickEvent> events;
    if (n < 256)
        return events;

    std::vector<double> curvature ((size_t) n, 0.0);
    for (long long j = 1; j < n - 1; ++j)
        curvature[(size_t) j] = std::abs ((double) channel[(size_t) j + 1] - 2.0 * channel[(size_t) j]
                                          + channel[(size_t) j - 1]);

    // Running sums make every local mean one subtraction.
    std::vector<double> sums ((size_t) n + 1, 0.0);
    for (long long j = 0; j < n; ++j)
        sums[(size_t) j + 1] = sums[(size_t) j] + curvature[(size_t) j];

    const auto around = (long long) (0.01 * sampleRate);
    const auto gap = (long long) (0.002 * sampleRate);
    long long previous = -1;

    for (long long j = 2; j <= n - 3; ++j)
    {
        // The range is cut at the channel's ends and the mean divides by what is left: at 48000
        // Hz, sample 100 is averaged over samples 0 to 579.
        const long long from = std::max (0LL, j - around);
        const long long to = std::min (j + around, n);
        const double mean = (sums[(size_t) to] - sums[(size_t) from]) / (double) std::max (1LL, to - from);
        const double d = curvature[(size_t) j];
        // The small constant keeps the quotient finite in silence. The mean includes the sample
        // itself, so even a lone jump cannot exceed the number of samples averaged, 960 at 48000
        // Hz.
        const double r = d / (mean + 1.0e-6);

        if (r <= ratio || d <= minimumLevel || (previous >= 0 && j - previous <= gap))
            continue;

        float peak = 0.0f;
        for (long long k = std::max (0LL, j - gap); k < std::min (j + gap, n); ++k)
            peak = std::max (peak, std::abs (channel[(size_t) k]));
        // A candidate refused here leaves previous alone, so it does not hold back a click that
        // follows closely.
        if (d <= 0.15 * peak)
            continue;

        events.push_back ({ (int) j, r });
        previous = j;
    }
    return events;
}

std::vector<VhClickEvent> unmatchedEvents (const std::vector<float>& output, const std::vector<float>& input,
                                           double sampleRate, double toleranceMs, double ratio,
                                           double minimumLevel)
{
    const auto outputClicks = detectClicks (output, sampleRate, ratio, minimumLevel);
    const auto inputClicks = detectClicks (input, sampleRate, ratio * 0.7, minimumLevel * 0.5);
    const auto tolerance = (long long) (sampleRate * 0.001 * toleranceMs);

    std::vector<VhClickEvent> unmatched;
    size_t next = 0;
    for (const auto& click : outputClicks)
    {
        // Input clicks too early for this output click are too early for later ones as well, so
        // next never moves back. It also stays put on a match, so one input click can match
        // several output clicks.
        while (next < inputClicks.size() && inputClicks[next].index < click.index - tolerance)
            ++next;
        const bool matched = next < inputClicks.size() && inputClicks[next].index <= click.index + tolerance;
        if (! matched)
            unmatched.push_back (click);
    }
    return unmatched;
}
