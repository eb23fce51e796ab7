#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// How the program's worker threads are ended by their owners. Killing a thread by force could
// stop it inside a plug-in with a slot lock held, so a thread that does not end in time is left
// running, with the object it uses, until the process ends.

/** Asks the thread to exit, wakes it from a wait and waits up to timeoutMs; true when it ended. */
bool vhAskWakeWait (juce::Thread& thread, int timeoutMs);

/** vhAskWakeWait, then deletes the thread object when it ended; otherwise releases it unfreed. */
template <typename ThreadType>
void vhEndOrLeave (std::unique_ptr<ThreadType>& thread, int timeoutMs)
{
    if (thread == nullptr)
        return;
    if (vhAskWakeWait (*thread, timeoutMs))
        thread.reset();
    else
        [[maybe_unused]] auto* abandoned = thread.release();
}
