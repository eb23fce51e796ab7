#include "softwaretests/VhSoftwareAnalyzer.h"

#include "analyzers/VhStressPickers.h"
#include "core/VhMessageThreadCall.h"
#include "core/VhPluginSlot.h"
#include "signal/VhSoftwareTestSignal.h"
#include "softwaretests/VhSoftwareProbe.h"
#include "softwaretests/VhSoftwareTests.h"

namespace
{
using vhstress::Ctx;

constexpr double silentRms = 1.0e-5;
constexpr double instrumentRepeatLimitDb = -40.0;
constexpr int notesBit = 6;

/** A test of the table: it fills result and may leave a factory failure in error. */
using SoftwareTest = void (*) (Ctx&, VhSoftwareResult&, juce::String&);

void onlyRestore (Ctx&, VhSoftwareResult&, juce::String&) {}

/** By bit. AUDIO THREAD has no procedure; the instance is only restored after it. */
constexpr std::array<SoftwareTest, 7> testsByBit { onlyRestore,           vhstress::testNewSession, vhstress::testInstances,
                                                   vhstress::testAutosave, vhstress::testTransport,  vhstress::testBuffers,
                                                   vhstress::testNotes };

/** Puts the instance's own play head back and clears the instrument flag however the run ends. */
struct RunScope
{
    RunScope (juce::AudioPluginInstance& plugin) : instance (plugin), previousHead (plugin.getPlayHead()) {}
    ~RunScope()
    {
        instance.setPlayHead (previousHead);
        vhstress::instrumentUnderTest = false;
    }

    juce::AudioPluginInstance& instance;
    juce::AudioPlayHead* previousHead;
};

bool countsAsInstrument (juce::AudioPluginInstance& instance)
{
    juce::PluginDescription description;
    instance.fillInPluginDescription (description);
    return instance.getTotalNumInputChannels() == 0 || (description.isInstrument && instance.acceptsMidi());
}

/** Whether two renders of the same notes differ enough that sounds must compare by spectrum. */
bool rendersDiffer (const std::vector<float>& a, const std::vector<float>& b)
{
    double signal = 0.0, difference = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
    {
        const double other = k < b.size() ? (double) b[k] : 0.0;
        signal += (double) a[k] * a[k];
        difference += ((double) a[k] - other) * ((double) a[k] - other);
    }
    if (signal < 1.0e-18)
        return false;
    return std::max (10.0 * std::log10 (std::max (difference, 1.0e-300) / signal), -300.0) > instrumentRepeatLimitDb;
}

/** The instrument flags; returns the first probe render, the run's picture of a sound instance. */
vhstress::Render checkInstrument (Ctx& ctx, VhSoftwareResult& result)
{
    vhstress::probeInstrumentIdle (ctx, result);
    auto first = vhstress::renderAfterReset (*ctx.instance, ctx.probe, ctx.sampleRate, 512);
    const auto second = vhstress::renderAfterReset (*ctx.instance, ctx.probe, ctx.sampleRate, 512);
    result.silentOutput = rmsOf (first.samples) < silentRms;
    result.spectralCompare = ! result.silentOutput && ! first.samples.empty() && rendersDiffer (first.samples, second.samples);
    ctx.spectralCompare = result.spectralCompare;
    return first;
}

/** How the instance sounded before the first test: a later test can only measure it as it was. */
struct StartingSound
{
    bool audible = false;
    bool finite = true;
};

/** Whether the instance still plays the probe as it did at the start, after a test and the
    restore: a test that leaves it silent or producing NaN (a shared resource freed with another
    copy, a state it never leaves) would hand the later tests a broken instance to judge. */
bool stillSoundsAsAtStart (Ctx& ctx, const StartingSound& start)
{
    const auto check = vhstress::renderAfterReset (*ctx.instance, ctx.probe, ctx.sampleRate, 512);
    return (! start.audible || ! isSilent (check.samples)) && (! start.finite || check.nonFinite == 0);
}
} // namespace

namespace VhSoftwareAnalyzer
{
void runTests (VhPluginSlot& slot, const InstanceFactory& makeInstance, const Params& params, int mask,
               VhSoftwareResult& result, const std::function<void (int bit, const juce::String& step)>& progress,
               const std::function<void (int bit)>& afterTest, const std::function<bool()>& cancel)
{
    result.slot = slot.index;
    if (result.pluginName.isEmpty())
        result.pluginName = slot.getDisplayName();
    result.sampleRate = params.sampleRate;
    while (result.testFailure.size() < vhSoftwareTestCount)
        result.testFailure.add ({});

    auto* instance = slot.members().empty() ? nullptr : slot.members().front().instance.get();
    if (instance == nullptr)
    {
        result.error = "no plugin loaded";
        return;
    }

    const VhPluginSlot::Access access (slot);
    Ctx ctx (slot, *instance, makeInstance, params);
    const RunScope scope (*instance);
    instance->setPlayHead (&ctx.head);

    pickKnobsToTest (ctx.knobs, *instance, &ctx.knobCount);
    for (auto* knob : ctx.knobs)
        ctx.knobStartValues.push_back (knob->getValue());

    if (! params.skipStateRead)
    {
        // A late answer lands in the call's own holder and is dropped.
        auto state = vhstress::onMessageThreadInto<juce::MemoryBlock> ([instance] (juce::MemoryBlock& block) { instance->getStateInformation (block); },
                                                                       vhstress::stateCallTimeoutMs);
        // An empty state stays the empty block it is (JUCE's copy of an empty block hands memcpy a
        // null pointer).
        if (state.call.ran() && state.value->getSize() > 0)
            ctx.savedState = *state.value;
    }

    ctx.probe = makeSoftwareTestSignal (ctx.sampleRate, instance->getLatencySamples());

    result.instrument = countsAsInstrument (*instance);
    vhstress::instrumentUnderTest = result.instrument;
    const auto first = result.instrument ? checkInstrument (ctx, result)
                                         : vhstress::renderAfterReset (*instance, ctx.probe, ctx.sampleRate, 512);
    // An effect that is silent on the probe leaves every sound comparison without anything to
    // compare, as a silent instrument does.
    if (! result.instrument)
        result.silentOutput = rmsOf (first.samples) < silentRms;
    // Output that is not finite to begin with gives every comparison nothing to compare.
    result.nonFiniteOutput = first.nonFinite > 0;
    const StartingSound start { ! result.silentOutput, ! result.nonFiniteOutput };

    for (int bit = 0; bit < vhSoftwareTestCount; ++bit)
    {
        if ((mask & (1 << bit)) == 0)
            continue;
        if (cancel && cancel())
            continue;
        if (bit == notesBit && ! result.instrument)
        {
            result.testsRun |= 1 << bit;
            break;
        }

        ctx.status = [&progress, bit] (const juce::String& step) {
            if (progress)
                progress (bit, step);
        };
        ctx.status ({});

        juce::String error;
        testsByBit[(size_t) bit](ctx, result, error);
        ctx.restore();
        if (error.isNotEmpty())
            result.testFailure.set (bit, "could not open a second copy: " + error);
        result.testsRun |= 1 << bit;
        if (afterTest)
            afterTest (bit);

        // The tests still open are left to a new copy of the plug-in (the harness starts a new
        // child for them) rather than run on one this test has broken.
        const int laterTests = mask & ~((2 << bit) - 1) & (result.instrument ? vhAllSoftwareTests : ~(1 << notesBit));
        if (laterTests != 0 && ! stillSoundsAsAtStart (ctx, start))
            break;
    }
}
} // namespace VhSoftwareAnalyzer
