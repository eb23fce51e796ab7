#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

/** Console output as usual, and the time per iteration of every benchmark kept by its name (in
    seconds; the fastest repetition when it is repeated, the least disturbed by other work on
    the machine, and the median one), so that a benchmark can print ratios between its runs at
    the end. */
class BenchTimes : public benchmark::ConsoleReporter
{
public:
    struct Seconds
    {
        double real = -1.0; // wall time
        double cpu = -1.0;  // processor time of the process
    };

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier (run.time_unit);
            auto& kept = times[run.benchmark_name()];
            kept.real = fastest (kept.real, run.GetAdjustedRealTime() / unit);
            kept.cpu = fastest (kept.cpu, run.GetAdjustedCPUTime() / unit);
            cpuTimes[run.benchmark_name()].push_back (run.GetAdjustedCPUTime() / unit);
        }
    }

    /** The times of a benchmark; negative when it did not run. */
    Seconds timeOf (const std::string& name) const
    {
        const auto found = times.find (name);
        return found == times.end() ? Seconds {} : found->second;
    }

    /** The median processor time of a benchmark's repetitions (the upper one of an even count);
        negative when it did not run. */
    double medianCpuOf (const std::string& name) const
    {
        const auto found = cpuTimes.find (name);
        if (found == cpuTimes.end() || found->second.empty())
            return -1.0;
        auto sorted = found->second;
        std::sort (sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    static double fastest (double kept, double seconds) { return kept < 0.0 ? seconds : std::min (kept, seconds); }

    std::map<std::string, Seconds> times;
    std::map<std::string, std::vector<double>> cpuTimes;
};
