// DC with a tone, settling, DC and self-noise in silence, and the four stereo passes.

#include "analyzers/VhChecksMaths.h"
#include "analyzers/VhChecksRun.h"
#include "signal/VhReportedLatency.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int settlePasses = 16;
constexpr double stillDecaying = 0.944; // about 0.5 dB less per half second
constexpr int windowLength = 65536;

double energy (const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return sum;
}

double differenceEnergy (const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

/** Energy of the difference against the reference's own; vhNotMeasured without a reference. */
double differenceDb (const std::vector<double>& reference, const std::vector<double>& other)
{
    return reference.empty() ? vhNotMeasured : ratioDb (differenceEnergy (reference, other), energy (reference));
}

/** Leak from the driven side into the other. When both stay silent nothing leaks: the floor,
    not a missing reading (the silent driven side is reported on its own). */
double crosstalkDb (const std::vector<double>& driven, const std::vector<double>& other)
{
    const double d = energy (driven), o = energy (other);
    return d <= 1.0e-30 && o <= 1.0e-30 ? -300.0 : ratioDb (o, d);
}

bool silent (const std::vector<double>& x)
{
    return energy (x) <= 1.0e-30;
}

/** How long the plug-in holds on to what it was given: the larger of the latency it reports and
    the delay measured on its output, whole samples, at most the longest delay the checks search. */
int64_t ownDelaySamples (const VhChecksRun& run)
{
    const auto& r = run.result;
    const double measured = std::isfinite (r.measuredLatency) && ! r.silentOutput ? std::ceil (r.measuredLatency) : 0.0;
    const double delay = std::max ({ (double) r.reportedLatency, (double) r.reportedLatencyAfterAudio, measured });
    return std::clamp<int64_t> ((int64_t) delay, 0, run.samples (20.0));
}
} // namespace

bool measureDcWithTone (VhChecksRun& run)
{
    const auto& p = run.params;
    const int64_t skip = run.samples (0.5);
    const double amplitude = std::pow (10.0, p.levelDb / 20.0);
    const double step = 2.0 * M_PI * p.toneHz / p.sampleRate;
    double sum = 0.0;
    int64_t count = 0;

    const bool done = run.renderThroughSlot (
        skip + run.samples (1.0), [&] (int64_t n) { return (float) (std::sin (step * (double) n) * amplitude); },
        [&] (int64_t n, float y)
        {
            if (n >= skip)
            {
                sum += y;
                ++count;
            }
        },
        0.3f, 0.5f);
    if (! done)
        return run.abort();

    run.result.dcSignalDb = levelDbFromAmplitude (std::abs (count > 0 ? sum / (double) count : 0.0));
    run.result.reportedLatencyAfterAudio = vhReportedLatency (run.processor);
    return true;
}

bool settleAndMeasureIdle (VhChecksRun& run)
{
    // A delaying plug-in still plays the end of the tone for as long as it delays: its own signal,
    // which a steady tone would hide from the settling below. It is let out first.
    if (const auto delay = ownDelaySamples (run); delay > 0 && ! run.settle (delay, 0.5f, 0.5f))
        return run.abort();

    double previousRms = 0.0;
    for (int m = 0; m < settlePasses; ++m)
    {
        double squares = 0.0;
        int64_t count = 0;
        if (! run.renderThroughSlot (run.samples (0.5), [] (int64_t) { return 0.0f; },
                                     [&] (int64_t, float y) { squares += (double) y * y; ++count; },
                                     0.5f + 0.01f * (float) m, 0.5f + 0.01f * (float) (m + 1)))
            return run.abort();

        const double rms = count > 0 ? std::sqrt (squares / (double) count) : 0.0;
        if (m >= 1 && (rms < 1.0e-9 || rms >= stillDecaying * previousRms))
            break;
        previousRms = rms;
    }

    const int64_t total = std::max<int64_t> (windowLength, run.samples (1.0));
    const int64_t windowStart = total - windowLength;
    std::vector<double> window ((size_t) windowLength, 0.0);
    double sum = 0.0, squares = 0.0;
    int64_t count = 0;

    if (! run.renderThroughSlot (total, [] (int64_t) { return 0.0f; },
                                 [&] (int64_t n, float y)
                                 {
                                     sum += y;
                                     squares += (double) y * y;
                                     ++count;
                                     if (n >= windowStart)
                                         window[(size_t) (n - windowStart)] = y;
                                 },
                                 0.66f, 0.75f))
        return run.abort();

    auto& result = run.result;
    result.dcIdleDb = levelDbFromAmplitude (std::abs (count > 0 ? sum / (double) count : 0.0));
    result.selfNoiseDb = levelDbFromAmplitude (count > 0 ? std::sqrt (squares / (double) count) : 0.0);
    noiseSpectrum (window, run.params.sampleRate, result.noiseSpectrumHz, result.noiseSpectrumDb);
    return true;
}

bool measureStereo (VhChecksRun& run)
{
    if (run.processor.getTotalNumInputChannels() < 2 || run.processor.getTotalNumOutputChannels() < 2)
        return true;

    std::vector<double> lb, rb, ll, rl, lr, rr, ll2, rl2;
    if (! run.renderStereoPass (1.0f, 1.0f, lb, rb) || ! run.renderStereoPass (1.0f, 0.0f, ll, rl)
        || ! run.renderStereoPass (0.0f, 1.0f, lr, rr) || ! run.renderStereoPass (1.0f, 0.0f, ll2, rl2))
        return run.abort();

    auto& result = run.result;
    result.stereoTested = true;

    double side = 0.0, mid = 0.0;
    for (size_t i = 0; i < lb.size(); ++i)
    {
        side += 0.25 * (lb[i] - rb[i]) * (lb[i] - rb[i]);
        mid += 0.25 * (lb[i] + rb[i]) * (lb[i] + rb[i]);
    }
    result.sameInputSideDb = ratioDb (side, mid);

    result.crosstalkLeftToRightDb = crosstalkDb (ll, rl);
    result.crosstalkRightToLeftDb = crosstalkDb (rr, lr);
    result.leftVsRightDb = differenceDb (ll, rr);
    result.repeatDb = differenceDb (ll, ll2);

    // A driven side that stays silent while the other side plays is named in the result.
    const bool plays = ! silent (ll) || ! silent (rr) || ! silent (lb) || ! silent (rb);
    if (plays && silent (ll))
        result.silentDrivenChannel = "left";
    else if (plays && silent (rr))
        result.silentDrivenChannel = "right";
    return true;
}
