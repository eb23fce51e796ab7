#include "analyzers/VhBurstTiming.h"

#include "analyzers/VhDynamicsLevels.h"
#include "signal/VhNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The element at rank count / 2 of values[from .. to] (inclusive), or fallback when empty. */
double medianOf (const std::vector<double>& values, int from, int to, double fallback)
{
    from = std::max (from, 0);
    to = std::min (to, (int) values.size() - 1);
    if (to < from)
        return fallback;
    std::vector<double> part (values.begin() + from, values.begin() + to + 1);
    const auto middle = part.begin() + (std::ptrdiff_t) (part.size() / 2);
    std::nth_element (part.begin(), middle, part.end());
    return *middle;
}

/** The first bin from `from` (below `end`) whose gain passes the level (downwards when falling),
    as a fractional bin position interpolated from the bin before; -1 when none does. The bin
    before `from` must not have passed the level yet: the caller checks that. */
double burstCrossing (const std::vector<double>& gain, int from, int end, double level, bool falling)
{
    for (int j = std::max (from, 1); j < end; ++j)
    {
        if (falling ? gain[(size_t) j] > level : gain[(size_t) j] < level)
            continue;
        const double difference = gain[(size_t) j] - gain[(size_t) j - 1];
        if (std::abs (difference) <= 1.0e-9)
            return j;
        return j - 1 + (level - gain[(size_t) j - 1]) / difference;
    }
    return -1.0;
}

/** The bin before the edge bin had already passed the level (downwards when falling). */
bool passedBeforeEdge (const std::vector<double>& gain, int edge, double level, bool falling)
{
    if (edge < 1 || edge > (int) gain.size())
        return false;
    const double before = gain[(size_t) edge - 1];
    return falling ? before <= level : before >= level;
}

/** The gain moved by more than 5 % of the steady reduction between the first and the last quarter of the stretch its steady value was read from: the burst was too
    short for the plug-in to settle. */
bool stillMovingAtBurstEnd (const std::vector<double>& gain, int from, int to, double steady)
{
    const int quarter = std::max (1, (to - from + 1) / 4);
    const double early = medianOf (gain, from, from + quarter - 1, steady);
    const double late = medianOf (gain, to - quarter + 1, to, steady);
    return std::abs (late - early) > 0.05 * std::abs (steady);
}

juce::String burstSecondsText (int samples, double sampleRate) { return formatFixed (samples / sampleRate, 1) + " s"; }
} // namespace

void readBurstTiming (const std::vector<double>& inputEnvelope, const std::vector<double>& outputEnvelope,
                      const VhBurstBins& b, VhDynamicsResult& result)
{
    const int count = (int) std::min (inputEnvelope.size(), outputEnvelope.size());
    // Each envelope's levels in dB once: the gain and the result's curves read the same values.
    std::vector<double> inDb ((size_t) count), outDb ((size_t) count), gainValue ((size_t) count);
    for (int j = 0; j < count; ++j)
    {
        inDb[(size_t) j] = dynamicsLevelDb (inputEnvelope[(size_t) j]);
        outDb[(size_t) j] = dynamicsLevelDb (outputEnvelope[(size_t) j]);
        gainValue[(size_t) j] = b.viaSidechain ? outDb[(size_t) j] : outDb[(size_t) j] - inDb[(size_t) j];
    }

    const int b0 = b.baselineSamples / b.binLength;
    const double baseline = medianOf (gainValue, b0 / 2, b0 - 3, 0.0);

    std::vector<double> gain ((size_t) count);
    result.burstTimeS.resize ((size_t) count);
    result.burstInDb.resize ((size_t) count);
    result.burstOutDb.resize ((size_t) count);
    result.burstGainDb.resize ((size_t) count);
    for (int j = 0; j < count; ++j)
    {
        gain[(size_t) j] = gainValue[(size_t) j] - baseline;
        result.burstTimeS[(size_t) j] = (float) (((double) j * b.binLength - b.baselineSamples) / b.sampleRate);
        result.burstInDb[(size_t) j] = (float) inDb[(size_t) j];
        result.burstOutDb[(size_t) j] = (float) outDb[(size_t) j];
        result.burstGainDb[(size_t) j] = (float) gain[(size_t) j];
    }

    const int e = (b.baselineSamples + b.burstSamples) / b.binLength;
    const int steadyFrom = e - (e - b0) / 5, steadyTo = e - 3;
    const double steady = medianOf (gain, steadyFrom, steadyTo, 0.0);
    if (! (steady < -1.0))
    {
        result.attackUnmeasured = result.releaseUnmeasured = "less than 1 dB of gain reduction in the burst";
        return;
    }
    if (stillMovingAtBurstEnd (gain, steadyFrom, steadyTo, steady))
    {
        const auto why = "the gain was still moving at the end of the " + burstSecondsText (b.burstSamples, b.sampleRate) + " burst";
        result.attackUnmeasured = result.releaseUnmeasured = why;
        return;
    }

    // The times count from where the burst starts and ends at the output: a gain that passed its
    // level in the bin before moved ahead of the signal (a look-ahead) and has no time on this clock.
    const double msPerBin = b.binLength / b.sampleRate * 1000.0;
    const double attackLevel = 0.63 * steady, releaseLevel = 0.37 * steady;
    if (passedBeforeEdge (gain, b0, attackLevel, true))
        result.attackUnmeasured = "the gain fell before the burst reached the output: a look-ahead";
    else if (const double at = burstCrossing (gain, b0, std::min (e, count), attackLevel, true); at >= 0.0)
        result.attackMs = std::max (at + 0.5 - b0, 0.5) * msPerBin;
    else
        result.attackUnmeasured = "the gain did not fall during the burst";

    if (passedBeforeEdge (gain, e, releaseLevel, false))
        result.releaseUnmeasured = "the gain rose before the burst ended at the output: a look-ahead";
    else if (const double at = burstCrossing (gain, e, count, releaseLevel, false); at >= 0.0)
        result.releaseMs = std::max (at + 0.5 - e, 0.5) * msPerBin;
    else
        result.releaseUnmeasured = "longer than the " + burstSecondsText (count * b.binLength - b.baselineSamples - b.burstSamples, b.sampleRate)
                                   + " measured after the burst";
}
