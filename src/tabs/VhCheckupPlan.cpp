/*
 * Works out a checkup's stage count and summed weight before it starts, from each loaded slot's
 * type and inputs. The job's progress sink subtracts the same stage weights as stages begin, so
 * stages planned here must match those run.
 */
#include "tabs/VhCheckupPlan.h"

#include "core/VhPluginType.h"

int checkupSlotType (const VhRunSlot& slot, int index, const std::array<int, 2>& types)
{
    // The range test must come before the array access below: types has entries for slots 0 and 1
    // only.
    if (index < 0 || index > 1 || ! slot.takesAudio)
        return VhPluginType::General;
    return types[(size_t) index];
}

double checkupStageWeight (VhCheckupStage stage)
{
    switch (stage)
    {
        case VhCheckupStage::typeMeasurement: return 1.0;
        case VhCheckupStage::distortion: return 0.3;
        case VhCheckupStage::frequency:
        case VhCheckupStage::honesty:
        case VhCheckupStage::followUp: return 0.6;
        case VhCheckupStage::stress: return 2.0;
        case VhCheckupStage::software: return 10.0;
    }
    return 0.0;
}

VhCheckupPlan planCheckup (const std::vector<VhRunSlot>& slots, const std::array<int, 2>& types, bool quick)
{
    VhCheckupPlan plan;
    const auto add = [&plan] (VhCheckupStage stage)
    {
        plan.stages += 1;
        plan.weight += checkupStageWeight (stage);
    };
    // A full run adds 5 stages weighing 13.5 for an audio slot (10 + 0.3 + 0.6 + 0.6 + 2), before
    // type-specific ones; a quick run adds 3 weighing 1.5.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& slot = slots[i];
        if (! slot.loaded)
            continue;
        const int type = checkupSlotType (slot, (int) i, types);
        if (! quick)
            add (VhCheckupStage::software);
        // Without audio input a slot gets SOFTWARE alone, or nothing in a quick run.
        if (! slot.takesAudio)
            continue;
        if (type != VhPluginType::PitchCorrection)
        {
            for (const auto stage : { VhCheckupStage::distortion, VhCheckupStage::frequency, VhCheckupStage::honesty })
                add (stage);
            if (! quick)
                add (VhCheckupStage::stress);
        }
        if (hasTypePreMeasurement (type))
            add (VhCheckupStage::typeMeasurement);
        if (hasTypeFollowUp (type))
            add (VhCheckupStage::followUp);
    }
    return plan;
}
