#include "core/VhPendingMessages.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
// A latency change travels plug-in -> its message queue -> host -> host's message queue: a few
// hops, each of which a round of message delivery completes.
constexpr int deliveryRounds = 3;
constexpr int roundLimitMs = 1000;

/** Runs the message loop until the marker posted now has been delivered: everything posted
    before it has been delivered too. False when the marker cannot be posted or the limit passes. */
bool deliverOneRoundHere (juce::MessageManager& mm)
{
    auto delivered = std::make_shared<bool> (false);
    if (! juce::MessageManager::callAsync ([delivered] { *delivered = true; }))
        return false;
    // A loop of zero milliseconds delivers what is queued and returns; one of a millisecond or more
    // would go on running, and sleeping, until its time is up, long after the marker arrived.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) roundLimitMs;
    while (! *delivered && juce::Time::getMillisecondCounter() < end)
        if (! mm.runDispatchLoopUntil (0))
            return false;
    return *delivered;
}

/** Waits until the marker posted now has been delivered by the message thread. */
bool waitForOneRound()
{
    auto delivered = std::make_shared<juce::WaitableEvent>();
    if (! juce::MessageManager::callAsync ([delivered] { delivered->signal(); }))
        return false;
    return delivered->wait (roundLimitMs);
}
} // namespace

void vhDeliverPendingMessages()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    const bool here = mm->isThisTheMessageThread();
    for (int round = 0; round < deliveryRounds; ++round)
        if (! (here ? deliverOneRoundHere (*mm) : waitForOneRound()))
            return;
}
