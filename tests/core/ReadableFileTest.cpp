// Every file the program reads is a regular file of a size suited to its kind before anything
// reads it: a FIFO never blocks a reader, a device is never opened, and each reader passes over
// what it cannot read.
#include "core/VhPluginBinaryCheck.h"
#include "core/VhReadableFile.h"
#include "core/VhSettingsFileCheck.h"
#include "signal/VhAudioFileReader.h"
#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhExchangeJson.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("readable-file");
};

bool makeFifo (const juce::File& file)
{
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool makeLink (const juce::File& link, const juce::File& target)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

/** A file of size bytes that takes no room: the check must read its size, not its bytes. */
bool makeSparse (const juce::File& file, juce::int64 size)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool sized = fd >= 0 && ::ftruncate (fd, size) == 0;
    return ::close (fd) == 0 && sized;
}

/** Runs the read on a thread of its own and waits 5 s for it. A read still blocked then on a FIFO
    is let go by a writer that opens and closes the FIFO, so that the test fails instead of
    hanging; returns whether the read came back by itself. */
bool returnsWithoutWaiting (const std::function<void()>& read, const juce::File& fifo)
{
    auto done = std::async (std::launch::async, read);
    if (done.wait_for (std::chrono::seconds (5)) == std::future_status::ready)
        return true;
    ::close (::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
    done.wait();
    return false;
}
} // namespace

TEST (ReadableFile, OnlyARegularFileWithinItsLimitIsRead)
{
    const Folder folder;
    const auto text = folder.file ("text.txt");
    ASSERT_TRUE (text.replaceWithText ("four"));
    const auto fifo = folder.file ("fifo");
    ASSERT_TRUE (makeFifo (fifo));
    ASSERT_TRUE (makeLink (folder.file ("link to text"), text));
    ASSERT_TRUE (makeLink (folder.file ("link to fifo"), fifo));
    ASSERT_TRUE (makeLink (folder.file ("dangling link"), folder.file ("gone")));
    ASSERT_TRUE (makeSparse (folder.file ("at limit"), VhReadableFile::megabyte));
    ASSERT_TRUE (makeSparse (folder.file ("over limit"), VhReadableFile::megabyte + 1));
    ASSERT_TRUE (makeSparse (folder.file ("huge"), 3 * 1024 * VhReadableFile::megabyte));
    // A private copy of the null device, which must not even be opened; mknod needs root.
    const bool device = ::mknod (folder.file ("device").getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev (1, 3)) == 0;

    struct Case { const char* name; juce::int64 limit; juce::String problem; juce::int64 bytes; };
    const Case cases[] = {
        { "text.txt", VhReadableFile::smallTextLimit, "", 4 },
        { "link to text", VhReadableFile::smallTextLimit, "", 4 },
        { "at limit", VhReadableFile::megabyte, "", VhReadableFile::megabyte },
        { "over limit", VhReadableFile::megabyte, "it is larger than 1 MB", 0 },
        { "huge", VhReadableFile::pluginBinaryLimit, "", -1 }, // within the limit: only checked, not read
        { "huge", 2 * 1024 * VhReadableFile::megabyte, "it is larger than 2 GB", 0 },
        { "fifo", VhReadableFile::smallTextLimit, "it is not a regular file", 0 },
        { "link to fifo", VhReadableFile::smallTextLimit, "it is not a regular file", 0 },
        { "device", VhReadableFile::smallTextLimit, "it is not a regular file", 0 },
        { "", VhReadableFile::smallTextLimit, "it is a folder", 0 },
        { "gone", VhReadableFile::smallTextLimit, "there is no such file", 0 },
        { "dangling link", VhReadableFile::smallTextLimit, "there is no such file", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (juce::String (c.name) == "device" && ! device)
            continue;
        const auto file = juce::String (c.name).isEmpty() ? folder.folder : folder.file (c.name);
        EXPECT_EQ (VhReadableFile::problemWith (file, c.limit), c.problem);
        if (c.bytes < 0)
            continue;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (returnsWithoutWaiting ([&] { EXPECT_EQ (VhReadableFile::load (file, c.limit, bytes), c.problem); }, fifo));
        EXPECT_EQ ((juce::int64) bytes.getSize(), c.bytes);
    }
    juce::String read;
    EXPECT_EQ (VhReadableFile::loadText (text, VhReadableFile::smallTextLimit, read), "");
    EXPECT_EQ (read, "four");
}

// Each reader of the program meets a FIFO, and a link to one, where its file should be: it comes
// back at once and reads nothing.
TEST (ReadableFile, EveryReaderPassesOverAFifo)
{
    const Folder folder;
    const auto fifo = folder.file ("fifo");
    ASSERT_TRUE (makeFifo (fifo));
    const auto link = folder.file ("link");
    ASSERT_TRUE (makeLink (link, fifo));
    const auto exchange = folder.file ("exchange");
    ASSERT_TRUE (exchange.createDirectory());
    for (const char* name : { vhexchange::pluginFile, vhexchange::stateFile, vhexchange::resultFile, "status.txt" })
        ASSERT_TRUE (makeFifo (exchange.getChildFile (name)));
    // A bundle whose shared library is a FIFO: loading it would wait for a writer for ever.
    const auto bundle = folder.file ("Fifo.vst3");
    const auto library = vhVst3Library (bundle);
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    ASSERT_TRUE (makeFifo (library));

    const auto inExchange = [&] (const char* name) { return exchange.getChildFile (name); };

    // Each reader, the FIFO it would wait on, and what it gives back.
    struct Reader { const char* what; juce::File fifo; std::function<juce::String()> read; juce::String expected; };
    const Reader readers[] = {
        { "settings", fifo, [&] { return VhSettingsFileCheck::problemWith (link); }, "it is not a regular file" },
        { "audio", fifo, [&] { return VhAudioFileReader (link).getError(); }, "could not read link: it is not a regular file" },
        { "plug-in library", library, [&] { return vhPluginBinaryProblem (bundle.getFullPathName()); },
          "could not read the plug-in's library " + library.getFullPathName() + ": it is not a regular file" },
        { "exchange description", inExchange (vhexchange::pluginFile),
          [&] { juce::PluginDescription d; return vhexchange::readDescription (exchange, d) ? "read" : "none"; }, "none" },
        { "exchange state", inExchange (vhexchange::stateFile),
          [&] { return juce::String ((int) vhexchange::readState (exchange).getSize()); }, "0" },
        { "exchange text", inExchange ("status.txt"), [&] { return vhexchange::readText (exchange, "status.txt"); }, "" },
        { "exchange JSON", inExchange (vhexchange::resultFile),
          [&] { return readExchangeJsonFile (inExchange (vhexchange::resultFile)) != nullptr ? "read" : "none"; }, "none" },
    };
    for (const auto& r : readers)
    {
        SCOPED_TRACE (r.what);
        juce::String got;
        EXPECT_TRUE (returnsWithoutWaiting ([&] { got = r.read(); }, r.fifo));
        EXPECT_EQ (got, r.expected);
    }
}
