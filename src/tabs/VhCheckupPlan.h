#pragma once

#include "checkup/VhCheckupStages.h"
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

/** The share of a checkup's progress planned for a stage (the STRESS stage's is re-weighed once the
    stages before it have been timed). */
double checkupStageWeight (VhCheckupStage stage);

/** The stages of a checkup over the loaded slots (a quick one leaves STRESS and SOFTWARE out). */
VhCheckupPlan planCheckup (const std::vector<VhRunSlot>& slots, const std::array<int, 2>& types, bool quick);
