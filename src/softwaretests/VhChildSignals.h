#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <memory>

/** The child copy's last word on a fatal signal. A plug-in that faults (bad memory access, bus
    error, abort, arithmetic fault, illegal instruction) ends the process with exit code 70 after
    one write of "crash " + the signal number + a line feed into the status file. */
namespace vhchildsignals
{
inline constexpr int crashExitCode = 70;

/** Opens (creates, empties) the status file, keeps its descriptor for the handler and installs the
    handler on an alternate stack, replacing any earlier handler. Call once, before other threads
    start; the calling thread gets its alternate stack too. */
void install (const juce::File& statusFile);

/** Gives the calling thread an alternate signal stack (once per thread), so that a stack overflow
    in plug-in code on it still reaches the handler. Every thread that runs plug-in code calls it. */
void useSignalStackOnThisThread();

/** An alternate signal stack for the calling thread while the object lives, for a thread that ends
    before the process does: the thread's earlier stack comes back at the end, since a sanitizer's
    thread exit frees whatever stack it finds there as its own. */
class ScopedSignalStack
{
public:
    ScopedSignalStack();
    ~ScopedSignalStack();

    ScopedSignalStack (const ScopedSignalStack&) = delete;
    ScopedSignalStack& operator= (const ScopedSignalStack&) = delete;

private:
    std::unique_ptr<char[]> memory;
    stack_t previous {};
};
} // namespace vhchildsignals
