#include "core/VhPendingMessages.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
// A latency change travels plug-in -> its message queue -> host -> host's message queue: a few
// hops, each of which a round of message delivery completes.
constexpr int deliveryRounds = 3;
constexpr int messagePumpMs = 100;
constexpr int workerWaitMs = 1000;
} // namespace

void vhDeliverPendingMessages()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    if (mm->isThisTheMessageThread())
    {
        mm->runDispatchLoopUntil (messagePumpMs);
        return;
    }

    for (int round = 0; round < deliveryRounds; ++round)
    {
        auto delivered = std::make_shared<juce::WaitableEvent>();
        if (! juce::MessageManager::callAsync ([delivered] { delivered->signal(); }))
            return;
        if (! delivered->wait (workerWaitMs))
            return;
    }
}
