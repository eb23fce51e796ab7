#include "softwaretests/VhEndWithParent.h"

#include "core/VhChildCopies.h"
#include "softwaretests/VhTestChildProcess.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/prctl.h>
#include <unistd.h>

namespace vhendwithparent
{
namespace
{
// Prepared by follow(): the handler may neither allocate nor format.
pid_t parent = 0;
bool leadsGroup = false;
char folderPath[PATH_MAX] = {};

void endGroup()
{
    // Only a group of its own: one shared with the caller (a child started by hand) is not ours.
    if (leadsGroup)
        ::kill (0, SIGKILL);
}

constexpr int orphanWaitMs = 1000;

// The parent's death signal comes from its thread that started the child, as that thread ends:
// while its other threads are still ending, the child's parent is still the same process.
void waitUntilParentGone()
{
    for (int waited = 0; ::getppid() == parent && waited < orphanWaitMs; waited += 5)
    {
        timespec pause { 0, 5 * 1000000L };
        ::nanosleep (&pause, nullptr);
    }
}

void onEndSignal (int signalNumber, siginfo_t* info, void*)
{
    // The parent itself never sends this signal but at its end.
    if (info != nullptr && info->si_pid == parent)
        waitUntilParentGone();
    if (::getppid() != parent && folderPath[0] != '\0')
        vhchildcopies::removeFolderNow (folderPath);
    endGroup();
    ::_exit (128 + signalNumber);
}

pid_t parentFromEnvironment()
{
    const auto text = juce::SystemStats::getEnvironmentVariable (VhTestChildProcess::parentVariable, {});
    return text.containsOnly ("0123456789") && text.isNotEmpty() ? (pid_t) text.getLargeIntValue() : 0;
}
} // namespace

void follow (const juce::File& exchangeFolder)
{
    const auto fromHarness = parentFromEnvironment();
    parent = fromHarness > 0 ? fromHarness : ::getppid();
    leadsGroup = ::getpgrp() == ::getpid();
    const auto path = exchangeFolder.getFullPathName();
    if (std::strlen (path.toRawUTF8()) < sizeof (folderPath))
        std::strcpy (folderPath, path.toRawUTF8());

    struct sigaction action {};
    action.sa_sigaction = onEndSignal;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGTERM, SIGHUP, SIGINT })
        sigaddset (&action.sa_mask, s);
    for (int s : { SIGTERM, SIGHUP, SIGINT })
        ::sigaction (s, &action, nullptr);

    ::prctl (PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the request was made sends nothing any more.
    if (::getppid() != parent)
        endWithoutParent();
}

void endWithoutParent()
{
    if (folderPath[0] != '\0')
        vhchildcopies::removeFolderNow (folderPath);
    endGroup();
    ::_exit (0);
}
} // namespace vhendwithparent
