#include "core/VhChildCopies.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vhchildcopies
{
namespace
{
constexpr int slotCount = 16;
constexpr int leaderWaitMs = 2000;
constexpr int removalPasses = 20;

// What the end reads from inside a signal handler: plain storage, published through atomics.
std::array<std::atomic<pid_t>, slotCount> groups {};

struct FolderSlot
{
    std::atomic<bool> used { false };
    char path[PATH_MAX] = {};
};
std::array<FolderSlot, slotCount> folders;
std::mutex folderLock; // between the threads that add and forget; the end takes no lock

void sleepMs (long ms)
{
    timespec pause { 0, ms * 1000000L };
    while (::nanosleep (&pause, &pause) != 0 && errno == EINTR) {}
}

/** Whether the child has ended (a zombie or reaped by another thread), leaving it to be reaped. */
bool leaderEnded (pid_t group)
{
    siginfo_t info {};
    const int result = ::waitid (P_PID, (id_t) group, &info, WEXITED | WNOHANG | WNOWAIT);
    return result != 0 || info.si_pid == group;
}

/** One pass over the folder's entries; true when it found none left. */
bool removeEntries (int folderFd)
{
    alignas (8) char buffer[4096];
    bool empty = true;
    for (;;)
    {
        const auto got = ::syscall (SYS_getdents64, folderFd, buffer, sizeof (buffer));
        if (got <= 0)
            return empty;
        for (long at = 0; at < got;)
        {
            const auto* entry = reinterpret_cast<const dirent64*> (buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;
            empty = false;
            if (::unlinkat (folderFd, name, 0) != 0 && errno == EISDIR)
                ::unlinkat (folderFd, name, AT_REMOVEDIR);
        }
    }
}
} // namespace

void addGroup (pid_t group)
{
    for (auto& slot : groups)
    {
        pid_t none = 0;
        if (slot.compare_exchange_strong (none, group))
            return;
    }
}

void forgetGroup (pid_t group)
{
    for (auto& slot : groups)
    {
        pid_t expected = group;
        slot.compare_exchange_strong (expected, 0);
    }
}

void addFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto* utf8 = path.toRawUTF8();
    if (std::strlen (utf8) >= PATH_MAX)
        return;
    const std::scoped_lock held (folderLock);
    for (auto& slot : folders)
        if (! slot.used.load())
        {
            std::strcpy (slot.path, utf8);
            slot.used.store (true);
            return;
        }
}

void forgetFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const std::scoped_lock held (folderLock);
    for (auto& slot : folders)
        if (slot.used.load() && path == slot.path)
            slot.used.store (false);
}

bool removeFolderNow (const char* path)
{
    for (int pass = 0; pass < removalPasses; ++pass)
    {
        const int fd = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT;
        removeEntries (fd);
        ::close (fd);
        if (::rmdir (path) == 0 || errno == ENOENT)
            return true;
        // Something still writes there (a child that has not quite ended): a moment, and again.
        sleepMs (5);
    }
    return false;
}

void endAll()
{
    for (auto& slot : groups)
        if (const auto group = slot.load(); group > 0)
        {
            ::kill (-group, SIGKILL);
            ::kill (group, SIGKILL); // a child that has not made its group yet
        }
    // Nothing of a killed child may write into its folder once it is removed.
    for (int waited = 0; waited < leaderWaitMs; waited += 5)
    {
        bool allEnded = true;
        for (auto& slot : groups)
            if (const auto group = slot.load(); group > 0 && ! leaderEnded (group))
                allEnded = false;
        if (allEnded)
            break;
        sleepMs (5);
    }
    for (auto& slot : folders)
        if (slot.used.load())
            removeFolderNow (slot.path);
}
} // namespace vhchildcopies
