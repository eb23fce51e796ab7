#include "bench/VhBenchInterrupt.h"

#include "core/VhChildCopies.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace
{
std::atomic<int> firstSignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");
sem_t stopAsked;

// Only async-signal-safe work: an atomic exchange, sem_post, and for the second signal the end of
// the child copies and _exit.
void onStopSignal (int signalNumber)
{
    int none = 0;
    if (! firstSignal.compare_exchange_strong (none, signalNumber))
    {
        vhchildcopies::endAll();
        ::_exit (128 + signalNumber);
    }
    ::sem_post (&stopAsked);
}

// A run that has not come back from a plug-in, or between two of its cancel tests, within the
// grace time after the first signal is ended here, as a second signal would end it.
void endRunsThatOutstayTheGrace()
{
    while (::sem_wait (&stopAsked) != 0) {}
    std::this_thread::sleep_for (std::chrono::milliseconds (VhBenchInterrupt::graceMs));
    std::fputs ("error: aborted\n", stdout);
    std::fflush (nullptr);
    vhchildcopies::endAll();
    std::_Exit (VhBenchInterrupt::exitCode());
}
} // namespace

void VhBenchInterrupt::install()
{
    ::sem_init (&stopAsked, 0, 0);
    std::thread (endRunsThatOutstayTheGrace).detach();

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction (s, &action, nullptr);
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
