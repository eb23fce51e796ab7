#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Tests wait for the event they expect, never for a fixed while: on a machine that runs the whole
// suite in parallel any fixed pause is too short some day, and a generous limit costs nothing
// when the event comes.
namespace testsupport
{
/** The limit for an event that normally comes within milliseconds; spent only when it never comes. */
constexpr int eventLimitMs = 20000;

/** What the waiting thread does between two looks. */
enum class WhileWaiting
{
    deliverMessages, // runs the message loop when waiting on the message thread, sleeps elsewhere
    holdMessages     // sleeps: for tests about a message that must still be queued afterwards
};

/** Looks at `happened` every few milliseconds until it holds or limitMs have passed. Running the
    message loop meanwhile lets asynchronous calls, timers and the plug-ins' reports arrive. The
    failure names the awaited event:
        ASSERT_TRUE (waitUntil ("slot A to play a block", [&] { return ...; }));  */
::testing::AssertionResult waitUntil (const std::string& event, const std::function<bool()>& happened,
                                      int limitMs = eventLimitMs,
                                      WhileWaiting meanwhile = WhileWaiting::deliverMessages);

/** On the message thread: runs the message loop until everything posted to it before this call
    has been delivered (the queue is first in, first out). */
::testing::AssertionResult deliverQueuedMessages();
} // namespace testsupport
