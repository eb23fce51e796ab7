#include "signal/VhFftWisdom.h"

#include "core/VhTextFileReplace.h"
#include "core/VhUserCacheFolder.h"

#include <fftw3.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Closes a file descriptor when it goes. */
struct OpenFile
{
    explicit OpenFile (int descriptor) : fd (descriptor) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close (fd);
    }
    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;
    const int fd;
};

juce::String largerThan (std::int64_t bytes)
{
    return "it is larger than " + juce::String (bytes / (1024 * 1024)) + " MB";
}
} // namespace

juce::File fftWisdomFile() { return userCacheFolder().getChildFile ("fftw-estimated-wisdom"); }

FftWisdomFileText readFftWisdomFile (const juce::File& file)
{
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    const OpenFile opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (opened.fd < 0)
        return { {}, errno == ENOENT ? juce::String() : juce::String ("it cannot be read") };
    struct stat info {};
    if (::fstat (opened.fd, &info) != 0)
        return { {}, "it cannot be read" };
    if (! S_ISREG (info.st_mode))
        return { {}, "it is not a regular file" };
    if (info.st_size > largestFftWisdomFile)
        return { {}, largerThan (largestFftWisdomFile) };

    // Read to its end, which a file that grows while it is read may move: it is still held to the size.
    std::string text;
    text.reserve ((size_t) info.st_size);
    char chunk[16384];
    for (;;)
    {
        const auto got = ::read (opened.fd, chunk, sizeof (chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { {}, "it cannot be read" };
        if (got == 0)
            break;
        text.append (chunk, (size_t) got);
        if ((std::int64_t) text.size() > largestFftWisdomFile)
            return { {}, largerThan (largestFftWisdomFile) };
    }
    return { std::move (text), {} };
}

bool importFftWisdomText (const std::string& text)
{
    // FFTW reads the text up to its first zero byte; a file that holds one is no wisdom.
    if (text.empty() || text.find ('\0') != std::string::npos)
        return false;
    return fftw_import_wisdom_from_string (text.c_str()) != 0;
}

bool importFftWisdom (const juce::File& file)
{
    const auto read = readFftWisdomFile (file);
    return read.problem.isEmpty() && importFftWisdomText (read.text);
}

juce::String fftWisdomText()
{
    char* text = fftw_export_wisdom_to_string();
    if (text == nullptr)
        return {};
    const juce::String copy (text);
    std::free (text);
    return copy;
}

bool exportFftWisdom (const juce::File& file, const juce::String& text)
{
    return writeTextFileReplacing (file, text);
}
