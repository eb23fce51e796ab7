/*
 * Checks whether a second copy of the plug-in disturbs the first: while both play in turn, when
 * the second's knobs move, and after the second is closed. Each copy is first rendered alone,
 * twice, which gives both the reference and the scatter to expect from it. The steps build on each
 * other: the references come before any joint playing, the first's knob values are noted before
 * the second's are moved, and closing comes last. The two copies get different material, so sound
 * crossing from one to the other shows up as a difference.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "analyzers/VhStressPickers.h"
#include "core/VhParameterTraits.h"
#include "softwaretests/VhSoftwareProbe.h"

#include <algorithm>
#include <cmath>

namespace vhstress
{
namespace
{
constexpr int secondTranspose = 7;
constexpr double pairLeadInSeconds = 0.25;
constexpr double knobSettleSeconds = 0.2;
constexpr float leakTolerance = 0.002f;

/** The first instance and the second, each with its own material, played in alternating blocks. */
struct InstancePair
{
    InstancePair (juce::AudioPluginInstance& firstInstance, juce::AudioPluginInstance& secondInstance)
        : firstRenderer (firstInstance, testBlockSize), secondRenderer (secondInstance, testBlockSize)
    {
        // Shifts the second copy's notes by seven semitones so that an instrument, too, plays
        // something different in each copy.
        secondRenderer.transpose = secondTranspose;
    }

    // Only the script and the play head positions go back; the instances keep their tails, so the
    // caller resets them first.
    void rewind()
    {
        for (auto* renderer : { &firstRenderer, &secondRenderer })
        {
            renderer->scriptPosition = 0;
            if (renderer->playHead != nullptr)
                renderer->playHead->position = 0;
        }
    }

    // Alternates block by block like render(), so both copies are already being played in turn
    // when the probe starts. The last block is shorter when total is not a multiple of the block
    // size.
    void renderSilence (int total)
    {
        for (int done = 0; done < total; done += testBlockSize)
        {
            const int n = std::min (testBlockSize, total - done);
            firstRenderer.renderSilence (n, testBlockSize);
            secondRenderer.renderSilence (n, testBlockSize);
        }
    }

    /** The probe through the first, the reversed probe through the second, block by block. */
    void render (const std::vector<float>& probe, const std::vector<float>& reversed)
    {
        // Both buffers are sized before the loop because the blocks are written straight into
        // them. The reversed probe must be as long as the probe, since the loop runs by the
        // probe's length alone.
        first.assign (probe.size(), 0.0f);
        second.assign (reversed.size(), 0.0f);
        for (size_t done = 0; done < probe.size(); done += testBlockSize)
        {
            const int n = (int) std::min<size_t> (testBlockSize, probe.size() - done);
            firstRenderer.renderBlock (probe.data() + done, first.data() + done, n);
            secondRenderer.renderBlock (reversed.data() + done, second.data() + done, n);
        }
    }

    ProbeRenderer firstRenderer, secondRenderer;
    std::vector<float> first, second;
};

void silenceThrough (juce::AudioPluginInstance& instance, double rate)
{
    // Rounded up to whole blocks: at 48000 Hz, 0.2 s is 18.75 blocks, so 19 blocks or 9728 samples
    // are played.
    const int blocks = std::max (1, (int) std::ceil (rate * knobSettleSeconds / testBlockSize));
    ProbeRenderer (instance, testBlockSize).renderSilence ((std::int64_t) blocks * testBlockSize, testBlockSize);
}
} // namespace

void testInstances (Ctx& ctx, VhSoftwareResult& result, juce::String& error)
{
    auto& first = *ctx.instance;
    const double rate = ctx.sampleRate;
    prepareInstance (first, rate, testBlockSize, false);
    const std::vector<float> reversed (ctx.probe.rbegin(), ctx.probe.rend());

    // Both renders are made before the second copy exists, so they show the first undisturbed.
    const auto alone = renderAfterReset (first, ctx.probe, rate, testBlockSize);
    const auto aloneAgain = renderAfterReset (first, ctx.probe, rate, testBlockSize);
    const bool audible = ! isSilent (alone.samples);

    Fresh fresh (rate);
    // Without a second copy there is nothing to test; instTested is not set, and runTests reports
    // the error left by the factory.
    if (! makeFresh (fresh, *ctx.makeInstance, error))
        return;
    // The second copy gets the state read at the start of the run. If that was empty, it keeps the
    // settings it was created with.
    auto& second = *fresh.instance;
    if (ctx.savedState.getSize() > 0)
        callOnMessageThreadOrPark ([&] { second.setStateInformation (ctx.savedState.getData(), (int) ctx.savedState.getSize()); });
    prepareInstance (second, rate, testBlockSize, false);
    measureSettleSeconds (second, rate, audible);

    // Rendered with the same reversed probe and transposition the pair uses later, otherwise the
    // comparison would measure the material and not the neighbour.
    const auto secondAlone = renderAfterReset (second, reversed, rate, testBlockSize, {}, secondTranspose);
    const auto secondAloneAgain = renderAfterReset (second, reversed, rate, testBlockSize, {}, secondTranspose);

    first.reset();
    second.reset();
    InstancePair pair (first, second);
    pair.renderSilence ((int) (rate * pairLeadInSeconds));
    // Both play heads go back to zero after the lead-in, so each copy meets the probe at the start
    // of the timeline.
    ctx.head.position = 0;
    fresh.head.position = 0;
    pair.render (ctx.probe, reversed);
    result.instTested = true;

    // A value above what the repeat allows is rendered once more when sounds compare by spectrum,
    // which scatters between renders; the smaller value stands.
    const auto worthRetrying = [&] (double db) { return ctx.spectralCompare && db > std::max (2.0 * result.instRepeatDb, 3.0); };

    if (audible)
    {
        result.instFirstDb = ctx.compare (alone.samples, pair.first);
        result.instSecondDb = ctx.compare (secondAlone.samples, pair.second);
        // The copy that changed more decides the joint result.
        result.instAudioDb = std::max (result.instFirstDb, result.instSecondDb);
        result.instRepeatDb = std::max (ctx.compare (secondAlone.samples, secondAloneAgain.samples),
                                        ctx.compare (alone.samples, aloneAgain.samples));
        if (worthRetrying (result.instAudioDb))
        {
            // The retry resets both copies and rewinds their scripts, but plays no lead-in again.
            first.reset();
            second.reset();
            pair.rewind();
            pair.render (ctx.probe, reversed);
            result.instFirstDb = std::min (result.instFirstDb, ctx.compare (alone.samples, pair.first));
            result.instSecondDb = std::min (result.instSecondDb, ctx.compare (secondAlone.samples, pair.second));
            result.instAudioDb = std::max (result.instFirstDb, result.instSecondDb);
        }
    }

    // Taken after the joint playing and just before the second's knobs move, so a difference found
    // later falls within that step.
    const auto noted = [&] {
        std::vector<float> values;
        for (auto* knob : ctx.knobs)
            values.push_back (knob->getValue());
        return values;
    }();
    juce::Array<juce::AudioProcessorParameter*> secondKnobs;
    int secondCount = 0;
    pickKnobsToTest (secondKnobs, second, &secondCount);
    for (auto* knob : firstParameters (secondKnobs, secondCount, ctx.params.parameterLimit))
        knob->setValueNotifyingHost (movedKnobValue (knob->getValue()));
    // The second plays first so that its knob changes take effect, then the first, so that a value
    // shared between the copies has had a chance to reach it before it is read.
    silenceThrough (second, rate);
    silenceThrough (first, rate);
    for (int i = 0; i < ctx.knobCount && i < ctx.knobs.size(); ++i)
        if (std::abs (ctx.knobs[i]->getValue() - noted[(size_t) i]) > leakTolerance)
            result.instKnobLeaks.add (parameterName (*ctx.knobs[i]));

    // Compares a fresh render of the first instance with its render alone, retrying when worth it.
    const auto compareAgainstAlone = [&] (const Render& rendered) {
        double db = ctx.compare (alone.samples, rendered.samples);
        if (worthRetrying (db))
            db = std::min (db, ctx.compare (alone.samples, renderAfterReset (first, ctx.probe, rate, testBlockSize).samples));
        return db;
    };

    // Rendered for a silent instance as well, though compared only when there is sound to compare.
    const auto afterKnobs = renderAfterReset (first, ctx.probe, rate, testBlockSize);
    if (audible)
        result.instKnobDb = compareAgainstAlone (afterKnobs);

    if (ctx.status)
        ctx.status ("closing the second copy");
    // From here on second and the pointers in secondKnobs refer to the closed copy, so the
    // remaining steps use the first alone.
    fresh.close();

    const auto afterClose = renderAfterReset (first, ctx.probe, rate, testBlockSize);
    // For an instance that was silent all along, silence after closing proves nothing; only NaN or
    // infinity counts as broken.
    if (! audible)
    {
        result.instCloseBroken = afterClose.nonFinite > 0;
        return;
    }
    result.instCloseDb = compareAgainstAlone (afterClose);
    result.instCloseBroken = afterClose.nonFinite > 0 || isSilent (afterClose.samples);
}
} // namespace vhstress
