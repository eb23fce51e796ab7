/*
 * Shares the jobs among threads through one atomic counter. The counters and the job list are used
 * by reference from the caller's stack, so every thread must be joined before the return.
 */
#include "core/VhSideBySide.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
constexpr int sideBySideDispatchMs = 10;
}

void vhRunSideBySide (const std::vector<std::function<void()>>& jobs, int workers)
{
    const int threadCount = std::min ((int) jobs.size(), workers);
    if (threadCount <= 1)
    {
        for (const auto& job : jobs)
            job();
        return;
    }

    std::atomic<size_t> nextJob { 0 };
    std::atomic<int> running { threadCount };
    std::vector<std::thread> threads;
    threads.reserve ((size_t) threadCount);
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&]
        {
            // Each index is handed out once: with 3 jobs and 2 threads, the values 3 and 4 end the
            // two loops.
            for (auto index = nextJob++; index < jobs.size(); index = nextJob++)
                jobs[index]();
            --running;
        });

    // Joining straight away would block the message thread, and a job waiting for a call on it
    // would never end.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages != nullptr && messages->isThisTheMessageThread())
        while (running.load() > 0)
            messages->runDispatchLoopUntil (sideBySideDispatchMs);
    for (auto& thread : threads)
        thread.join();
}
