#include "core/VhMessageThreadCall.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace vhstress
{
namespace detail
{
/** Owned jointly by the caller and the posted message; freed when both have let it go. The
    state's transitions (pending -> running -> done, pending -> abandoned) decide, atomically,
    whether the message thread or the timed-out caller has the last word on a pending call. */
struct HandOff
{
    explicit HandOff (std::function<void()> f) : fn (std::move (f)) {}

    std::function<void()> fn;
    std::atomic<CallState> state { CallState::pending };
    juce::WaitableEvent ended { true }; // manual reset: every waiter sees the end

    void runIfNotAbandoned()
    {
        auto expected = CallState::pending;
        if (state.compare_exchange_strong (expected, CallState::running))
        {
            fn();
            fn = nullptr; // what it captured goes now, not with the last owner
            state = CallState::done;
        }
        ended.signal();
    }

    /** The caller gives up waiting: a pending call becomes abandoned; any other state stays. */
    void abandonIfPending()
    {
        auto expected = CallState::pending;
        if (state.compare_exchange_strong (expected, CallState::abandoned))
            ended.signal();
    }
};
} // namespace detail

MessageThreadCall::MessageThreadCall (std::shared_ptr<detail::HandOff> h) : handOff (std::move (h)) {}

CallState MessageThreadCall::state() const
{
    return handOff->state.load();
}

bool MessageThreadCall::waitForEnd (int timeoutMs) const
{
    if (state() != CallState::running)
        return true;
    handOff->ended.wait (timeoutMs);
    return state() != CallState::running;
}

MessageThreadCall onMessageThread (std::function<void()> fn, int timeoutMs)
{
    auto handOff = std::make_shared<detail::HandOff> (std::move (fn));
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        handOff->runIfNotAbandoned();
        return MessageThreadCall (handOff);
    }

    if (! juce::MessageManager::callAsync ([handOff] { handOff->runIfNotAbandoned(); }))
    {
        handOff->abandonIfPending();
        return MessageThreadCall (handOff);
    }

    if (! handOff->ended.wait (timeoutMs < 0 ? -1 : timeoutMs))
        handOff->abandonIfPending();
    return MessageThreadCall (handOff);
}
} // namespace vhstress
