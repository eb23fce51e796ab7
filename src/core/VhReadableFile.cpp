/*
 * Checks that a path leads to a regular file within a size limit and reads such a file whole into
 * memory. The path is tested first, then the opened descriptor is put through the same tests, and
 * the limit is applied again while reading. Each step reports failure as a text, and an empty text
 * means success. Text loading decodes the bytes that the binary load delivers.
 */
#include "core/VhReadableFile.h"

#include "core/VhSystemReason.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Whole gigabytes are shown in GB, anything else in MB rounded down: 4096 MB gives "4 GB", 1536 MB
// stays "1536 MB".
juce::String sizeText (juce::int64 bytes)
{
    constexpr juce::int64 gigabyte = 1024 * VhReadableFile::megabyte;
    return bytes >= gigabyte && bytes % gigabyte == 0 ? juce::String (bytes / gigabyte) + " GB"
                                                       : juce::String (bytes / VhReadableFile::megabyte) + " MB";
}

juce::String problemWithStatus (const struct stat& info, juce::int64 largestBytes)
{
    if (S_ISDIR (info.st_mode))
        return "it is a folder";
    if (! S_ISREG (info.st_mode))
        return "it is not a regular file";
    // A file of exactly largestBytes passes.
    if (info.st_size > largestBytes)
        return "it is larger than " + sizeText (largestBytes);
    return {};
}

/** Closes the descriptor on every way out. */
struct OpenFile
{
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

juce::String VhReadableFile::problemWith (const juce::File& file, juce::int64 largestBytes)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? juce::String ("there is no such file") : vhSystemReason (errno);
    return problemWithStatus (info, largestBytes);
}

juce::String VhReadableFile::load (const juce::File& file, juce::int64 largestBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (const auto problem = problemWith (file, largestBytes); problem.isNotEmpty())
        return problem;

    // Whatever took the file's place since the check, the open does not wait and the descriptor's
    // own status decides.
    const OpenFile opened { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };
    if (opened.fd < 0)
        return vhSystemReason (errno);
    struct stat info {};
    if (::fstat (opened.fd, &info) != 0)
        return vhSystemReason (errno);
    if (const auto problem = problemWithStatus (info, largestBytes); problem.isNotEmpty())
        return problem;

    // Reads to the end, which a file still growing may have moved, but never past the limit.
    size_t used = 0;
    // The spare byte leaves room for the read that finds the end: a 100-byte file gets 101 bytes,
    // and the second read returns 0 without the buffer growing. It also keeps the size above zero,
    // which the doubling below needs when the reported size is 0.
    bytes.setSize ((size_t) info.st_size + 1);
    for (;;)
    {
        if (used == bytes.getSize())
            bytes.setSize (used * 2);
        const auto got = ::read (opened.fd, static_cast<char*> (bytes.getData()) + used, bytes.getSize() - used);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            bytes.reset();
            return vhSystemReason (errno);
        }
        if (got == 0)
            break;
        used += (size_t) got;
        // Tested after each read, because the file may have grown since its size was taken.
        if ((juce::int64) used > largestBytes)
        {
            bytes.reset();
            return "it is larger than " + sizeText (largestBytes);
        }
    }
    // Cuts off the unused tail, so the block's size is the number of bytes read.
    bytes.setSize (used);
    return {};
}

juce::String VhReadableFile::loadText (const juce::File& file, juce::int64 largestBytes, juce::String& text)
{
    juce::MemoryBlock bytes;
    const auto problem = load (file, largestBytes, bytes);
    // The size is passed as an int, so largestBytes must stay below 2 GB; smallTextLimit is 16 MB.
    text = problem.isEmpty() ? juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()) : juce::String();
    return problem;
}
