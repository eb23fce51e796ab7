/*
 * Renders the same probe with other block sizes, with empty blocks mixed in and at high sample
 * rates, and sorts each case into passed or failed. Block cases are compared with a 512-sample
 * render of the same instance, allowing for how much two such renders differ anyway. High rates
 * cannot be compared sample by sample, so there the level of a sine is compared with its level at
 * the session rate. Every case prepares or resets the instance first, since the one before leaves
 * it in another setup.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "analyzers/VhStressLevels.h"
#include "signal/VhNumberFormat.h"
#include "softwaretests/VhSoftwareProbe.h"

#include <cmath>

namespace vhstress
{
namespace
{
constexpr double blockSizeFloorDb = -20.0;
constexpr double emptyBlockFloorDb = -40.0;
constexpr double rateToleranceDb = 6.0;
constexpr int emptyBlockEvery = 8;

/** Judges renders against the 512-sample reference. */
struct BufferJudge
{
    Ctx& ctx;
    VhSoftwareResult& result;
    const Render& reference;
    // Difference in dB between two identical reference renders; a case has to exceed it by 12 dB
    // before it counts as a change.
    double repeat;

    void compareRenders (const juce::String& name, const Render& render) const { compareRenders (name, render, blockSizeFloorDb); }

    void compareRenders (const juce::String& name, const Render& render, double floor) const
    {
        if (render.nonFinite > 0)
        {
            result.bigFailures.add (name + ": NaN or infinity");
            return;
        }
        // A silent reference offers nothing to compare, so then NaN or infinity is the one way to
        // fail and any other render passes.
        if (! isSilent (reference.samples))
        {
            if (isSilent (render.samples))
            {
                result.bigFailures.add (name + ": silence");
                return;
            }
            const double d = ctx.compare (reference.samples, render.samples);
            // The worst difference is kept even when it is within the limit, and also when sounds
            // compare by spectrum, where it does not fail the case.
            if (d > result.bigWorstDb)
            {
                result.bigWorstDb = d;
                result.bigWorstCase = name;
            }
            // With a floor of -20 dB, a repeat of -90 dB gives a limit of -20 dB, while a repeat
            // of -25 dB raises it to -13 dB.
            if (! ctx.spectralCompare && d > std::max (repeat + 12.0, floor))
            {
                result.bigFailures.add (name + ": different sound (" + formatFixed (d, 1) + " dB)");
                return;
            }
        }
        result.bigPassed.add (name);
    }
};

/** RMS of the second half of one second of a 1 kHz sine at 0.25, played at rate. */
double renderSineAtRate (Ctx& ctx, double rate, int& nonFinite)
{
    auto& instance = *ctx.instance;
    prepareInstance (instance, rate, testBlockSize, false);
    instance.reset();
    std::vector<float> input ((size_t) (std::int64_t) rate);
    for (size_t k = 0; k < input.size(); ++k)
        input[k] = (float) (std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) k / rate) * 0.25);

    ProbeRenderer renderer (instance, testBlockSize);
    // A quarter of a second of silence lets the instance run in at the new rate before the sine
    // starts.
    renderer.renderSilence ((std::int64_t) (rate * 0.25), testBlockSize);
    const auto output = renderer.render (input, testBlockSize);
    nonFinite = renderer.nonFinite;
    // The first half is dropped so that the onset of the sine, and any latency shorter than half a
    // second, stays out of the level.
    const std::vector<float> secondHalf (output.begin() + (std::ptrdiff_t) (output.size() / 2), output.end());
    return rmsOf (secondHalf);
}

void status (Ctx& ctx, const juce::String& text)
{
    if (ctx.status)
        ctx.status (text);
}
} // namespace

void testBuffers (Ctx& ctx, VhSoftwareResult& result, juce::String&)
{
    auto& instance = *ctx.instance;
    const double rate = ctx.sampleRate;
    prepareInstance (instance, rate, testBlockSize, false);
    const auto reference = renderAfterReset (instance, ctx.probe, rate, testBlockSize);
    const auto second = renderAfterReset (instance, ctx.probe, rate, testBlockSize);
    const BufferJudge judge { ctx, result, reference, ctx.compare (reference.samples, second.samples) };

    for (const int size : { 2048, 4096, 8192 })
    {
        const auto name = juce::String (size) + " samples";
        status (ctx, name);
        prepareInstance (instance, rate, size, false);
        judge.compareRenders (name, renderAfterReset (instance, ctx.probe, rate, size));
    }
    // The loop leaves the instance prepared for 8192 samples; the next case plays 512-sample
    // blocks again.
    prepareInstance (instance, rate, testBlockSize, false);

    juce::PluginDescription description;
    instance.fillInPluginDescription (description);
    // Audio Units are not sent empty blocks, so for them this case appears in neither list.
    if (description.pluginFormatName != "AudioUnit")
    {
        const juce::String name ("0-sample buffers");
        status (ctx, name);
        instance.reset();
        ProbeRenderer renderer (instance, testBlockSize);
        renderer.renderSilence ((std::int64_t) (rate * 0.25), testBlockSize);
        // The lead-in is not part of the probe, so the timeline goes back to zero before the probe
        // starts.
        if (renderer.playHead != nullptr)
            renderer.playHead->position = 0;
        Render render;
        render.samples = renderer.render (ctx.probe, testBlockSize, [&renderer] (int chunk, std::int64_t) {
            // Chunks 0, 8, 16 and so on each bring one extra block of no samples, which adds
            // nothing to the output and so must not change it.
            if (chunk % emptyBlockEvery == 0)
                renderer.renderBlock (nullptr, nullptr, 0);
        });
        render.nonFinite = renderer.nonFinite;
        judge.compareRenders (name, render, emptyBlockFloorDb);
    }

    // The session rate is only the yardstick here; non-finite output there is not reported by this
    // step.
    int ignored = 0;
    const double base = renderSineAtRate (ctx, rate, ignored);
    for (const double highRate : { 176400.0, 192000.0 })
    {
        // The session rate cannot be compared with itself, so it gets no entry.
        if (highRate == rate)
            continue;
        const auto name = formatKhz (highRate);
        status (ctx, name);
        int nonFinite = 0;
        const double level = renderSineAtRate (ctx, highRate, nonFinite);
        if (nonFinite >= 1)
            result.bigFailures.add (name + ": NaN or infinity");
        else if (base > 1.0e-5 && level < 1.0e-5)
            result.bigFailures.add (name + ": silence");
        else if (const double change = 20.0 * std::log10 (std::max (1.0e-12, level / std::max (base, 1.0e-300)));
                 base > 1.0e-5 && std::abs (change) > rateToleranceDb)
            result.bigFailures.add (name + ": level moves " + formatFixed (change, 1) + " dB");
        else
            result.bigPassed.add (name);
    }
    // The instance is still prepared for the last high rate here; runTests restores it after the
    // test.
    result.bigTested = true;
}
} // namespace vhstress
