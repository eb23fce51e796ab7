#include "bench/VhCheckupMeasurement.h"

#include "bench/VhBenchFrame.h"
#include "core/VhSideBySide.h"
#include "core/VhSlotCopy.h"
#include "core/VhUsableCores.h"
#include "verdicts/VhSoftwareVerdict.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace
{
void measureHarmonics (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                       VhCheckupResultSet& results)
{
    results.harmonics = VhHarmonicsAnalyzer::run (slot, what.params.harmonics, nullptr, cancel);
}

/** The response, then the trust checks and the follow-ups, which read it, on the same instance. */
void measureCurveAndChecks (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                            VhCheckupResultSet& results)
{
    results.curve = VhCurveAnalyzer::run (slot, what.params.curve, nullptr, cancel);
    results.checks = VhChecksAnalyzer::run (slot, what.params.checks, nullptr, cancel);
    if (what.followUps)
        what.followUps (slot, results.checks, results.curve);
}

void measureStress (VhPluginSlot& slot, const VhCheckupMeasurements& what, const std::function<bool()>& cancel,
                    VhCheckupResultSet& results)
{
    results.stress = VhStressAnalyzer::run (slot, what.params.stress, nullptr, 0.0f, 1.0f, cancel, {});
}

/** Distortion, response, trust checks and follow-ups, and stress, one after another on the slot. */
void measureToneTestsOneByOne (VhPluginSlot& slot, const VhCheckupMeasurements& what,
                               const std::function<bool()>& cancel, VhCheckupResultSet& results)
{
    measureHarmonics (slot, what, cancel, results);
    measureCurveAndChecks (slot, what, cancel, results);
    measureStress (slot, what, cancel, results);
}

/** Whether the software tests found that a second instance of the plug-in leaves the first alone:
    only then may measurements run on two instances at once. */
bool instancesProvedApart (const VhSoftwareResult& software)
{
    constexpr int twoInstancesBit = 2;
    return software.instTested && software.testFailure[twoInstancesBit].isEmpty() && ! twoInstancesFail (software);
}

/** The instances the tone tests run on beside the software tests, which read the slot's own. */
struct VhCheckupCopies
{
    static constexpr int count = 3;

    VhPluginSlot& harmonics;
    VhPluginSlot& curveAndChecks;
    VhPluginSlot& stress;
};

/** Whether this process has a core left over for AUTOSAVE's paced render beside the jobs that
    run at once: the workers, or the jobs when there are fewer, the software tests' untimed child
    counting as one. */
bool coreSpareForAutosave (int workers, int jobs)
{
    return vhUsableCores() > std::min (workers, jobs);
}

/** The software tests on the slot and, side by side with them from the start, the distortion test,
    the response with the trust checks and follow-ups, and the stress tests, each on a copy of its
    own. Each of these holds the timing gate shared, and so do the software tests. AUTOSAVE runs
    beside them all when a core is spare for it, else it holds the gate alone once the others have
    ended. False when the tone tests' figures cannot stand because the instances did not prove
    apart. */
bool measureSideBySide (VhPluginSlot& slot, const VhCheckupCopies& copies, const VhCheckupMeasurements& what,
                        const std::function<bool()>& cancel, VhCheckupResultSet& results)
{
    constexpr int jobCount = 1 + VhCheckupCopies::count;
    VhTimingGate gate;
    auto harness = what.harness;
    harness.timingGate = &gate;
    harness.autosaveBeside = coreSpareForAutosave (what.workers, jobCount);
    harness.autosaveLoadsBesideProbe = true;
    const auto untimed = [&] (auto measure, VhPluginSlot& copy)
    {
        return [&, measure, instance = &copy]
        {
            const std::shared_lock held (gate);
            measure (*instance, what, cancel, results);
        };
    };
    // The longest first, so that with fewer workers than jobs the short ones fill in behind them.
    vhRunSideBySide ({ [&] { results.software = VhSoftwareAnalyzer::runIsolated (slot, what.software, nullptr, 0.0f, 1.0f, cancel, {}, harness); },
                       untimed (measureStress, copies.stress),
                       untimed (measureCurveAndChecks, copies.curveAndChecks),
                       untimed (measureHarmonics, copies.harmonics) },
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

    if (what.workers > 1)
    {
        auto& copies = results.secondInstances;
        juce::String copyError;
        bool copied = true;
        for (int i = 0; i < VhCheckupCopies::count && copied; ++i)
        {
            copies.push_back (std::make_unique<VhPluginSlot> (formats, slot.index));
            copied = vhLoadSlotCopy (slot, *copies.back(), copyError);
        }
        if (copied)
        {
            deliverPendingMessages();
            if (measureSideBySide (slot, { *copies[0], *copies[1], *copies[2] }, what, cancel, results) || (cancel && cancel()))
                return results;
            measureToneTestsOneByOne (slot, what, cancel, results);
            return results;
        }
    }

    measureToneTestsOneByOne (slot, what, cancel, results);
    measureSoftware();
    return results;
}
