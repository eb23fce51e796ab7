/*
 * Runs the whole comparison of two plug-ins in one job. Each loaded slot goes through three
 * analyzers in turn, then the pair is nulled against each other, and every result is appended to
 * the list of its kind in the job's records.
 */
#include "tabs/VhShootoutJob.h"

#include "core/VhMeasurementEngine.h"
#include "tabs/VhRunJobs.h"

void runShootoutJob (const VhRunContext& run, const VhShootoutCaptures& c, VhJobRecords& records)
{
    auto& e = *run.engine;
    const auto cancel = run.cancelTest();
    // Three stages for each of two slots and one null test make 7; their weights are 2 * (0.3 +
    // 0.6 + 0.6) + 1.0 = 4.0.
    e.planStages (7, 4.0);

    for (size_t i = 0; i < 2 && i < run.slots.size(); ++i)
    {
        const auto& s = run.slots[i];
        if (! s.loaded || run.cancelled())
            continue;
        auto& slot = *s.slot;
        e.beginStage (0.3, c.stageTexts[0], s.displayName);
        records.harmonics.push_back (VhHarmonicsAnalyzer::run (slot, c.tone, e.stageProgressOutput(), cancel));
        e.beginStage (0.6, c.stageTexts[1], s.displayName);
        records.curves.push_back (VhCurveAnalyzer::run (slot, c.curve, e.stageProgressOutput(), cancel));
        e.beginStage (0.6, c.stageTexts[2], s.displayName);
        records.checks.push_back (VhChecksAnalyzer::run (slot, c.checks, e.stageProgressOutput(), cancel));
    }

    // The null test needs both slots, and a cancelled job leaves no null record.
    if (run.cancelled() || run.slots.size() < 2)
        return;
    e.beginStage (1.0, c.stageTexts[3], "both plugins, against each other");
    records.nulls.push_back (VhNullAnalyzer::run (*run.slots[0].slot, *run.slots[1].slot, c.null,
                                                       e.stageProgressOutput(), cancel));
}
