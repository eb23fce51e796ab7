// The noise burst: measured latency, direct path, polarity; and the bypass pass.

#include "analyzers/VhChecksMaths.h"
#include "analyzers/VhChecksRun.h"
#include "analyzers/VhChecksSignals.h"
#include "analyzers/VhFractionalDelay.h"
#include "signal/VhLatencyEstimate.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int standardTransform = 131072;
constexpr int standardMaxLag = 65536;
constexpr int searchLimitMargin = 64;

// The source keeps a reference, so the burst must outlive the render. The index n stays in range
// because the callers ask for exactly as many samples as the burst holds.
VhChecksRun::Source burstSource (const std::vector<double>& burst)
{
    return [&burst] (int64_t n) { return (float) burst[(size_t) n]; };
}

// The sink appends to the caller's vector, so a second render continues the same recording where
// the first one stopped.
VhChecksRun::Sink appendTo (std::vector<double>& output)
{
    return [&output] (int64_t, float y) { output.push_back (y); };
}

/** Sure polarity from the signals smoothed to below about 1 kHz; 0 when it is unclear. */
double smoothedCorrelation (const std::vector<double>& stimulus, const std::vector<double>& output, double sampleRate)
{
    // At 48000 Hz r is 24. Both signals get the same smoothing, so it does not favour either one
    // in the lag search.
    const int r = std::max (1, (int) (sampleRate / 2000.0));
    const auto s = movingAverage (stimulus, r);
    const auto o = movingAverage (output, r);
    const long lag = std::lround (crossCorrelationPeak (s, o));

    // Normalised correlation over the burst: each stimulus sample is paired with the output sample
    // lag places later, and pairs that fall outside the output are skipped. The result runs from
    // -1 (an inverted copy) to 1, and nearly no energy gives 0.
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (long j = 0; j < vhBurstNoiseLength && j < (long) s.size(); ++j)
    {
        const long k = j + lag;
        if (k < 0 || k >= (long) o.size())
            continue;
        sxy += s[(size_t) j] * o[(size_t) k];
        sxx += s[(size_t) j] * s[(size_t) j];
        syy += o[(size_t) k] * o[(size_t) k];
    }
    const double root = std::sqrt (sxx * syy);
    return root > 1.0e-30 ? sxy / root : 0.0;
}
/** Nothing came back: no sample of the burst's output and its tail carries any energy. */
bool burstOutputIsSilent (const std::vector<double>& output)
{
    double energy = 0.0;
    for (const double y : output)
        energy += y * y;
    return energy <= 1.0e-30;
}
} // namespace

// Plays the noise burst and reads delay and polarity from how the output lines up with it. A
// silent output is a valid outcome: it returns true with silentOutput set and leaves the delay
// fields untouched.
bool measureLatencyAndPolarity (VhChecksRun& run, std::vector<double>& output)
{
    auto& result = run.result;
    auto stimulus = makeNoiseBurst();
    output.clear();
    output.reserve (stimulus.size());
    if (! run.renderThroughSlot ((int64_t) stimulus.size(), burstSource (stimulus), appendTo (output), 0.0f, 0.3f))
        return run.abort();

    const auto n = output.size();
    double energy = 0.0, tail = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        energy += output[i] * output[i];
        if (i >= n - n / 8)
            tail += output[i] * output[i];
    }

    int transform = standardTransform;
    int maxLag = standardMaxLag;
    // Hardly any energy, or more than 5 % of it in the last eighth of the recording, suggests that
    // the burst is still on its way out, so silence is rendered for 20 more seconds and appended.
    if (energy < 1.0e-9 || tail > 0.05 * energy)
    {
        if (! run.renderThroughSlot (run.samples (20.0), [] (int64_t) { return 0.0f; }, appendTo (output), 0.3f, 0.3f))
            return run.abort();

        // Output that stayed silent, or was all non-finite, leaves nothing to line up: latency and
        // polarity are not measured, and no later reading that needs the output's signal is either.
        if ((int64_t) output.size() <= vhBurstNoiseLength || burstOutputIsSilent (output))
        {
            result.silentOutput = true;
            result.noDirectPath = true;
            result.correlation = 0.0;
            return true;
        }
        // Zeros bring the stimulus to the recording's length, and the transform takes at least
        // twice that length. maxLag is then the largest shift at which the whole burst still fits
        // into the recording.
        stimulus.resize (output.size(), 0.0);
        transform = (int) juce::nextPowerOfTwo ((int) (2 * output.size()));
        maxLag = (int) output.size() - vhBurstNoiseLength;
    }

    const auto estimate = estimateLatency (stimulus, output, transform, maxLag, run.params.sampleRate);
    result.measuredLatency = estimate.delaySamples;
    result.correlationDelay = estimate.correlationDelay;
    result.extraLowDelay = estimate.extraLowDelay;
    result.correlation = estimate.correlation;
    result.noDirectPath = ! estimate.consistent;
    result.inverted = estimate.inverted;
    // A delay this close to the limit may really lie beyond it. With the standard limit of 65536
    // samples the flag is set from 65472 on.
    result.latencyAtSearchLimit = std::max (estimate.delaySamples, estimate.correlationDelay) >= maxLag - searchLimitMargin;

    // The smoothed reading overrules the estimate's polarity only when it is clear: -0.9 sets
    // inverted, 0.9 clears it, and 0.5 leaves the estimate standing.
    const double c = smoothedCorrelation (stimulus, output, run.params.sampleRate);
    if (std::abs (c) >= 0.8)
        result.inverted = c < 0.0;
    return true;
}

// Switches the bypass on, plays the burst, puts the control back and then subtracts the burst from
// the aligned output. Without a bypass parameter there is nothing to test, and the step still
// succeeds.
bool measureBypass (VhChecksRun& run)
{
    auto* bypass = run.processor.getBypassParameter();
    if (bypass == nullptr)
        return true;

    auto& result = run.result;
    result.bypassTested = true;
    const float previous = bypass->getValue();
    const auto stimulus = makeNoiseBurst();
    std::vector<double> output;
    output.reserve (stimulus.size());

    // A failure is held in rendered instead of returned at once, so that the control is restored
    // first.
    bool rendered = run.switchAndSettle (*bypass, 1.0f, 0.75f, 0.78f)
                 && run.renderThroughSlot ((int64_t) stimulus.size(), burstSource (stimulus), appendTo (output), 0.78f, 0.97f);

    // The control goes back whatever happened; a cancel during this settle shows at the next render.
    run.switchAndSettle (*bypass, previous, 0.97f, 1.0f);
    if (! rendered)
        return run.abort();

    const double lag = crossCorrelationPeak (stimulus, output);
    result.bypassLatency = lag;
    // The lag is split into whole samples and a remainder of at most half a sample: 100.3 gives k
    // = 100, and the fractional delay takes up the 0.3.
    const long k = std::lround (lag);
    const auto aligned = fractionalDelay (output, lag - (double) k);

    double sdd = 0.0, sss = 0.0;
    long count = 0;
    for (long j = 0; j < vhBurstNoiseLength; ++j)
    {
        if (j + k < 0 || j + k >= (long) aligned.size())
            continue;
        const double d = aligned[(size_t) (j + k)] - stimulus[(size_t) j];
        sdd += d * d;
        sss += stimulus[(size_t) j] * stimulus[(size_t) j];
        ++count;
    }
    // Residue against burst over the same samples: an RMS of 0.001 against 0.1 gives -60 + 20 =
    // -40 dB. The floors keep the logarithm finite for a perfect null, and without any overlap the
    // field is not written.
    if (count > 0)
        result.bypassNullDb = 20.0 * std::log10 (std::max (1.0e-12, std::sqrt (sdd / count)))
                            - 20.0 * std::log10 (std::max (1.0e-12, std::sqrt (sss / count)));
    return true;
}
