/*
 * Renders a sine sweep through a plug-in slot and turns what comes out into a time-frequency grid.
 * The requested range is clamped first, and the clamped values are what the result reports. The
 * render runs longer than the sweep by the reported latency, and that many samples are then cut
 * from the front, so the grid starts at the sweep's first sample. With no processor, or after a
 * failed render, the result goes back early with no grid.
 */
#include "signal/VhSweepResponse.h"

#include "signal/VhChannelMode.h"
#include "signal/VhSlotRender.h"
#include "signal/VhSpectrogram.h"
#include "signal/VhTwoPi.h"

#include <algorithm>
#include <cmath>

namespace
{
struct SweepRange
{
    double startHz = 1.0;
    double endHz = 1.0;
    double seconds = 0.5;
};

SweepRange sweepRange (const VhSweepParams& params)
{
    const double nyquist = params.sampleRate / 2.0;
    SweepRange range;
    // The cap leaves room for the end's minimum of 1.01 x the start: at 48 kHz, 23760 Hz and
    // 23997.6 Hz, still under the 24000 Hz Nyquist. The end thus stays above the start, which
    // keeps L in sineSweep above zero as a divisor.
    range.startHz = params.startHz < 1.0 ? 1.0 : std::min (0.99 * nyquist, params.startHz);
    const double end = params.endHz <= 0.0 ? nyquist : params.endHz;
    range.endHz = end < 1.01 * range.startHz ? 1.01 * range.startHz : std::min (nyquist, end);
    range.seconds = std::max (0.5, params.seconds);
    return range;
}

std::vector<double> sineSweep (const SweepRange& range, bool logarithmic, double amplitude, double sampleRate)
{
    const auto count = (size_t) std::llround (range.seconds * sampleRate);
    const double T = range.seconds;
    const double L = std::log (range.endHz / range.startHz);
    std::vector<double> x (count);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = (double) i / sampleRate;
        // Phase in turns is the integral of the frequency, hence the 2 T in the linear case:
        // multiplying the current frequency by t instead would climb twice as fast.
        const double phase = logarithmic ? range.startHz * T / L * (std::exp (t * L / T) - 1.0)
                                         : t * (range.startHz + (range.endHz - range.startHz) * t / (2.0 * T));
        x[i] = amplitude * std::sin (vhTwoPi * phase);
    }
    return x;
}
} // namespace

VhSweepResult measureSweepResponse (VhPluginSlot& slot, const VhSweepParams& params, std::atomic<float>* progress,
                                    const VhAbortTest& abort)
{
    VhSweepResult result;
    result.levelDb = params.levelDb;
    result.channel = channelModeName (params.channelMode);

    VhSlotRender render (slot, false, params.sampleRate, params.blockSize);
    fillResultHead (result, render, params.sampleRate);
    if (render.processor() == nullptr)
    {
        result.error = VhSlotRender::noPluginText;
        return result;
    }

    const auto range = sweepRange (params);
    result.startHz = range.startHz;
    result.endHz = range.endHz;
    result.logarithmic = params.logarithmic;
    result.seconds = range.seconds;

    const auto sweep = sineSweep (range, params.logarithmic, std::pow (10.0, params.levelDb / 20.0), params.sampleRate);
    const int latency = std::max (0, render.reportedLatency());
    std::vector<double> output;
    if (! render.renderVector (sweep, latency + (int) sweep.size(), params.blockSize, params.channelMode, output,
                               result.error, progress, 0.0f, 0.85f, abort))
        return result;

    // The min keeps the erase inside the buffer should the output be shorter than the latency.
    output.erase (output.begin(), output.begin() + std::min ((std::ptrdiff_t) latency, (std::ptrdiff_t) output.size()));
    const double nyquist = params.sampleRate / 2.0;
    auto grid = timeFrequencySpectra (output, params.sampleRate, params.frames, params.rows, 0.0, nyquist);
    result.frames = grid.frames;
    result.rows = grid.rows;
    result.db = std::move (grid.db);
    result.minDb = grid.minDb;
    result.maxDb = grid.maxDb;
    result.lowHz = 0.0;
    result.highHz = nyquist;
    if (progress != nullptr)
        progress->store (1.0f);
    return result;
}
