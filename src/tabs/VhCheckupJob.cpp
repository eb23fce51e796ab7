#include "tabs/VhCheckupJob.h"

#include "checkup/VhCheckupRun.h"
#include "core/VhMeasurementEngine.h"
#include "tabs/VhCheckupPlan.h"
#include "tabs/VhRunJobs.h"

namespace
{
/** A slot's checkup stages on the measurement engine: each stage's weight, the slot's name as the
    detail, and the STRESS stage weighed by how long the stages before it took. */
class EngineCheckupSink final : public VhCheckupSink
{
public:
    EngineCheckupSink (const VhRunContext& r, const VhRunSlot& s, int t, double& remaining)
        : run (r), slot (s), type (t), plannedRemaining (remaining)
    {
    }

    std::atomic<float>* beginStage (VhCheckupStage stage) override
    {
        auto& e = *run.engine;
        const double planned = checkupStageWeight (stage);
        plannedRemaining -= planned;
        double weight = planned;
        if (stage == VhCheckupStage::distortion)
            startedMs = juce::Time::getMillisecondCounterHiRes();
        if (stage == VhCheckupStage::stress)
        {
            // The stress tests take about as long as twice the stages before them took (at 1.5 x
            // their planned share); the totals are re-weighed so that the shown progress keeps
            // its place.
            const double est = juce::jlimit (0.2, 40.0, (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0 / 1.5);
            weight = 2.0 * est;
            e.reweighRemaining (weight + plannedRemaining);
        }
        e.beginStage (weight, checkupStageText (stage, type), slot.displayName);
        return e.stageProgressOutput();
    }

    void status (VhCheckupStage stage, const juce::String& text) override
    {
        (stage == VhCheckupStage::stress ? stressStatus (run, slot) : softwareStatus (run, slot)) (text);
    }

private:
    const VhRunContext& run;
    const VhRunSlot& slot;
    const int type;
    double& plannedRemaining;
    double startedMs = 0.0;
};
} // namespace

void runCheckupJob (const VhRunContext& run, const VhCheckupCaptures& c, VhJobRecords& records)
{
    auto& e = *run.engine;
    const auto cancel = run.cancelTest();
    const auto plan = planCheckup (run.slots, c.types, c.quick);
    e.planStages (plan.stages, plan.weight);
    double plannedRemaining = e.plannedWeight();

    for (size_t i = 0; i < run.slots.size(); ++i)
    {
        const auto& s = run.slots[i];
        if (! s.loaded || run.cancelled())
            continue;

        VhCheckupRequest request;
        request.params = c.params;
        request.type = checkupSlotType (s, (int) i, c.types);
        request.quick = c.quick;
        EngineCheckupSink sink (run, s, request.type, plannedRemaining);
        auto measured = runCheckup (*s.slot, request, sink, cancel);

        if (measured.toneTests)
        {
            records.harmonics.push_back (std::move (measured.harmonics));
            records.curves.push_back (std::move (measured.curve));
            records.checks.push_back (std::move (measured.checks));
            if (! c.quick)
                records.stress.push_back (std::move (measured.stress));
        }
        if (i < 2)
            records.typePlans[i] = measured.typePlan;
        if (! c.quick)
            records.software.push_back (std::move (measured.software));
    }
}
