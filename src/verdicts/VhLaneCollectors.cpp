/*
 * Reduces the results of each lane to at most one verdict per slot. All collectors forward to one
 * template and differ only in the function that turns a result into a verdict. The template goes
 * through the slots in order, judges the results of that slot and appends the worst verdict.
 * Nothing is kept between calls and the output vector is never cleared here, so several lanes can
 * append to the same list.
 */
#include "verdicts/VhLaneCollectors.h"

#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhCpuVerdict.h"
#include "verdicts/VhDecayVerdict.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhOutputVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhSweepVerdicts.h"

#include "signal/VhMaterialResult.h"

#include <optional>

namespace
{
// Slot A and slot B: a verdict list holds at most these two.
constexpr int listedSlots = 2;

// `build` can be anything callable with a Result that returns a verdict: a plain function for most
// lanes, a std::function for the user's audio. It runs once for each result of a listed slot.
template <typename Result, typename Build>
void collectWorstPerSlot (const VhVerdictWindow& window, const std::vector<Result>& results, Build&& build,
                          std::vector<VhSlotVerdict>& verdicts)
{
    for (int slot = 0; slot < listedSlots; ++slot)
    {
        // The bounds test comes first so that isSlotShown is asked only about slots the window
        // has. A slot beyond slotCount() is not skipped: its results, if there are any, are still
        // listed.
        if (slot < window.slotCount() && ! window.isSlotShown (slot))
            continue;

        std::optional<VhVerdict> worst;
        for (const auto& result : results)
        {
            // Results whose slot is neither 0 nor 1 match no pass and give no verdict.
            if (result.slot != slot)
                continue;
            auto verdict = build (result);
            // Replaced only by a worse verdict, so the stored order of the results settles ties.
            if (! worst || isWorseThan (verdict, *worst))
                worst = std::move (verdict);
        }

        // Stays empty when the slot had no results, and then no entry is added.
        if (worst)
            verdicts.push_back ({ slot, std::move (*worst) });
    }
}
} // namespace

void collectDistortionVerdicts (const VhVerdictWindow& window, const std::vector<VhHarmonicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, distortionVerdict, verdicts);
}

void collectThdSweepVerdicts (const VhVerdictWindow& window, const std::vector<VhThdSweepResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, thdSweepLaneVerdict, verdicts);
}

void collectEssSweepVerdicts (const VhVerdictWindow& window, const std::vector<VhImpulseResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, essSweepVerdict, verdicts);
}

void collectImdVerdicts (const VhVerdictWindow& window, const std::vector<VhImdResult>& results,
                         std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, imdVerdict, verdicts);
}

void collectDecayVerdicts (const VhVerdictWindow& window, const std::vector<VhDecayResult>& results,
                           std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, decayVerdict, verdicts);
}

void collectResponseVerdicts (const VhVerdictWindow& window, const std::vector<VhCurveResult>& results,
                              std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, responseVerdict, verdicts);
}

void collectCompressorVerdicts (const VhVerdictWindow& window, const std::vector<VhDynamicsResult>& results,
                                std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, compressorVerdict, verdicts);
}

void collectOutputVerdicts (const VhVerdictWindow& window, const std::vector<VhWaveformResult>& results,
                            std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, outputVerdict, verdicts);
}

void collectCpuVerdicts (const VhVerdictWindow& window, const std::vector<VhPerfResult>& results,
                         std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, cpuVerdict, verdicts);
}

void collectHonestyVerdicts (const VhVerdictWindow& window, const std::vector<VhChecksResult>& results,
                             std::vector<VhSlotVerdict>& verdicts)
{
    collectWorstPerSlot (window, results, honestyVerdict, verdicts);
}

void collectMaterialVerdicts (const VhVerdictWindow& window, const std::vector<VhMaterialResult>& results,
                              const VhMaterialSummary& summary, std::vector<VhSlotVerdict>& verdicts)
{
    // The summary itself serves as `build` and is used only during this call. It must hold a
    // function: calling an empty std::function throws as soon as a listed slot has a result.
    collectWorstPerSlot (window, results, summary, verdicts);
}
