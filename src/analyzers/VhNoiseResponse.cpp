/*
 * Plays band-limited noise through an instance and derives its gain over frequency, in dB, from
 * the cross spectrum of input and output. One measurement builds the noise, renders it, finds the
 * output's lag, sums windowed spectra over overlapping segments and reads them on a logarithmic
 * grid. The two slot-based functions prepare the slot and reset the instance before each
 * measurement. The noise depends only on rate, band and seed index, so equal arguments give equal
 * input.
 */
#include "analyzers/VhNoiseResponse.h"

#include "core/VhPluginSlot.h"
#include "signal/VhAveragedSpectrum.h"
#include "signal/VhFft.h"
#include "signal/VhRenderComparison.h"
#include "signal/VhReportedLatency.h"
#include "signal/VhXorshiftNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t noiseSeed = 1831565813u;
// Consecutive averaged runs start this many generator steps apart, more than the 262144 samples of
// the longest noise, so their stretches do not overlap.
constexpr std::int64_t seedStride = 1000003;
constexpr double lowestGridHz = 30.0;

// The segment is an eighth of the noise and the hop half a segment, giving 15 segments in either
// size: (131072 - 16384) / 8192 + 1. The tail in measureNoiseResponse relies on the first ratio.
struct WelchSizes
{
    int noiseLength;
    int segment;
    int hop;
};

// Doubling the sizes at high rates holds the bin width: 48000 / 16384 and 96000 / 32768 are both
// about 2.93 Hz.
WelchSizes sizesFor (double rate)
{
    return rate <= 70000.0 ? WelchSizes { 131072, 16384, 8192 } : WelchSizes { 262144, 32768, 16384 };
}

/** Xorshift white noise in -0.25 .. 0.25, the generator advanced seedIndex times first; energy
    receives the sum of squares. */
VhComplexSpectrum whiteNoise (int n, std::int64_t seedIndex, double& energy)
{
    VhXorshiftNoise white (noiseSeed);
    for (std::int64_t i = 0; i < seedIndex; ++i)
        white.next();

    VhComplexSpectrum noise ((size_t) n);
    energy = 0.0;
    for (auto& v : noise)
    {
        const double w = (double) (white.next() * 0.25f);
        energy += w * w;
        v = w;
    }
    return noise;
}

/** The noise with every bin above noiseBandHz removed, rescaled to its energy before. */
std::vector<float> bandLimitedNoise (int n, double rate, double noiseBandHz, std::int64_t seedIndex)
{
    double energy = 0.0;
    auto y = whiteNoise (n, seedIndex, energy);
    fftInPlace (y);
    // Bins are cleared in mirror pairs k and n - k, so the signal stays real. With n 131072, rate
    // 48000 and a band of 20000 Hz, cut is 54613 and bins 54614 to 76458 go. A band of half the
    // rate or more clears nothing.
    const auto cut = (std::int64_t) std::floor (n * noiseBandHz / rate);
    const auto keep = cut > 0 ? std::min<std::int64_t> (n / 2, cut) : 1;
    for (auto k = keep + 1; k <= n - keep - 1; ++k)
        y[(size_t) k] = 0.0;
    for (auto& v : y)
        v = std::conj (v); // the forward transform of the conjugate is the inverse, up to n
    fftInPlace (y);

    double power = 0.0;
    for (const auto& v : y)
        power += std::norm (v);
    // Undoes both the transforms' scaling and the energy lost with the removed bins; an all-zero
    // result stays silent instead of dividing by zero.
    const double scale = power > 0.0 ? std::sqrt (energy / power) : 0.0;
    std::vector<float> out ((size_t) n);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (scale * y[i].real());
    return out;
}

/** Welch sums of the auto spectrum of x and the cross spectrum of x and y over the bins 0 .. segment / 2. */
struct CrossSpectra
{
    std::vector<double> sxx;
    VhComplexSpectrum sxy;
};

// The sums stay undivided: segment count and window gain enter sxx and sxy alike and cancel in the
// ratio sixthOctaveGrid takes.
CrossSpectra welchSums (const std::vector<float>& x, const std::vector<float>& y, int lag, const WelchSizes& sizes)
{
    const int seg = sizes.segment;
    const auto bins = (size_t) seg / 2 + 1;
    const auto window = hannWindow (seg);

    CrossSpectra sums { std::vector<double> (bins, 0.0), VhComplexSpectrum (bins) };
    VhComplexSpectrum xs ((size_t) seg), ys ((size_t) seg);
    for (int s = 0; s + seg <= sizes.noiseLength; s += sizes.hop)
    {
        for (int l = 0; l < seg; ++l)
        {
            const auto at = (size_t) (s + lag + l);
            xs[(size_t) l] = window[(size_t) l] * (double) x[(size_t) (s + l)];
            ys[(size_t) l] = at < y.size() ? window[(size_t) l] * (double) y[at] : 0.0;
        }
        fftInPlace (xs);
        fftInPlace (ys);
        for (size_t k = 0; k < bins; ++k)
        {
            sums.sxx[k] += std::norm (xs[k]);
            sums.sxy[k] += std::conj (xs[k]) * ys[k];
        }
    }
    return sums;
}

/** The response on the sixth-octave grid: each point the mean of nine interpolated powers within
    +-1/12 octave. */
std::vector<double> sixthOctaveGrid (const CrossSpectra& sums, double rate, int segment, double startHz, double endHz,
                                     std::vector<double>& frequencies)
{
    const int top = segment / 2;
    const auto powerAt = [&] (std::int64_t bin, double& power)
    {
        const auto k = (size_t) std::clamp<std::int64_t> (bin, 1, top);
        if (sums.sxx[k] <= 1.0e-30)
            return false;
        power = std::norm (sums.sxy[k]) / (sums.sxx[k] * sums.sxx[k]);
        return true;
    };

    std::vector<double> response;
    frequencies.clear();
    for (double f = startHz; f <= endHz * 1.0001; f *= std::pow (2.0, 1.0 / 6.0))
    {
        double sum = 0.0;
        int counted = 0;
        for (int l = -4; l <= 4; ++l)
        {
            // For f = 30 Hz, l = 0 and a rate of 48000 the position is 10.24, so bins 10 and 11
            // weigh 0.76 and 0.24.
            const double position = std::pow (2.0, l / 48.0) * f / (rate / segment);
            const auto m = (std::int64_t) std::floor (position);
            double below = 0.0, above = 0.0;
            if (powerAt (m, below) && powerAt (m + 1, above))
            {
                ++counted;
                sum += below + (position - (double) m) * (above - below);
            }
        }
        // The floor of 1e-30 also gives -300 dB, so a point without usable input reads like one
        // without output.
        response.push_back (counted > 0 ? 10.0 * std::log10 (std::max (sum / counted, 1.0e-30)) : -300.0);
        frequencies.push_back (f);
    }
    return response;
}

VhStressRenderer freshRenderer (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate)
{
    slot.prepare (rate, VhStressRenderer::maxBlock);
    instance.reset();
    return VhStressRenderer (instance);
}
} // namespace

std::vector<double> measureNoiseResponse (VhStressRenderer& renderer, double rate, double startHz, double endHz,
                                          double noiseBandHz, std::int64_t seedIndex, std::vector<double>& frequencies)
{
    const int latency = vhReportedLatency (renderer.instance());
    const auto sizes = sizesFor (rate);
    const int n = sizes.noiseLength;

    const auto noise = bandLimitedNoise (n, rate, noiseBandHz, seedIndex);
    auto stimulus = noise;
    // The tail is one segment (n / 8) plus the latency, as far as the lag search below reaches, so
    // the stimulus still covers all n samples at the largest lag.
    stimulus.resize ((size_t) n + (size_t) n / 8 + (size_t) std::max (0, latency), 0.0f);

    renderer.renderSilence (vhWholeBlocks (0.3 * rate));
    const auto output = renderer.render (stimulus);

    const int lag = std::max (0, findBestAlignment (noise, output, sizes.segment + latency));
    return sixthOctaveGrid (welchSums (noise, output, lag, sizes), rate, sizes.segment, startHz, endHz, frequencies);
}

std::vector<double> averageNoiseResponse (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                          double endHz, double noiseBandHz, int seedBase,
                                          std::vector<double>& frequencies, std::vector<double>* firstRun)
{
    std::vector<double> mean;
    for (int i = 0; i < 4; ++i)
    {
        auto renderer = freshRenderer (slot, instance, rate);
        const auto run = measureNoiseResponse (renderer, rate, lowestGridHz, endHz, noiseBandHz,
                                               ((std::int64_t) seedBase + i) * seedStride, frequencies);
        if (i == 0)
        {
            mean.assign (run.size(), 0.0);
            if (firstRun != nullptr)
                *firstRun = run;
        }
        // Averages decibels, not powers: runs of -2, -2, 0 and 0 dB give -1 dB. The weight 0.25 is
        // tied to the four runs.
        for (size_t k = 0; k < std::min (mean.size(), run.size()); ++k)
            mean[k] += run[k] * 0.25;
    }
    return mean;
}

std::vector<double> singleNoiseResponse (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                         double endHz, double noiseBandHz, std::int64_t seedIndex,
                                         std::vector<double>& frequencies)
{
    auto renderer = freshRenderer (slot, instance, rate);
    // The index goes in unscaled: repeating run i of averageNoiseResponse takes (seedBase + i) *
    // seedStride here.
    return measureNoiseResponse (renderer, rate, lowestGridHz, endHz, noiseBandHz, seedIndex, frequencies);
}
