/*
 * Asks getrusage for the calling thread alone, leaving out the process's other threads.
 */
#include "signal/VhSchedulerSwitches.h"

#include <sys/resource.h>

std::int64_t vhInvoluntarySwitches() noexcept
{
    rusage usage {};
    if (getrusage (RUSAGE_THREAD, &usage) != 0)
        return 0;
    return (std::int64_t) usage.ru_nivcsw;
}
