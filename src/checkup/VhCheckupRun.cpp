#include "checkup/VhCheckupRun.h"

#include "core/VhPendingMessages.h"
#include "core/VhSideBySide.h"
#include "core/VhSlotCopy.h"
#include "verdicts/VhSoftwareVerdict.h"


namespace
{
/** One checkup's run: its settings with the plan's levels, the sink and the cancel test. */
struct CheckupRun
{
    const VhCheckupRequest& request;
    VhCheckupParams params;
    VhCheckupSink& sink;
    const std::function<bool()>& cancel;

    std::function<void (const juce::String&)> statusOf (VhCheckupStage stage) const
    {
        return [&sink = sink, stage] (const juce::String& text) { sink.status (stage, text); };
    }
};

bool takesAudioInput (const VhPluginSlot& slot)
{
    const auto* plugin = slot.firstPlugin();
    return plugin != nullptr && plugin->getTotalNumInputChannels() > 0;
}

void measureHarmonics (VhPluginSlot& slot, const CheckupRun& run, VhCheckupResultSet& results)
{
    results.harmonics = VhHarmonicsAnalyzer::run (slot, run.params.harmonics, run.sink.beginStage (VhCheckupStage::distortion), run.cancel);
}

void measureCurve (VhPluginSlot& slot, const CheckupRun& run, VhCheckupResultSet& results)
{
    results.curve = VhCurveAnalyzer::run (slot, run.params.curve, run.sink.beginStage (VhCheckupStage::frequency), run.cancel);
}

void measureStress (VhPluginSlot& slot, const CheckupRun& run, VhCheckupResultSet& results)
{
    results.stress = VhStressAnalyzer::run (slot, run.params.stress, run.sink.beginStage (VhCheckupStage::stress), 0.0f, 1.0f,
                                            run.cancel, run.statusOf (VhCheckupStage::stress));
}

void measureSoftware (VhPluginSlot& slot, const CheckupRun& run, const VhSoftwareAnalyzer::HarnessSettings& harness,
                      VhCheckupResultSet& results)
{
    results.software = VhSoftwareAnalyzer::runIsolated (slot, run.params.software, run.sink.beginStage (VhCheckupStage::software),
                                                        0.0f, 1.0f, run.cancel, run.statusOf (VhCheckupStage::software), harness);
}

/** Whether the software tests found that a second instance of the plug-in leaves the first alone:
    only then may measurements run on two instances at once. */
bool instancesProvedApart (const VhSoftwareResult& software)
{
    constexpr int twoInstancesBit = 2;
    return software.instTested && software.testFailure[twoInstancesBit].isEmpty() && ! twoInstancesFail (software);
}

/** The instances the trust checks and the stress tests run on beside the software tests, which
    read the slot's own. */
struct VhCheckupCopies
{
    static constexpr int count = 2;

    VhPluginSlot& checks;
    VhPluginSlot& stress;
};

/** The trust checks, then the type's follow-up, which reads the response measured before. */
void measureChecks (VhPluginSlot& slot, const CheckupRun& run, VhCheckupResultSet& results)
{
    results.checks = VhChecksAnalyzer::run (slot, run.params.checks, run.sink.beginStage (VhCheckupStage::honesty), run.cancel);
    auto& plan = results.typePlan;
    if (hasTypeFollowUp (plan.type))
        plan.runFollowUps (slot, run.params.curve.sampleRate, results.checks, &results.curve,
                           run.sink.beginStage (VhCheckupStage::followUp), run.cancel);
}

/** The software tests on the slot and, side by side with them, the trust checks with their
    follow-ups and the stress tests, each on a copy of its own. AUTOSAVE, whose renders are paced
    by the clock and mostly wait, runs in a line of its own beside them all: its figures rest on
    the blocks no other program interrupted. False when the trust checks' and stress tests'
    findings cannot stand because the instances did not prove apart. */
bool measureSideBySide (VhPluginSlot& slot, const VhCheckupCopies& copies, const CheckupRun& run,
                        VhCheckupResultSet& results)
{
    auto harness = run.request.harness;
    harness.autosaveAside = true;
    const auto onCopy = [&] (auto measure, VhPluginSlot& copy)
    {
        return [&, measure, instance = &copy] { measure (*instance, run, results); };
    };
    // All three at once: the software tests' thread only waits for their children.
    constexpr int jobCount = 3;
    vhRunSideBySide ({ [&] { measureSoftware (slot, run, harness, results); },
                       onCopy (measureStress, copies.stress),
                       onCopy (measureChecks, copies.checks) },
                     jobCount);
    return instancesProvedApart (results.software);
}

/** Loads the second instances the measurements run on side by side into results; false when one
    does not load. */
bool loadCopies (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, VhCheckupResultSet& results)
{
    auto& copies = results.secondInstances;
    juce::String copyError;
    for (int i = 0; i < VhCheckupCopies::count; ++i)
    {
        copies.push_back (std::make_unique<VhPluginSlot> (formats, slot.index));
        if (! vhLoadSlotCopy (slot, *copies.back(), copyError))
            return false;
    }
    return true;
}
} // namespace

VhCheckupResultSet runCheckup (VhPluginSlot& slot, const VhCheckupRequest& request, VhCheckupSink& sink,
                               const std::function<bool()>& cancel)
{
    VhCheckupResultSet results;
    CheckupRun run { request, request.params, sink, cancel };
    auto& plan = results.typePlan;
    plan.type = request.type;
    if (takesAudioInput (slot))
    {
        if (hasTypePreMeasurement (plan.type))
            plan.measureForType (slot, run.params.harmonics.sampleRate, sink.beginStage (VhCheckupStage::typeMeasurement), cancel);
        plan.applyLevels (&run.params.harmonics, run.params.checks);
        sink.planned (plan);
        results.toneTests = plan.type != VhPluginType::PitchCorrection;
    }

    if (! results.toneTests)
    {
        if (! request.quick)
            measureSoftware (slot, run, request.harness, results);
        return results;
    }

    // The blocks of these two are timed: nothing else runs meanwhile.
    measureHarmonics (slot, run, results);
    measureCurve (slot, run, results);
    if (request.sideBySide && request.formats != nullptr && ! request.quick && loadCopies (slot, *request.formats, results))
    {
        vhDeliverPendingMessages();
        auto& copies = results.secondInstances;
        if (measureSideBySide (slot, { *copies[0], *copies[1] }, run, results) || (cancel && cancel()))
            return results;
        measureChecks (slot, run, results);
        measureStress (slot, run, results);
        return results;
    }

    measureChecks (slot, run, results);
    if (! request.quick)
    {
        measureStress (slot, run, results);
        measureSoftware (slot, run, request.harness, results);
    }
    return results;
}
