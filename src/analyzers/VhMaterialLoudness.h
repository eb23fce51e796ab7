#pragma once

#include <utility>
#include <vector>

// Loudness and peak readings of rendered material: gated integrated loudness over 400 ms windows
// (absolute gate -70 LUFS, relative gate -10 LU), loudness range over 3 s windows stepped by 1 s
// (relative gate -20 LU, 10th to 95th percentile), and the true peak read eight times oversampled.

/** Integrated loudness (LUFS, -100.0 when unmeasurable) and loudness range (LU) of a channel
    pair at the rate. The right channel may be shorter: its missing samples count as silence. */
std::pair<double, double> materialLoudness (const std::vector<float>& left, const std::vector<float>& right,
                                            double sampleRate);

/** The largest absolute value of the channel read at eight points per sample through the shared
    769-tap windowed-sinc interpolator (truePeakOversampled), silence counting past both ends;
    0 for an empty channel. */
double materialTruePeak (const std::vector<float>& channel);
