#include "core/VhUsableCores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
    #include <sched.h>
#endif

int vhUsableCores()
{
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
        return std::max (1, CPU_COUNT (&allowed));
#endif
    return std::max (1, (int) std::thread::hardware_concurrency());
}
