/*
 * Adds up the stages and weights of a checkup before it runs, slot by slot. Each slot's type
 * decides which extra stages count, and slots that are not loaded add nothing.
 */
#include "mainwindow/VhCheckupPlan.h"

#include "core/VhPluginType.h"

int checkupSlotType (const VhRunSlot& slot, int index, const std::array<int, 2>& types)
{
    // Also guards the array read below, which has entries for index 0 and 1 alone.
    if (index < 0 || index > 1 || ! slot.takesAudio)
        return VhPluginType::General;
    return types[(size_t) index];
}

VhCheckupPlan planCheckup (const std::vector<VhRunSlot>& slots, const std::array<int, 2>& types, bool quick)
{
    VhCheckupPlan plan;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& slot = slots[i];
        if (! slot.loaded)
            continue;
        const int type = checkupSlotType (slot, (int) i, types);
        // Counted before the audio check, so a loaded slot that takes no audio still adds this
        // stage to a full checkup.
        if (! quick)
        {
            plan.stages += 1;
            plan.weight += 10.0; // SOFTWARE
        }
        if (! slot.takesAudio)
            continue;
        if (type != VhPluginType::PitchCorrection)
        {
            // DISTORTION 0.3, FREQUENCY 0.6, HONESTY 0.6, and in a full checkup STRESS 2.0.
            plan.stages += quick ? 3 : 4;
            // 0.3 + 0.6 + 0.6 gives 1.5, and STRESS brings it to 3.5. With SOFTWARE, a full slot
            // thus weighs 13.5 in 5 stages before any extras of its type.
            plan.weight += quick ? 1.5 : 3.5;
        }
        if (hasTypePreMeasurement (type))
        {
            plan.stages += 1;
            plan.weight += 1.0;
        }
        if (hasTypeFollowUp (type))
        {
            plan.stages += 1;
            plan.weight += 0.6;
        }
    }
    return plan;
}
