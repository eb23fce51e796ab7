/*
 * Grades cost from the silence ratio first, then from the average load, and finally lets a single
 * slow buffer lower the result. A ratio above 4 decides the headline alone, so the load is not
 * mentioned then.
 */
#include "verdicts/VhCpuVerdict.h"

#include "verdicts/VhVerdictText.h"

VhVerdict cpuVerdict (const VhPerfResult& result)
{
    if (! resultOk (result))
        return failedVerdict ("Measurement failed", result.error);

    VhVerdict v;
    if (result.silenceRatio > 4.0)
    {
        v.grade = vhgrade::bad;
        v.headline = "CPU explodes when the audio stops (denormal bug)";
        v.detail = decimalsText (result.silenceRatio, 1) + "x cost on silence";
    }
    else
    {
        const double load = result.percentOfRealtimeAt512;
        const auto p = decimalsText (load, load < 10.0 ? 2 : 1) + " % of one core";
        v.grade = load < 10.0 ? vhgrade::good : load < 40.0 ? vhgrade::ok : vhgrade::warn;
        if (load < 1.0)
            v.headline = "Costs almost nothing: " + p;
        else if (load < 10.0)
            v.headline = "Light on the CPU: " + p;
        else if (load < 40.0)
            v.headline = "Moderate cost: " + p + " at 512 samples";
        else
            v.headline = "Heavy: " + p + " - a few of these fill a core";
    }

    // 80 % of the time one 512-sample buffer lasts: at 48000 Hz that is 10.67 ms, so the limit is
    // 8.53 ms.
    const double budgetMs = 512.0 / result.sampleRate * 1000.0 * 0.8;
    if (result.slowestBlockMsAt512 > budgetMs)
    {
        // Leaves a bad grade from the silence test as it is instead of softening it to warn.
        if (v.grade != vhgrade::warn && v.grade != vhgrade::bad)
            v.grade = vhgrade::warn;
        appendDetail (v.detail, "spikes up to " + decimalsText (result.slowestBlockMsAt512, 2)
                                    + " ms per buffer can crackle");
    }
    return v;
}
