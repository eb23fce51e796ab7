#include "softwaretests/VhChildSignals.h"

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vhchildsignals
{
namespace
{
constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL };
int statusFd = -1;

void onChildSignal (int signalNumber)
{
    if (statusFd >= 0)
    {
        // Built in place: the handler may neither allocate nor format.
        char text[] = "crash 00\n";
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
    constexpr size_t stackBytes = 64 * 1024;
    stackMemory = std::make_unique<char[]> (stackBytes);
    stack_t stack {};
    stack.ss_sp = stackMemory.get();
    stack.ss_size = stackBytes;
    ::sigaltstack (&stack, nullptr);
}

void install (const juce::File& statusFile)
{
    statusFd = ::open (statusFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    useSignalStackOnThisThread();

    struct sigaction action {};
    action.sa_handler = onChildSignal;
    action.sa_flags = SA_ONSTACK;
    // A second fault while the handler runs then ends the process instead of re-entering it.
    sigemptyset (&action.sa_mask);
    for (int s : fatalSignals)
        sigaddset (&action.sa_mask, s);
    for (int s : fatalSignals)
        ::sigaction (s, &action, nullptr);
}
} // namespace vhchildsignals
