/*
 * Lets a child process report a fatal signal as it dies: the handler writes the signal's number to
 * a status file opened beforehand and exits with crashExitCode. Alternate signal stacks belong to
 * single threads, so install covers only its caller and other threads must set up their own.
 */
#include "softwaretests/VhChildSignals.h"

#include "core/VhFatalSignals.h"

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vhchildsignals
{
namespace
{
constexpr size_t signalStackBytes = 64 * 1024;
int statusFd = -1;

void onChildSignal (int signalNumber)
{
    if (statusFd >= 0)
    {
        // Built in place: the handler may neither allocate nor format.
        char text[] = "crash 00\n";
        // Writing starts after "crash ", over the zeros: signal 6 gives "crash 6", signal 11
        // "crash 11".
        size_t length = 6;
        if (signalNumber >= 10)
            text[length++] = (char) ('0' + (signalNumber / 10) % 10);
        text[length++] = (char) ('0' + signalNumber % 10);
        text[length++] = '\n';
        [[maybe_unused]] const auto written = ::write (statusFd, text, length);
    }
    ::_exit (crashExitCode);
}
} // namespace

void useSignalStackOnThisThread()
{
    // Lives as long as the thread; the child's threads live until the process ends.
    static thread_local std::unique_ptr<char[]> stackMemory;
    if (stackMemory != nullptr)
        return;
    stackMemory = std::make_unique<char[]> (signalStackBytes);
    stack_t stack {};
    stack.ss_sp = stackMemory.get();
    stack.ss_size = signalStackBytes;
    ::sigaltstack (&stack, nullptr);
}

ScopedSignalStack::ScopedSignalStack() : memory (std::make_unique<char[]> (signalStackBytes))
{
    stack_t stack {};
    stack.ss_sp = memory.get();
    stack.ss_size = signalStackBytes;
    ::sigaltstack (&stack, &previous);
}

ScopedSignalStack::~ScopedSignalStack()
{
    // A thread that had no alternate stack gets it disabled, before the memory it points to is
    // freed.
    if (previous.ss_sp == nullptr)
        previous.ss_flags = SS_DISABLE;
    ::sigaltstack (&previous, nullptr);
}

void install (const juce::File& statusFile)
{
    // Opened before the handler goes in; if this fails, statusFd is -1 and the handler exits
    // without writing.
    statusFd = ::open (statusFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    useSignalStackOnThisThread();

    vhHandleFatalSignals (onChildSignal);
}
} // namespace vhchildsignals
