/*
 * Turns four synchronous sample streams, the input and output of two slots, into smoothed band
 * powers and a held cut per band. VhLiveSpectrumFeed delays a slot's input to match its output,
 * pushAnalyserBlock adds the blocks to the rings, and analyseFrame transforms them. setupAnalyser
 * must come first, because it sizes the rings and bands and builds the window. The rings share one
 * write index, so input and output stay comparable.
 */
#include "analyzers/VhLiveSpectrum.h"

#include "signal/VhAveragedSpectrum.h"
#include "signal/VhFft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int liveFrameLength = VhLiveSnapshot::ringLength;
constexpr int liveFrameBins = liveFrameLength / 2 + 1;
constexpr int pushLength = 512;
constexpr double smoothingSeconds = 0.15;
constexpr double holdTime = 1.0;
constexpr double riseDbPerSecond = 12.0;

/** Power of the band around fractional bin f: a triangle-weighted mean of the frame's bins within
    w = max(e, 1.5) bins, times the band's width 2e. */
double bandPowerOf (const std::vector<double>& power, double f, double e)
{
    // Low bands are narrower than a bin: at 48000 Hz the 20 Hz band is centred on bin 3.41 with a
    // half width of 0.05. The 1.5-bin minimum still gives it bins to average, while the factor 2e
    // keeps its true width.
    const double w = std::max (e, 1.5);
    const int lo = std::max (1, (int) std::floor (f - w));
    const int hi = std::min ((int) std::ceil (f + w), liveFrameBins - 1);
    double sum = 0.0, weights = 0.0;
    for (int k = lo; k <= hi; ++k)
    {
        const double t = 1.0 - std::abs (k - f) / (w + 0.5);
        if (t > 0.0)
        {
            sum += t * power[(size_t) k];
            weights += t;
        }
    }
    return weights > 0.0 ? sum / weights * 2.0 * e : 0.0;
}

void transformRing (VhLiveSnapshot& s, int ring, VhComplexSpectrum& frame)
{
    const auto& samples = s.rings[(size_t) ring];
    // Starts at the write index, the oldest sample, so the window sees the audio in time order.
    for (int c = 0; c < liveFrameLength; ++c)
        frame[(size_t) c] = { samples[(size_t) ((s.writeIndex + c) % liveFrameLength)] * s.window[(size_t) c], 0.0 };
    fftInPlace (frame);
    for (int k = 0; k < liveFrameBins; ++k)
        s.framePower[(size_t) k] = std::norm (frame[(size_t) k]);
}

void updateHeldCut (VhLiveSnapshot& s, int slot, double dt)
{
    auto& cut = s.cutDb[(size_t) slot];
    auto& held = s.holdSeconds[(size_t) slot];
    const auto& in = s.bandPower[(size_t) (2 * slot)];
    const auto& out = s.bandPower[(size_t) (2 * slot + 1)];
    for (size_t g = 0; g < cut.size(); ++g)
    {
        // A band with no input has nothing to cut.
        const double d = in[g] < 1e-12 ? 0.0 : 10.0 * std::log10 (std::max (out[g], 1e-14) / in[g]);
        // An equal or deeper cut is taken at once and restarts the hold.
        if (d <= cut[g])
        {
            cut[g] = (float) d;
            held[g] = 0.0;
            continue;
        }
        held[g] += dt;
        // From -6 dB, with a current value of -2 dB and dt 0.02 s, one step gives -5.76 dB; the
        // minimum stops the rise at the current value.
        if (held[g] > holdTime)
            cut[g] = (float) std::min ((double) cut[g] + riseDbPerSecond * dt, d);
    }
}
} // namespace

void VhLiveSpectrumFeed::clear()
{
    delayLine.clear();
    delayIndex = 0;
    std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
    std::fill (outputBlock.begin(), outputBlock.end(), 0.0f);
}

void VhLiveSpectrumFeed::take (const float* input, const float* output, int reportedLatency)
{
    const auto length = (size_t) std::max (1, reportedLatency);
    if (delayLine.size() != length)
    {
        // A changed latency drops the delayed samples, so the input reads as silence until the new
        // line has filled.
        delayLine.assign (length, 0.0f);
        delayIndex = 0;
    }
    for (int i = 0; i < blockSize; ++i)
    {
        float v = input[i];
        if (length >= 2)
        {
            // The swap returns the sample stored one line length ago: with latency 3, inputs 1 2 3
            // 4 5 come out as 0 0 0 1 2.
            std::swap (v, delayLine[(size_t) delayIndex]);
            delayIndex = (delayIndex + 1) % (int) length;
        }
        inputBlock[(size_t) i] = v;
        outputBlock[(size_t) i] = output[i];
    }
}

void setupAnalyser (VhLiveSnapshot& s, double sampleRate)
{
    s.sampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double fs = s.sampleRate;
    for (auto& ring : s.rings)
        ring.assign ((size_t) liveFrameLength, 0.0f);
    s.writeIndex = 0;
    s.filled = 0;

    s.window = hannWindow (liveFrameLength);
    double sum = 0.0;
    for (const double w : s.window)
        sum += w;
    // A sine of peak 1 on a bin has a magnitude of half the window's sum, thus a power of sum *
    // sum / 4, which this factor brings to 1.
    s.powerScale = 4.0 / (sum * sum);

    constexpr int bands = VhLiveSnapshot::bandCount;
    // At 48000 Hz the 20 kHz limit applies; at 44100 Hz the top is 19845 Hz.
    const double top = std::min (0.45 * fs, 20000.0);
    const double binHz = fs / liveFrameLength;
    s.bandHz.resize (bands);
    s.bandCentreBin.resize (bands);
    s.bandHalfWidth.resize (bands);
    for (int g = 0; g < bands; ++g)
    {
        s.bandHz[(size_t) g] = (float) (20.0 * std::pow (top / 20.0, (double) g / (bands - 1)));
        s.bandCentreBin[(size_t) g] = s.bandHz[(size_t) g] / binHz;
        // About a 24th of an octave wide.
        s.bandHalfWidth[(size_t) g] = (std::pow (2.0, 1.0 / 48.0) - 1.0) * s.bandCentreBin[(size_t) g];
    }

    s.framePower.assign ((size_t) liveFrameBins, 0.0);
    for (auto& p : s.bandPower)
        p.assign (bands, 0.0);
    for (auto& c : s.cutDb)
        c.assign (bands, 0.0f);
    for (auto& h : s.holdSeconds)
        h.assign (bands, 0.0);
    // Makes the next frame replace the band powers instead of easing up from zero. slotRan is not
    // reset here.
    s.analysed = false;
}

void pushAnalyserBlock (VhLiveSnapshot& s, const std::array<const float*, 4>& blocks)
{
    for (int i = 0; i < pushLength; ++i)
    {
        // All four blocks must hold 512 samples, including those of a slot that did not run.
        for (size_t j = 0; j < 4; ++j)
            s.rings[j][(size_t) s.writeIndex] = blocks[j][i];
        s.writeIndex = (s.writeIndex + 1) % liveFrameLength;
    }
    s.filled = std::min (s.filled + pushLength, liveFrameLength);
}

void analyseFrame (VhLiveSnapshot& s, double dt)
{
    // Eight blocks of 512 are enough; the rest of the ring is still zeros then. The window test
    // stops a record that was never set up.
    if (s.filled < liveFrameLength / 2 || (int) s.window.size() != liveFrameLength)
        return;

    // A frame 0.15 s after the last moves the bands about 63 % of the way to their new values.
    const double a = s.analysed ? 1.0 - std::exp (-dt / smoothingSeconds) : 1.0;
    VhComplexSpectrum frame ((size_t) liveFrameLength);
    for (int j = 0; j < 4; ++j)
    {
        // The input rings always; an output ring only when its slot ran.
        if (j % 2 == 1 && ! s.slotRan[(size_t) (j / 2)])
            continue;
        transformRing (s, j, frame);
        auto& bands = s.bandPower[(size_t) j];
        for (size_t g = 0; g < bands.size(); ++g)
        {
            const double v = bandPowerOf (s.framePower, s.bandCentreBin[g], s.bandHalfWidth[g]);
            bands[g] += a * (v * s.powerScale - bands[g]);
        }
    }
    s.analysed = true;

    // Follows the loop above because a cut compares the input and output powers of the same frame.
    for (int slot = 0; slot < 2; ++slot)
        if (s.slotRan[(size_t) slot])
            updateHeldCut (s, slot, dt);
}
