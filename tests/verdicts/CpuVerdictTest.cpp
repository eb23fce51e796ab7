/*
 * Checks how a measured CPU load turns into a grade, a headline and a detail text. Each table row
 * is copied into a fresh result, run through cpuVerdict and compared, so no row can affect the
 * next. A failed measurement is checked after the table, because the rows have no column for an
 * error text.
 */
#include <gtest/gtest.h>

#include "verdicts/VhCpuVerdict.h"

TEST (CpuVerdict, Branches)
{
    struct Case
    {
        const char* what;
        double load, silenceRatio, worstMs, sampleRate;
        int grade;
        const char* headline;
        const char* detail;
    };
    // The spike budget is 80 % of the time 512 samples last: 10.67 ms at 48 kHz gives 8.53 ms,
    // 5.33 ms at 96 kHz gives 4.27 ms. So 4.3 ms warns at 96 kHz, while 8.5 ms passes at 48 kHz. A
    // spike lifts grade 1 to 3 but leaves the headline alone.
    const Case cases[] = {
        { "rows follow the unrounded load", 0.999, 1.0, 0.1, 48000.0, 1, "Costs almost nothing: 1.00 % of one core", "" },
        { "light", 3.25, 1.0, 0.1, 48000.0, 1, "Light on the CPU: 3.25 % of one core", "" },
        { "10 % is moderate and prints one decimal", 10.0, 1.0, 0.1, 48000.0, 2,
          "Moderate cost: 10.0 % of one core at 512 samples", "" },
        { "heavy", 40.0, 1.0, 0.1, 48000.0, 3, "Heavy: 40.0 % of one core - a few of these fill a core", "" },
        { "a ratio of exactly 4 is no denormal trouble", 0.5, 4.0, 0.1, 48000.0, 1,
          "Costs almost nothing: 0.50 % of one core", "" },
        { "denormal trouble", 0.5, 4.1, 0.1, 48000.0, 4,
          "CPU explodes when the audio stops (denormal bug)", "4.1x cost on silence" },
        { "a spike turns a light plug-in into a warning", 2.0, 1.0, 9.0, 48000.0, 3,
          "Light on the CPU: 2.00 % of one core", "spikes up to 9.00 ms per buffer can crackle" },
        { "a denormal verdict stays bad and gets the spike remark", 2.0, 10.0, 9.0, 48000.0, 4,
          "CPU explodes when the audio stops (denormal bug)",
          "10.0x cost on silence; spikes up to 9.00 ms per buffer can crackle" },
        { "8.5 ms stays inside the 8.53 ms budget at 48 kHz", 2.0, 1.0, 8.5, 48000.0, 1,
          "Light on the CPU: 2.00 % of one core", "" },
        { "the budget halves at 96 kHz", 2.0, 1.0, 4.3, 96000.0, 3,
          "Light on the CPU: 2.00 % of one core", "spikes up to 4.30 ms per buffer can crackle" },
        { "inside the 96 kHz budget", 2.0, 1.0, 4.2, 96000.0, 1, "Light on the CPU: 2.00 % of one core", "" },
    };

    for (const auto& c : cases)
    {
        VhPerfResult r;
        r.percentOfRealtimeAt512 = c.load;
        r.silenceRatio = c.silenceRatio;
        r.slowestBlockMsAt512 = c.worstMs;
        r.sampleRate = c.sampleRate;
        const auto v = cpuVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
    }

    // Only the error is set here: it decides the verdict by itself and its text becomes the detail
    // unchanged.
    VhPerfResult failed;
    failed.error = "nothing measured";
    const auto v = cpuVerdict (failed);
    EXPECT_EQ (v.grade, 3);
    EXPECT_EQ (v.headline, "Measurement failed");
    EXPECT_EQ (v.detail, "nothing measured");
}
