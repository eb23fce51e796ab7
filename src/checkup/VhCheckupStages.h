#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

struct VhTypePlan;

/** The stages of one slot's checkup, in the order they run one after another. */
enum class VhCheckupStage
{
    typeMeasurement, // the type's measurement before the others (clip point, compressor curve, reverb tail)
    distortion,
    frequency,
    honesty,
    followUp, // the type's check after the trust checks (Mix, linear phase)
    stress,
    software
};

/** Types with a measurement before the standard ones (clip point, compressor curve, reverb tail). */
bool hasTypePreMeasurement (int type);
/** Types with a follow-up check after the standard ones (Mix, linear phase, did it do anything). */
bool hasTypeFollowUp (int type);
/** The stage text of a type's pre-measurement: "CLIP POINT", "COMPRESSION" or "REVERB TAIL". */
juce::String preMeasurementStageText (int type);
/** The stage text of a type's follow-up: "LINEAR PHASE" for an EQ, else "MIX". */
juce::String followUpStageText (int type);
/** What a stage is called while it runs: the tab it fills, or the type's own words. */
juce::String checkupStageText (VhCheckupStage stage, int type);

/** Where a checkup tells how far it is. With one worker the calls come in stage order from the
    thread that runs the checkup; measured side by side, from the threads of the measurements, at
    once. */
class VhCheckupSink
{
public:
    virtual ~VhCheckupSink() = default;
    /** A stage begins; returns where its progress (0 to 1) goes, or null. */
    virtual std::atomic<float>* beginStage (VhCheckupStage) { return nullptr; }
    /** A running stage's detail: the stress or software test at work. */
    virtual void status (VhCheckupStage, const juce::String&) {}
    /** The type plan has measured what it needs and set the levels the tone tests play at;
        called before they start, for a plug-in with audio input. */
    virtual void planned (const VhTypePlan&) {}
};
