/*
 * Polls a condition against a deadline on the steady clock, which changes to the system time do
 * not move. Between looks it runs the message loop or sleeps, and deliverQueuedMessages builds on
 * this by posting a marker and waiting for it.
 */
#include "support/WaitUntil.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace testsupport
{
namespace
{
constexpr int lookEveryMs = 5;
} // namespace

::testing::AssertionResult waitUntil (const std::string& event, const std::function<bool()>& happened, int limitMs,
                                      WhileWaiting meanwhile)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // Only the message thread may run the loop, so other threads sleep, as does a process without
    // a message manager.
    const bool deliver = meanwhile == WhileWaiting::deliverMessages && messages != nullptr
                         && messages->isThisTheMessageThread();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);

    while (! happened())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            // The event may have come between the last look and the clock reading, so it gets one
            // more look.
            if (happened())
                break;
            return ::testing::AssertionFailure() << "gave up after " << limitMs << " ms waiting for " << event;
        }
        if (deliver)
            messages->runDispatchLoopUntil (lookEveryMs);
        else
            juce::Thread::sleep (lookEveryMs);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult deliverQueuedMessages()
{
    // Shared ownership keeps the flag alive if the wait gives up before the posted call runs.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    if (! juce::MessageManager::callAsync ([delivered] { *delivered = true; }))
        return ::testing::AssertionFailure() << "the message queue takes no message";
    return waitUntil ("the message loop to deliver what was queued", [delivered] { return delivered->load(); });
}
} // namespace testsupport
