#pragma once

#include <vector>

/** A click: where the second difference of a signal jumps far above its local mean. */
struct VhClickEvent
{
    int index = 0;      // sample index
    double ratio = 0.0; // the second difference over its local mean there
};

/** The clicks of a channel in time order: samples whose absolute second difference exceeds
    `ratio` times its mean over 10 ms either side and `minimumLevel`, stands out against 15 % of
    the signal's peak within 2 ms, and comes more than 2 ms after the previous click. A channel
    of fewer than 256 samples has none. */
std::vector<VhClickEvent> detectClicks (const std::vector<float>& channel, double sampleRate, double ratio,
                                        double minimumLevel);

/** The clicks of `output` that `input` lacks: an output click is matched by an input click
    within toleranceMs either side. The input is searched more sensitively (0.7 x the ratio, half
    the minimum level), so a click the plug-in only reshaped is not counted as new. */
std::vector<VhClickEvent> unmatchedEvents (const std::vector<float>& output, const std::vector<float>& input,
                                           double sampleRate, double toleranceMs, double ratio,
                                           double minimumLevel);
