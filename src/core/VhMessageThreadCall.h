#pragma once

#include <functional>
#include <memory>

namespace vhstress
{
/** Where a call handed to the message thread stands. */
enum class CallState
{
    pending,   // posted, not yet started
    running,   // started on the message thread, not yet finished
    done,      // ran to its end
    abandoned  // never ran and never will: its caller stopped waiting, or it could not be posted
};

namespace detail
{
struct HandOff;
}

/** The caller's view of one hand-off. The function, whatever it captured and the event it signals
    live in a state shared with the posted message, so a call that outlives its caller's wait still
    writes only into memory it owns. */
class MessageThreadCall
{
public:
    explicit MessageThreadCall (std::shared_ptr<detail::HandOff> handOff);

    CallState state() const;

    /** True once the function has run to its end. */
    bool ran() const { return state() == CallState::done; }

    /** True when the caller's wait ran out after the function had started: it goes on running on
        the message thread, and whatever it touches must not be used until it has ended. */
    bool stillRunning() const { return state() == CallState::running; }

    /** Waits until the function is no longer running (a negative time-out waits without limit).
        Returns true when it has ended or was never going to run. */
    bool waitForEnd (int timeoutMs) const;

private:
    std::shared_ptr<detail::HandOff> handOff;
};

/** Runs fn on the message thread and waits for it at most timeoutMs (negative: without limit).
    On the message thread, or without a message manager, fn runs at once on the calling thread.
    A call still queued when the wait runs out is abandoned and never runs; one that has already
    started runs to its end, and the result says it is still running. fn must own (or share)
    whatever it writes: use onMessageThreadInto for a result. */
MessageThreadCall onMessageThread (std::function<void()> fn, int timeoutMs);

/** A hand-off whose function fills a result held in the shared state. value is safe to read only
    when call.ran(); a call still running keeps writing into this holder, never the caller's. */
template <typename Result>
struct MessageThreadResult
{
    MessageThreadCall call;
    std::shared_ptr<Result> value;
};

/** onMessageThread for a function that fills a Result: fill (Result&) runs on the message thread
    into a holder it shares with the caller. */
template <typename Result, typename Fill>
MessageThreadResult<Result> onMessageThreadInto (Fill fill, int timeoutMs)
{
    auto holder = std::make_shared<Result>();
    auto call = onMessageThread ([holder, fill = std::move (fill)] { fill (*holder); }, timeoutMs);
    return { std::move (call), std::move (holder) };
}
} // namespace vhstress
