// "--bench-curve" on our test reverb at 44.1, 48, 96 and 384 kHz, run as the user runs it, a fresh
// process each: the CPU seconds the kernel accounts to the process and its peak memory. The
// reverb's response is 83 ms of noise at every rate and the measurement plays a fixed number of
// seconds, so the cost should follow the rate. Each row shows its CPU time against the 48 kHz
// run's scaled by the rate. Goal: at most 2 for every row (a plug-in whose cost per sample grew
// with the rate made the 384 kHz run take many minutes).
#include "ChildRun.h"

#include <cstdio>
#include <string>

int main()
{
    const std::string reverb = std::string (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestReverb.vst3";
    const double rates[] = { 48000.0, 44100.0, 96000.0, 384000.0 };
    std::printf ("%8s %9s %9s %16s\n", "rate", "CPU s", "peak MB", "vs 48 kHz x rate");
    double cpuAt48k = -1.0;
    for (const double rate : rates)
    {
        const auto cost = runChild (KELDARA_APP_PATH, { "--bench-curve", reverb, "--sr", std::to_string ((int) rate) });
        if (! cost.ran)
        {
            std::printf ("%8.0f  did not end with exit code 0\n", rate);
            continue;
        }
        if (rate == 48000.0)
            cpuAt48k = cost.cpuSeconds;
        if (cpuAt48k <= 0.0)
        {
            std::printf ("%8.0f %9.2f %9.1f\n", rate, cost.cpuSeconds, cost.peakMb);
            continue;
        }
        const double ratio = cost.cpuSeconds / (cpuAt48k * rate / 48000.0);
        std::printf ("%8.0f %9.2f %9.1f %16.2f%s\n", rate, cost.cpuSeconds, cost.peakMb, ratio, ratio <= 2.0 ? "" : "  MISSED");
    }
    return 0;
}
