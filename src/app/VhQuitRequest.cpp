/*
 * Turns SIGTERM and SIGHUP into a message-thread call through a pipe: the handler only writes one
 * byte, which is async-signal-safe, and JUCE's event loop watches the read end and runs the
 * request.
 */
#include "app/VhQuitRequest.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int wakePipe[2] = { -1, -1 };

void onTerminateSignal (int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write (wakePipe[1], &byte, 1);
}
} // namespace

void VhQuitRequest::install (std::function<void()> onRequest)
{
    if (wakePipe[0] >= 0 || ::pipe2 (wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (wakePipe[0], [onRequest = std::move (onRequest)] (int fd)
    {
        char drained[64];
        // Emptying the non-blocking pipe first folds signals that arrived close together into one
        // request.
        while (::read (fd, drained, sizeof (drained)) > 0) {}
        onRequest();
    });

    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGTERM, &action, nullptr);
    ::sigaction (SIGHUP, &action, nullptr);
}
