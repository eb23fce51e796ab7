#include "bench/VhCheckupMeasurement.h"

#include "bench/VhBenchFrame.h"
#include "core/VhSideBySide.h"
#include "core/VhSlotCopy.h"
#include "verdicts/VhSoftwareVerdict.h"

#include <mutex>
#include <shared_mutex>

namespace
{
void measureTrustChecks (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                         VhCheckupResultSet& results)
{
    results.checks = VhChecksAnalyzer::run (slot, what.params.checks, nullptr, cancel);
    if (what.followUps)
        what.followUps (slot, results.checks, results.curve);
}

void measureStress (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                    VhCheckupResultSet& results)
{
    results.stress = VhStressAnalyzer::run (slot, what.params.stress, nullptr, 0.0f, 1.0f, cancel, {});
}

/** The checks, follow-ups and stress tests, one after another on the slot. */
void measureChecksAndStress (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                             VhCheckupResultSet& results)
{
    measureTrustChecks (slot, what, cancel, results);
    measureStress (slot, what, cancel, results);
}

/** Whether the software tests found that a second instance of the plug-in leaves the first alone:
    only then may measurements run on two instances at once. */
bool instancesProvedApart (const VhSoftwareResult& software)
{
    constexpr int twoInstancesBit = 2;
    return software.instTested && software.testFailure[twoInstancesBit].isEmpty() && ! twoInstancesFail (software);
}

/** The checks and follow-ups on one copy, the stress tests on the other and the software tests
    (which read the slot's own plug-in) side by side; false when their figures cannot stand because
    the instances did not prove apart. */
bool measureRestSideBySide (VhPluginSlot& slot, VhPluginSlot& checksCopy, VhPluginSlot& stressCopy,
                            const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                            VhCheckupResultSet& results)
{
    VhTimingGate gate;
    auto harness = what.harness;
    harness.timingGate = &gate;
    vhRunSideBySide ({ [&]
                       {
                           const std::shared_lock untimed (gate);
                           measureStress (stressCopy, what, cancel, results);
                       },
                       [&] { results.software = VhSoftwareAnalyzer::runIsolated (slot, what.software, nullptr, 0.0f, 1.0f, cancel, {}, harness); },
                       [&]
                       {
                           const std::shared_lock untimed (gate);
                           measureTrustChecks (checksCopy, what, cancel, results);
                       } },
                     what.workers);
    return instancesProvedApart (results.software);
}
} // namespace

VhCheckupResultSet measureCheckup (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats,
                                   const VhCheckupMeasurements& what, const std::function<bool()>& cancel)
{
    VhCheckupResultSet results;
    const auto measureSoftware = [&] { results.software = VhSoftwareAnalyzer::runIsolated (slot, what.software, nullptr, 0.0f, 1.0f, cancel, {}, what.harness); };
    if (! what.toneTests)
    {
        measureSoftware();
        return results;
    }

    results.harmonics = VhHarmonicsAnalyzer::run (slot, what.params.harmonics, nullptr, cancel);
    results.curve = VhCurveAnalyzer::run (slot, what.params.curve, nullptr, cancel);

    if (what.workers > 1)
    {
        auto checksCopy = std::make_unique<VhPluginSlot> (formats, slot.index);
        auto stressCopy = std::make_unique<VhPluginSlot> (formats, slot.index);
        juce::String copyError;
        const bool copied = vhLoadSlotCopy (slot, *checksCopy, copyError) && vhLoadSlotCopy (slot, *stressCopy, copyError);
        auto& copies = results.secondInstances;
        copies.push_back (std::move (checksCopy));
        copies.push_back (std::move (stressCopy));
        if (copied)
        {
            deliverPendingMessages();
            if (measureRestSideBySide (slot, *copies[0], *copies[1], what, cancel, results) || (cancel && cancel()))
                return results;
            measureChecksAndStress (slot, what, cancel, results);
            return results;
        }
    }

    measureChecksAndStress (slot, what, cancel, results);
    measureSoftware();
    return results;
}
