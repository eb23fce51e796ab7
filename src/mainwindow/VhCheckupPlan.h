#pragma once

#include "tabs/VhRunSlot.h"

#include <array>
#include <vector>

/** What a checkup announces before its first stage: how many stages it will run and their summed
    weight (the STRESS stages are re-weighed once their slot's first stages have been timed). */
struct VhCheckupPlan
{
    int stages = 0;
    double weight = 0.0;
};

/** The type a checkup measures a slot as: its chosen type for A and B when its first plug-in takes
    audio, else General. types holds the chosen types of A and B. */
int checkupSlotType (const VhRunSlot& slot, int index, const std::array<int, 2>& types);

/** Types with a measurement before the standard ones (clip point, compressor curve, reverb tail). */
bool hasTypePreMeasurement (int type);
/** Types with a follow-up check after the standard ones (Mix, linear phase, did it do anything). */
bool hasTypeFollowUp (int type);
/** The stage text of a type's pre-measurement: "CLIP POINT", "COMPRESSION" or "REVERB TAIL". */
juce::String preMeasurementStageText (int type);
/** The stage text of a type's follow-up: "LINEAR PHASE" for an EQ, else "MIX". */
juce::String followUpStageText (int type);

/** The stages of a checkup over the loaded slots (a quick one leaves STRESS and SOFTWARE out). */
VhCheckupPlan planCheckup (const std::vector<VhRunSlot>& slots, const std::array<int, 2>& types, bool quick);
