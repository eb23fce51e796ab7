#include "bench/VhBenchInterrupt.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace
{
std::atomic<int> firstSignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

// Only async-signal-safe work: an atomic exchange, and _exit for the second signal.
void onStopSignal (int signalNumber)
{
    int none = 0;
    if (! firstSignal.compare_exchange_strong (none, signalNumber))
        ::_exit (128 + signalNumber);
}
} // namespace

void VhBenchInterrupt::install()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGINT, &action, nullptr);
    ::sigaction (SIGTERM, &action, nullptr);
}

bool VhBenchInterrupt::requested()
{
    return firstSignal.load() != 0;
}

std::function<bool()> VhBenchInterrupt::cancelTest()
{
    return [] { return requested(); };
}

int VhBenchInterrupt::exitCode()
{
    const int signalNumber = firstSignal.load();
    return signalNumber != 0 ? 128 + signalNumber : 0;
}
