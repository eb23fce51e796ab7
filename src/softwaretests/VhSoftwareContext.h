#pragma once

#include "softwaretests/VhScriptHead.h"
#include "softwaretests/VhSoftwareAnalyzer.h"
#include "softwaretests/VhSoftwareRenderers.h"

#include <functional>
#include <memory>
#include <optional>

class VhPluginSlot;

namespace vhstress
{
/** Time-outs of the message-thread steps: state calls around the tests, and every step inside them. */
inline constexpr int stateCallTimeoutMs = 8000;
inline constexpr int testStepTimeoutMs = 60000;

/** What every software test shares about the one instance under test. Built by the runner. */
struct Ctx
{
    Ctx (VhPluginSlot& slotUnderTest, juce::AudioPluginInstance& instanceUnderTest,
         const VhSoftwareAnalyzer::InstanceFactory& factory, const VhSoftwareAnalyzer::Params& parameters);

    /** Puts the instance back as the tests found it: play head, offline preparation, saved state,
        knob start values, note-offs for an instrument, 0.25 s of silence, reset. */
    void restore();

    /** How alike two renders are, lower is more alike: by spectrum when spectralCompare is set,
        else by aligned null depth. */
    double compare (const std::vector<float>& a, const std::vector<float>& b) const;

    VhPluginSlot& slot;
    juce::AudioPluginInstance* instance;
    const VhSoftwareAnalyzer::InstanceFactory* makeInstance;
    VhSoftwareAnalyzer::Params params;
    double sampleRate;
    juce::Array<juce::AudioProcessorParameter*> knobs;
    int knobCount = 0;
    juce::MemoryBlock savedState;
    std::vector<float> knobStartValues;
    std::vector<float> probe;
    ScriptHead head;
    std::function<void (const juce::String&)> status;
    bool spectralCompare = false;
};

/** A second instance made for one test, with a play head of its own; deleted as a whole on the
    message thread when closed or destroyed (a message thread that does not answer parks the
    closing thread, as callOnMessageThreadOrPark does, rather than delete it anywhere else). */
struct Fresh
{
    explicit Fresh (double sampleRate) : head (sampleRate) {}
    ~Fresh() { close(); }

    Fresh (const Fresh&) = delete;
    Fresh& operator= (const Fresh&) = delete;

    void close();

    std::unique_ptr<juce::AudioPluginInstance> instance;
    ScriptHead head;
};

/** Runs fn on the message thread; when it has not ended within 60 s this thread waits for ever,
    so that the parent's hang clock ends the process. */
void callOnMessageThreadOrPark (const std::function<void()>& fn);

/** Makes fresh.instance through the factory on the message thread and gives it fresh.head;
    false with the factory's reason in error when none came. Not prepared. */
bool makeFresh (Fresh& fresh, const VhSoftwareAnalyzer::InstanceFactory& factory, juce::String& error);

/** Loads state into the fresh instance, prepares it, measures its settle time (into settleSeconds
    when given) and renders the probe after a reset. */
Render loadFreshAndRender (Ctx& ctx, const juce::MemoryBlock& state, Fresh& fresh, bool expectSound,
                           double* settleSeconds = nullptr);

/** For an instrument: whether it sounds without notes with the transport stopped
    (soundsWithoutNotes), or only starts to once the transport runs (selfPlaying). */
void probeInstrumentIdle (Ctx& ctx, VhSoftwareResult& result);
} // namespace vhstress
