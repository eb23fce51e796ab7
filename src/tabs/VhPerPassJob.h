#pragma once

#include "core/VhMeasurementEngine.h"
#include "tabs/VhJobRecords.h"
#include "tabs/VhRunJobs.h"

/** A job of the usual shape: every slot that takes audio, once per pass, the record of the pass
    appended to the job's list of its kind. */
template <typename Params, typename Result, typename Analyze>
std::function<void (VhJobRecords&)> perPassJob (const VhRunContext& run, Params params, int channel,
                                                std::vector<Result> VhJobRecords::*list, Analyze analyze)
{
    return [run, params, channel, list, analyze] (VhJobRecords& records) {
        runSlotPasses (run, channel, [&] (VhPluginSlot& slot, int pass) {
            auto p = params;
            p.channelMode = pass;
            (records.*list).push_back (analyze (slot, p, run.engine->stageProgressOutput(), run.cancelTest()));
        });
    };
}
