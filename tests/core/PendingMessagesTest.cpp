// The one step that lets messages posted to the message thread arrive before a latency is read:
// called on the message thread before any message loop (the bench modes) and from a worker
// thread (the window's measurements), what was posted before the call has been delivered after it.

#include "core/VhPendingMessages.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

TEST (PendingMessages, WhatWasPostedBeforeHasArrivedOnTheMessageThread)
{
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    ASSERT_TRUE (juce::MessageManager::callAsync ([arrived] { *arrived = true; }));
    vhDeliverPendingMessages();
    EXPECT_TRUE (arrived->load());
}

TEST (PendingMessages, WhatWasPostedBeforeHasArrivedWhenAWorkerAsks)
{
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> arrivedWhenDone { false }, done { false };
    std::thread worker ([&]
    {
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });
        vhDeliverPendingMessages();
        arrivedWhenDone = arrived->load();
        done = true;
    });
    EXPECT_TRUE (testsupport::waitUntil ("the worker's delivery to end", [&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE (arrivedWhenDone.load());
}
