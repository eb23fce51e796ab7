#include "verdicts/VhLaneCollectors.h"

#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhCpuVerdict.h"
#include "verdicts/VhDecayVerdict.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhOutputVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhSweepVerdicts.h"

#include <optional>

namespace
{
// Slot A and slot B: a verdict list holds at most these two.
constexpr int listedSlots = 2;

template <typename Result>
void collectWorstPerSlot (const VhShownSlots& slots, const std::vector<Result>& results,
                          VhVerdict (*build) (const Result&), std::vector<VhSlotVerdict>& verdicts)
{
    for (int slot = 0; slot < listedSlots; ++slot)
    {
        if (slot < slots.slotCount() && ! slots.isSlotShown (slot))
            continue;

        std::optional<VhVerdict> worst;
        for (const auto& result : results)
        {
            if (result.slot != slot)
                continue;
            auto verdict = build (result);
            if (! worst || isWorseThan (verdict, *worst))
                worst = std::move (verdict);
        }

        if (worst)
            verdicts.push_back ({ slot, std::move (*worst) });
    }
}
} // namespace

void collectDistortionVerdicts (const VhShownSlots& slots, const std::vector<VhHarmonicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, distortionVerdict, verdicts);
}

void collectThdSweepVerdicts (const VhShownSlots& slots, const std::vector<VhThdSweepResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, thdSweepLaneVerdict, verdicts);
}

void collectEssSweepVerdicts (const VhShownSlots& slots, const std::vector<VhImpulseResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, essSweepVerdict, verdicts);
}

void collectImdVerdicts (const VhShownSlots& slots, const std::vector<VhImdResult>& results,
                         std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, imdVerdict, verdicts);
}

void collectDecayVerdicts (const VhShownSlots& slots, const std::vector<VhDecayResult>& results,
                           std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, decayVerdict, verdicts);
}

void collectResponseVerdicts (const VhShownSlots& slots, const std::vector<VhCurveResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, responseVerdict, verdicts);
}

void collectCompressorVerdicts (const VhShownSlots& slots, const std::vector<VhDynamicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, compressorVerdict, verdicts);
}

void collectOutputVerdicts (const VhShownSlots& slots, const std::vector<VhWaveformResult>& results,
                            std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, outputVerdict, verdicts);
}

void collectCpuVerdicts (const VhShownSlots& slots, const std::vector<VhPerfResult>& results,
                         std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, cpuVerdict, verdicts);
}

void collectHonestyVerdicts (const VhShownSlots& slots, const std::vector<VhChecksResult>& results,
                             std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (slots, results, honestyVerdict, verdicts);
}
