#include "analyzers/VhStressTone.h"

#include "analyzers/VhStressLevels.h"
#include "signal/VhXorshiftNoise.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr uint32_t toneNoiseSeed = 1831565813u;
constexpr int maxChunks = 32;
constexpr double chunkSeconds = 0.25;

/** The level test shared by settleLevel and timeToSettle: a chunk is steady when its level is
    within 0.05 dB of the previous one, or when both are silent; two steady chunks in a row, from
    the third chunk on, end the wait. */
class SteadyLevel
{
public:
    /** Takes chunk number `chunk`'s level; true when the wait is over. */
    bool settledWith (double level, int chunk)
    {
        const bool steady = (previous > 0.0 && std::abs (20.0 * std::log10 (std::max (level / previous, 1.0e-12))) < 0.05)
                            || (previous == 0.0 && level < 1.0e-9);
        steadyCount = steady ? steadyCount + 1 : 0;
        previous = level;
        return steadyCount >= 2 && chunk >= 2;
    }

private:
    double previous = -1.0; // the first chunk is never steady
    int steadyCount = 0;
};

int chunkLength (double rate)
{
    return (int) vhWholeBlocks (chunkSeconds * rate);
}
} // namespace

std::vector<float> makeStressTone (VhStressTone& tone, int n, double amplitude, bool noise)
{
    const double w = 2.0 * std::numbers::pi / tone.rate;
    VhXorshiftNoise white (toneNoiseSeed);
    std::vector<float> out ((size_t) std::max (0, n));
    for (auto& sample : out)
    {
        const auto c = (double) tone.counter;
        double v = 0.0;
        if (tone.multitone)
            for (double f : tone.tones)
                v += amplitude * 0.5 * (double) tone.gain * std::cos (w * f * c);
        else
            v = amplitude * std::cos (w * tone.frequency * c);
        if (noise)
            v += (double) (white.next() * 0.25f);
        sample = (float) v;
        ++tone.counter;
    }
    return out;
}

double settleLevel (VhStressRenderer& renderer, VhStressTone& tone, int latency)
{
    renderer.renderSilence (vhWholeBlocks (latency + 0.5 * tone.rate));
    const int m = chunkLength (tone.rate);
    SteadyLevel steady;
    double level = 0.0;
    for (int chunk = 0; chunk < maxChunks; ++chunk)
    {
        const int badBefore = renderer.nonFiniteCount();
        const auto out = renderer.render (makeStressTone (tone, m, 0.25, false));
        if (renderer.nonFiniteCount() > badBefore)
            return -1.0;
        level = rmsOfFirst (out, (size_t) m);
        if (steady.settledWith (level, chunk))
            break;
    }
    return level;
}

double timeToSettle (juce::AudioPluginInstance& instance, double rate)
{
    VhStressRenderer renderer (instance);
    const int m = chunkLength (rate);
    const double w = 2.0 * std::numbers::pi * 220.0 / rate;
    SteadyLevel steady;
    std::vector<float> chunkInput ((size_t) m);
    std::int64_t i = 0;
    double seconds = 0.0;
    for (int chunk = 0; chunk < maxChunks; ++chunk)
    {
        for (auto& x : chunkInput)
            x = (float) (0.25 * std::sin (w * (double) i++));
        const auto out = renderer.render (chunkInput);
        seconds += m / rate;
        if (steady.settledWith (rmsOfFirst (out, (size_t) m), chunk))
            break;
    }
    return seconds;
}
