#pragma once

#include "analyzers/VhStressRenderer.h"
#include "analyzers/VhStressTone.h"
#include "signal/VhStressResult.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

class VhPluginSlot;

/** Where a control moves from value: 0.3 towards the middle, or with otherWay (and value within
    0.3 .. 0.7) 0.3 towards the nearer end. */
float vhMoveTarget (float value, bool otherWay);

/** setValue followed by the listener notification with the same value. */
void vhSetAndNotify (juce::AudioProcessorParameter& parameter, float value);

/** The control tests of the stress run, on one plug-in whose slot lock the caller holds: what a
    run sets up once (renderer, continuous tone, timing, reference level) and the tests made per
    control. Everything renders on the caller's thread. */
class VhKnobStress
{
public:
    struct Setup
    {
        VhPluginSlot& slot;
        juce::AudioPluginInstance& plugin;
        double rate = 48000.0;
        const juce::Array<juce::AudioProcessorParameter*>& knobs; // picked, automatable ones first
        int automatable = 0;
        const std::vector<float>& startValues;                    // recorded before the run
        int knobsWanted = 48;                                     // controls that change the sound, at most
        std::function<bool()> shouldAbort;
        std::function<void (const juce::String&)> status;
        std::function<void (double)> progress;                    // fraction of the whole run
    };

    /** Prepares the plug-in, resets it, warms the tone up and measures the reference level. */
    VhKnobStress (const Setup& setup, VhStressResult& result);

    /** Moves the control at position through four jumps, the jump test, a latency check and its
        ends; true when it changed nothing and did not click. Fills the result's control fields. */
    bool stressKnob (int position);

    /** True when moving the control from where it stands changes the output. */
    bool doesSomethingNow (int position);

    /** Walks noEffect with stressKnob under the current signal; false when aborted. */
    bool retestNoEffect (double from, double to, bool onlyMidRange);

    /** New latency, segment length, post-window and reference level for the current signal. */
    void resettle();

    /** The control's name, with " (not automatable)" past the automatable ones. */
    juce::String labelOf (int position) const;

    /** knobsMoved less the controls still without effect has reached the wanted count. */
    bool enough() const;

    VhStressTone tone;
    bool otherWay = false;
    juce::String pass;           // the later pass's words in its status text
    std::vector<int> noEffect;   // positions of controls that changed nothing so far

private:
    struct JumpTest
    {
        bool valid = false;
        double ms = 0.0;
        double changeDb = -999.0;
        double edgeDb = -999.0;
        double tailDb = -999.0;
    };

    std::vector<float> renderTone (std::int64_t n);
    void renderDiscarded (std::int64_t n);
    int latencyNow();
    int waitForLatency();
    JumpTest measureJumpEdge (juce::AudioProcessorParameter& p, float start, float target);
    std::vector<float> renderWithJump (juce::AudioProcessorParameter& p, float start, float target, bool withJump,
                                       const std::vector<float>& signal, std::int64_t head);
    bool isOwnLaw (double peakDb, double& lowerDb);
    void prepareAndReset();
    void jumpTestFindings (const juce::String& label, const JumpTest& j, bool& clicked, double& edgeDb);

    Setup setup;
    VhStressResult& result;
    std::unique_ptr<VhStressRenderer> renderer;
    int latency = 0;
    std::int64_t warmUp = 0;
    std::int64_t segment = 0;
    std::int64_t preWindow = 0;
    std::int64_t postWindow = 0;
    double reference = 0.0;
    int jumpTests = 0;
    std::set<int> failed;
};
