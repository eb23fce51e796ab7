#include "app/VhWindowCopyLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A folder of our own: made 0700 when missing, and trusted only when it is no link, belongs to
    this user and no one else may write in it. */
bool isOwnLockFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat (path, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

/** ":0" and ":0.0" are one display: the screen number after the dot is dropped. */
juce::String displayKey (const juce::String& display)
{
    auto key = display.trim();
    const auto colon = key.lastIndexOfChar (':');
    if (colon >= 0 && key.indexOfChar (colon, '.') > colon)
        key = key.substring (0, key.indexOfChar (colon, '.'));
    return juce::File::createLegalFileName (key.isEmpty() ? juce::String ("none") : key);
}
} // namespace

juce::File VhWindowCopyLock::privateFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
    {
        const auto folder = juce::File (runtime).getChildFile ("KELDARA");
        if (isOwnLockFolder (folder))
            return folder;
    }
    const auto folder = juce::File ("/tmp").getChildFile ("KELDARA-" + juce::String ((int) ::geteuid()));
    return isOwnLockFolder (folder) ? folder : juce::File();
}

VhWindowCopyLock::VhWindowCopyLock (const juce::String& display)
{
    const auto folder = privateFolder();
    if (folder == juce::File())
        return;
    const auto key = displayKey (display);
    const auto lockPath = folder.getChildFile ("window-" + key + ".lock").getFullPathName();
    doorbell = folder.getChildFile ("window-" + key + ".doorbell");

    // Close-on-exec: the child copies this one starts must not keep the lock after it ends.
    const int fd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    usable = true;
    if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        lockFd = fd;
    else
        ::close (fd);
}

VhWindowCopyLock::~VhWindowCopyLock()
{
    if (answering.joinable())
    {
        closing = true;
        const char wake = 0;
        [[maybe_unused]] const auto woken = ::write (doorbellFd, &wake, 1);
        answering.join();
    }
    if (doorbellFd >= 0)
        ::close (doorbellFd);
    if (lockFd >= 0)
        ::close (lockFd);
}

bool VhWindowCopyLock::askRunningCopyToComeForward() const
{
    if (! usable)
        return false;
    // Non-blocking: with nobody reading, the open fails at once instead of waiting.
    const int fd = ::open (doorbell.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const char ring = 1;
    const bool rung = ::write (fd, &ring, 1) == 1;
    ::close (fd);
    return rung;
}

void VhWindowCopyLock::answerDoorbell (std::function<void()> onRing)
{
    if (lockFd < 0 || answering.joinable())
        return;
    const auto path = doorbell.getFullPathName().toRawUTF8();
    ::unlink (path); // a doorbell left by an earlier copy that ended without tidying up
    if (::mkfifo (path, 0600) != 0)
        return;
    // Read and write: the read end never sees the end of the file between two rings.
    doorbellFd = ::open (path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (doorbellFd < 0)
        return;
    answering = std::thread ([this, onRing = std::move (onRing)]
                             {
                                 char ring = 0;
                                 while (! closing)
                                 {
                                     const auto got = ::read (doorbellFd, &ring, 1);
                                     if (got < 0 && errno == EINTR)
                                         continue;
                                     if (got <= 0 || closing)
                                         return;
                                     if (ring == 1 && onRing)
                                         onRing();
                                 }
                             });
}
