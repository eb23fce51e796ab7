#include "core/VhBinaryFileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class ReplaceTargetKind
{
    replaceable, // a new name or a regular file
    stream,      // a character device or a FIFO: written into, never replaced
    refused
};

ReplaceTargetKind replaceTargetKind (const juce::File& target)
{
    struct stat info {};
    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? ReplaceTargetKind::replaceable : ReplaceTargetKind::refused;
    if (S_ISREG (info.st_mode))
        return ReplaceTargetKind::replaceable;
    if (S_ISCHR (info.st_mode) || S_ISFIFO (info.st_mode))
        return ReplaceTargetKind::stream;
    return ReplaceTargetKind::refused;
}

bool writeAllToDescriptor (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

// The open does not wait for a reader: a FIFO nobody reads fails at once (ENXIO); once open, the
// writes wait for the reader as a pipe does.
bool copyIntoStream (const juce::File& source, const juce::File& stream)
{
    juce::MemoryBlock bytes;
    if (! source.loadFileAsData (bytes))
        return false;
    const int fd = ::open (stream.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK) == 0
                         && writeAllToDescriptor (fd, static_cast<const char*> (bytes.getData()), bytes.getSize());
    return ::close (fd) == 0 && written;
}
} // namespace

bool writeBinaryFileReplacing (const juce::File& target, const std::function<bool (const juce::File& temporary)>& write)
{
    switch (replaceTargetKind (target))
    {
        case ReplaceTargetKind::replaceable:
        {
            if (! target.getParentDirectory().createDirectory())
                return false;
            juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
            return write (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
        }
        case ReplaceTargetKind::stream:
        {
            // Device folders are no place for a temporary file; the system's temporary folder is.
            juce::TemporaryFile temporary (target.getFileExtension(), juce::TemporaryFile::useHiddenFile);
            return write (temporary.getFile()) && copyIntoStream (temporary.getFile(), target);
        }
        case ReplaceTargetKind::refused:
            break;
    }
    return false;
}

bool writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeBinaryFileReplacing (target,
                                     [&bytes] (const juce::File& temporary)
                                     {
                                         juce::FileOutputStream out (temporary);
                                         if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
                                             return false;
                                         out.flush();
                                         return ! out.getStatus().failed();
                                     });
}
