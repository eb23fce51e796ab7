#include "core/VhBinaryFileReplace.h"

#include "core/VhSystemReason.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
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

struct TargetStatus
{
    ReplaceTargetKind kind;
    juce::String cause;
    mode_t mode = 0; // a regular file's permissions; 0 for a new name
};

TargetStatus targetStatus (const juce::File& target)
{
    struct stat info {};
    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? TargetStatus { ReplaceTargetKind::replaceable, {} }
                               : TargetStatus { ReplaceTargetKind::refused, vhSystemReason (errno) };
    if (S_ISREG (info.st_mode))
        return { ReplaceTargetKind::replaceable, {}, (mode_t) (info.st_mode & 07777) };
    if (S_ISCHR (info.st_mode) || S_ISFIFO (info.st_mode))
        return { ReplaceTargetKind::stream, {} };
    return { ReplaceTargetKind::refused, S_ISDIR (info.st_mode) ? "it is a folder" : "it is not a regular file" };
}

/** Closes the descriptor on every way out. */
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    /** Closes it now; false with errno set when the close reports a failed write. */
    bool close()
    {
        const int closing = fd;
        fd = -1;
        return ::close (closing) == 0;
    }
};

bool writeAllToDescriptor (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

/** A name for the hidden temporary file of name, within the folder's limit on a name's bytes:
    ".<name, cut at a whole character when too long>.<8 random letters>.tmp". */
juce::String hiddenTemporaryName (const juce::File& folder, const juce::String& name)
{
    const auto limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    const size_t longest = (size_t) (limit > 0 ? limit : NAME_MAX);
    const juce::String suffixPattern (".XXXXXXXX.tmp");
    auto kept = name;
    while (kept.isNotEmpty() && 1 + kept.getNumBytesAsUTF8() + (size_t) suffixPattern.length() > longest)
        kept = kept.dropLastCharacters (1);

    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    juce::String random;
    for (int i = 0; i < 8; ++i)
        random << letters[device() % (sizeof (letters) - 1)];
    return "." + kept + "." + random + ".tmp";
}

/** A new empty file that only this write uses, made in folder; mode is what it should carry
    (0 for a new name: the usual 0666 less the user's mask). */
struct Temporary
{
    juce::File file;
    juce::String cause; // why none could be made

    Temporary (const juce::File& folder, const juce::String& name, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto candidate = folder.getChildFile (hiddenTemporaryName (folder, name));
            Descriptor made { ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                      mode != 0 ? 0600 : 0666) };
            if (made.fd < 0 && errno == EEXIST)
                continue;
            if (made.fd < 0)
            {
                cause = vhSystemReason (errno);
                return;
            }
            if (mode != 0)
                ::fchmod (made.fd, mode);
            file = candidate;
            return;
        }
        cause = "no free name for a temporary file";
    }
    ~Temporary()
    {
        if (file != juce::File())
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    /** Moves the finished file to the target; it is no temporary file from then on. */
    VhFileWrite moveTo (const juce::File& target)
    {
        if (::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return VhFileWrite::failed (vhSystemReason (errno));
        file = juce::File();
        return VhFileWrite::written();
    }
};

// The open does not wait for a reader: a FIFO nobody reads fails at once (ENXIO); once open, the
// writes wait for the reader as a pipe does.
VhFileWrite copyIntoStream (const juce::File& source, const juce::File& stream)
{
    Descriptor in { ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC) };
    if (in.fd < 0)
        return VhFileWrite::failed (vhSystemReason (errno));
    Descriptor out { ::open (stream.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };
    if (out.fd < 0 || ::fcntl (out.fd, F_SETFL, ::fcntl (out.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return VhFileWrite::failed (vhSystemReason (errno));
    char buffer[65536];
    for (;;)
    {
        const auto got = ::read (in.fd, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && ! writeAllToDescriptor (out.fd, buffer, (size_t) got)))
            return VhFileWrite::failed (vhSystemReason (errno));
        if (got == 0)
            break;
    }
    return out.close() ? VhFileWrite::written() : VhFileWrite::failed (vhSystemReason (errno));
}
} // namespace

VhFileWrite writeBinaryFileReplacing (const juce::File& target, const std::function<VhFileWrite (const juce::File& temporary)>& write)
{
    const auto status = targetStatus (target);
    switch (status.kind)
    {
        case ReplaceTargetKind::replaceable:
        {
            const auto folder = target.getParentDirectory();
            if (const auto made = folder.createDirectory(); made.failed())
                return VhFileWrite::failed (made.getErrorMessage().substring (0, 1).toLowerCase() + made.getErrorMessage().substring (1));
            Temporary temporary (folder, target.getFileName(), status.mode);
            if (temporary.file == juce::File())
                return VhFileWrite::failed (temporary.cause);
            const auto written = write (temporary.file);
            return written ? temporary.moveTo (target) : written;
        }
        case ReplaceTargetKind::stream:
        {
            // Device folders are no place for a temporary file; the system's temporary folder is.
            const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
            const Temporary temporary (folder, "keldara" + target.getFileExtension(), 0);
            if (temporary.file == juce::File())
                return VhFileWrite::failed ("the temporary folder " + folder.getFullPathName() + ": " + temporary.cause);
            const auto written = write (temporary.file);
            return written ? copyIntoStream (temporary.file, target) : written;
        }
        case ReplaceTargetKind::refused:
            break;
    }
    return VhFileWrite::failed (status.cause);
}

VhFileWrite writeBinaryFileReplacing (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeBinaryFileReplacing (target,
                                     [&bytes] (const juce::File& temporary)
                                     {
                                         Descriptor out { ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC) };
                                         if (out.fd < 0 || ! writeAllToDescriptor (out.fd, static_cast<const char*> (bytes.getData()), bytes.getSize())
                                             || ! out.close())
                                             return VhFileWrite::failed (vhSystemReason (errno));
                                         return VhFileWrite::written();
                                     });
}
