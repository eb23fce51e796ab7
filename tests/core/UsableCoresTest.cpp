#include "core/VhUsableCores.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <sched.h>

// A process pinned to some of the machine's cores (taskset, a container's CPU set) works with
// those: more workers than cores would only take turns.
TEST (UsableCores, FollowTheCpuSetThisThreadMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ (sched_getaffinity (0, sizeof (all), &all), 0);
    EXPECT_EQ (vhUsableCores(), CPU_COUNT (&all));

    std::size_t first = 0;
    while (! CPU_ISSET (first, &all))
        ++first;
    for (const int cores : { 1, 2 })
    {
        cpu_set_t pinned;
        CPU_ZERO (&pinned);
        int taken = 0;
        for (auto cpu = first; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET (cpu, &all))
            {
                CPU_SET (cpu, &pinned);
                ++taken;
            }
        if (CPU_COUNT (&pinned) < cores)
            continue; // a machine with one core
        ASSERT_EQ (sched_setaffinity (0, sizeof (pinned), &pinned), 0);
        EXPECT_EQ (vhUsableCores(), cores);
    }
    ASSERT_EQ (sched_setaffinity (0, sizeof (all), &all), 0);
}
