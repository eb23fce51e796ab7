/*
 * Puts the shared instance under test back to its starting point, and makes, loads, renders and
 * deletes the second instances that single tests use. State calls, creation and deletion are
 * handed to the message thread while the calling thread waits; the renders are started from the
 * calling thread itself. A Fresh goes through makeFresh, then loadFreshAndRender, then close.
 */
#include "softwaretests/VhSoftwareContext.h"

#include "core/VhMessageThreadCall.h"
#include "core/VhPluginInstanceDelete.h"
#include "softwaretests/VhSoftwareProbe.h"

namespace vhstress
{
namespace
{
constexpr double restoreSilenceSeconds = 0.25;
constexpr double audibleRms = 0.001;
} // namespace

// Only the parameters are copied: slot, instance and factory are held by reference or address and
// must outlive the context. Knobs, saved state and probe start empty.
Ctx::Ctx (VhPluginSlot& slotUnderTest, juce::AudioPluginInstance& instanceUnderTest,
          const VhSoftwareAnalyzer::InstanceFactory& factory, const VhSoftwareAnalyzer::Params& parameters)
    : slot (slotUnderTest),
      instance (&instanceUnderTest),
      makeInstance (&factory),
      params (parameters),
      sampleRate (parameters.sampleRate),
      head (parameters.sampleRate)
{
}

void Ctx::restore()
{
    instance->setPlayHead (&head);
    prepareInstance (*instance, sampleRate, params.blockSize, false);
    if (savedState.getSize() > 0)
    {
        // A restore that times out is not waited for further; the call owns its copy of the state.
        onMessageThread ([plugin = instance, state = savedState] { plugin->setStateInformation (state.getData(), (int) state.getSize()); },
                         stateCallTimeoutMs);
    }
    // Runs after the state call so that the recorded knob values win over those the state sets.
    // The shorter of the two lists ends the loop.
    for (size_t i = 0; i < knobStartValues.size() && (int) i < knobs.size(); ++i)
        knobs[(int) i]->setValueNotifyingHost (knobStartValues[i]);

    ProbeRenderer renderer (*instance, params.blockSize);
    if (instrumentUnderTest.load())
        renderer.addAllNotesOff();
    // At 48000 Hz this is 12000 samples.
    renderer.renderSilence ((std::int64_t) (sampleRate * restoreSilenceSeconds), params.blockSize);
    instance->reset();
}

double Ctx::compare (const std::vector<float>& a, const std::vector<float>& b) const
{
    return spectralCompare ? spectralDifferenceDb (a, b, sampleRate) : alignedNullDb (a, b);
}

void Fresh::close()
{
    if (instance == nullptr)
        return;
    // The whole deletion runs on the message thread, and this thread waits for it: no reference
    // stays here to delete the rest of the instance on this thread after the call has returned.
    callOnMessageThreadOrPark ([this] { vhDeletePluginInstance (std::move (instance)); });
}

void callOnMessageThreadOrPark (const std::function<void()>& fn)
{
    if (onMessageThread (fn, testStepTimeoutMs).ran())
        return;
    // Returning would let the caller carry on, and destroy locals that fn captured by reference,
    // while fn may still be running.
    for (;;)
        juce::Thread::sleep (1000);
}

bool makeFresh (Fresh& fresh, const VhSoftwareAnalyzer::InstanceFactory& factory, juce::String& error)
{
    callOnMessageThreadOrPark ([&] { fresh.instance = factory (error); });
    if (fresh.instance == nullptr)
        return false;
    // The instance keeps a raw pointer to this head, so ~Fresh closes the instance before its
    // members are destroyed.
    fresh.instance->setPlayHead (&fresh.head);
    return true;
}

Render loadFreshAndRender (Ctx& ctx, const juce::MemoryBlock& state, Fresh& fresh, bool expectSound, double* settleSeconds)
{
    auto& plugin = *fresh.instance;
    callOnMessageThreadOrPark ([&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
    prepareInstance (plugin, ctx.sampleRate, 512, false);
    const double settled = measureSettleSeconds (plugin, ctx.sampleRate, expectSound);
    if (settleSeconds != nullptr)
        *settleSeconds = settled;
    return renderAfterReset (plugin, ctx.probe, ctx.sampleRate, 512);
}

void probeInstrumentIdle (Ctx& ctx, VhSoftwareResult& result)
{
    ctx.instance->reset();
    ctx.head.position = 0;
    ctx.head.playing = false;
    NoteRenderer renderer (*ctx.instance, ctx.sampleRate);
    // This output is discarded, so a tail or start-up sound within the first 1.5 s does not count
    // as sounding without notes.
    renderer.render (1.5);
    result.soundsWithoutNotes = rmsOf (renderer.render (1.0)) > audibleRms;

    ctx.head.playing = true;
    ctx.head.position = 0;
    // Renders up to six separate seconds and stops at the first one above 0.001 RMS (-60 dB). An
    // instrument that already sounded while stopped skips the loop, so selfPlaying stays unset for
    // it.
    for (int attempt = 0; attempt < 6 && ! result.soundsWithoutNotes && ! result.selfPlaying; ++attempt)
    {
        result.selfPlaying = rmsOf (renderer.render (1.0)) > audibleRms;
        sleepOffMessageThread (50);
    }
}
} // namespace vhstress
