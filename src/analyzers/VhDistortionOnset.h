#pragma once

#include "core/VhNotMeasured.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhThdSweepResult.h"

#include <atomic>
#include <functional>

class VhPluginSlot;

/** Where a clipper or saturator starts to distort and where it clips, from a THD sweep against
    level. Levels are input levels in dBFS; vhNotMeasured means not measured. */
struct VhDistortionOnset
{
    bool measured = false;             // the sweep ran without error
    bool clipFound = false;            // distortion reached -30 dB somewhere in the sweep
    double onsetDbfs = vhNotMeasured;  // first level with distortion at or above -60 dB
    double clipDbfs = vhNotMeasured;   // first level with distortion at or above -30 dB
    double clipDistortionDb = vhNotMeasured;
    juce::String error;
};

/** Sweeps a 1 kHz tone from -30 to +24 dBFS in 3 dB steps through the slot and finds the onset
    and clip levels. Progress and cancel go to the sweep unchanged. */
VhDistortionOnset measureDistortionOnset (VhPluginSlot& slot, double sampleRate, std::atomic<float>* progress,
                                          const std::function<bool()>& cancel);

/** The onset and clip levels of a finished level sweep (THD+N per point). */
VhDistortionOnset distortionOnsetFromSweep (const VhThdSweepResult& sweep);


/** "from -6.0 dBFS in", or "already at -30.0 dBFS in (the quietest level tried)". */
juce::String describeOnsetLevel (const VhDistortionOnset& onset);
