// The hand-off to the message thread: where the function runs, what a time-out does to a call
// that is still queued or already running, and that a late call writes only into memory it owns.
// The test's main thread is the message thread; the calls come from worker threads.

#include "core/VhMessageThreadCall.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace
{
/** Runs body on a worker thread and lets the message loop run until it has finished. */
void onWorkerWhileDelivering (const std::function<void()>& body)
{
    std::atomic<bool> finished { false };
    std::thread worker ([&] { body(); finished = true; });
    EXPECT_TRUE (testsupport::waitUntil ("the worker's hand-off to end", [&] { return finished.load(); }));
    worker.join();
}
} // namespace

TEST (MessageThreadCall, OnTheMessageThreadRunsInPlaceWhateverTheTimeOut)
{
    for (int timeoutMs : { -1, 0, 8000 })
    {
        std::thread::id ranOn;
        const auto call = vhstress::onMessageThread ([&] { ranOn = std::this_thread::get_id(); }, timeoutMs);
        EXPECT_TRUE (call.ran()) << timeoutMs;
        EXPECT_EQ (ranOn, std::this_thread::get_id()) << timeoutMs;
    }
}

TEST (MessageThreadCall, FromAWorkerRunsOnTheMessageThreadAndANegativeTimeOutWaits)
{
    const auto messageThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool ran = false;
    onWorkerWhileDelivering ([&]
    {
        auto result = vhstress::onMessageThreadInto<int> ([&] (int& out) { ranOn = std::this_thread::get_id(); out = 42; }, -1);
        ran = result.call.ran();
        EXPECT_EQ (*result.value, 42);
    });
    EXPECT_TRUE (ran);
    EXPECT_EQ (ranOn, messageThread);
}

TEST (MessageThreadCall, AQueuedCallAbandonedAtItsTimeOutNeverRuns)
{
    // The message thread does not deliver while the worker waits, so the call is still queued
    // when the worker's wait runs out.
    auto ranLate = std::make_shared<std::atomic<bool>> (false);
    vhstress::CallState state = vhstress::CallState::pending;
    std::thread worker ([&] { state = vhstress::onMessageThread ([ranLate] { *ranLate = true; }, 50).state(); });
    worker.join();

    EXPECT_EQ (state, vhstress::CallState::abandoned);
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_FALSE (ranLate->load());
}

TEST (MessageThreadCall, ACallStillRunningAtItsTimeOutSaysSoAndWritesOnlyIntoTheSharedHolder)
{
    // The function holds the message thread until the worker has seen its time-out. A call that is
    // still queued when the wait runs out is abandoned instead; the wait then grows until the call
    // is caught running.
    juce::WaitableEvent release;
    bool caughtRunning = false;
    int lateValue = 0;
    bool endedAfterRelease = false;

    onWorkerWhileDelivering ([&]
    {
        for (int timeoutMs = 100; timeoutMs <= testsupport::eventLimitMs && ! caughtRunning; timeoutMs *= 4)
        {
            auto result = vhstress::onMessageThreadInto<int> ([&release] (int& out)
            {
                release.wait (testsupport::eventLimitMs);
                out = 7;
            }, timeoutMs);

            if (! result.call.stillRunning())
            {
                EXPECT_EQ (result.call.state(), vhstress::CallState::abandoned);
                continue;
            }
            caughtRunning = true;
            EXPECT_FALSE (result.call.ran());
            EXPECT_EQ (*result.value, 0);
            release.signal();
            endedAfterRelease = result.call.waitForEnd (-1);
            EXPECT_TRUE (result.call.ran());
            lateValue = *result.value;
        }
    });

    EXPECT_TRUE (caughtRunning);
    EXPECT_TRUE (endedAfterRelease);
    EXPECT_EQ (lateValue, 7);
}

TEST (MessageThreadCall, ACallOutlivingItsCallerKeepsItsHolderUntilItEnds)
{
    // The caller lets go of everything before the call ends; the function's result lands in the
    // holder the shared state keeps, which goes when the finished message lets go of it.
    juce::WaitableEvent release;
    std::weak_ptr<int> holder;

    onWorkerWhileDelivering ([&]
    {
        for (int timeoutMs = 100; timeoutMs <= testsupport::eventLimitMs && holder.expired(); timeoutMs *= 4)
        {
            auto result = vhstress::onMessageThreadInto<int> ([&release] (int& out) { release.wait (testsupport::eventLimitMs); out = 9; }, timeoutMs);
            if (result.call.stillRunning())
                holder = result.value;
        }
        EXPECT_FALSE (holder.expired()); // the running call still owns it
        release.signal();
    });

    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_TRUE (holder.expired());
}
