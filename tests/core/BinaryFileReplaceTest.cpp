/*
 * Checks on a real file system that a binary write replaces its target whole or leaves it as it
 * was, and that no temporary file stays behind. The tests build targets of different kinds in a
 * private folder, call writeBinaryFileReplacing, then read back the bytes, the file type, the
 * permissions or the cause of failure. Device nodes need root, so their cases are skipped where
 * mknod fails. FifoReader supplies the other end that a FIFO needs before it can take bytes.
 */
#include "core/VhBinaryFileReplace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

TEST (BinaryFileReplace, FileIsReplacedWholeOrNotAtAll)
{
    // Only a name at this point: neither it nor "new folder" exists, so the first write has to
    // create both levels.
    const juce::TemporaryFile folder;
    const auto target = folder.getFile().getChildFile ("new folder").getChildFile ("card.png");
    // Different lengths, so bytes left over from one write would show in the comparison.
    const juce::MemoryBlock first ("first", 5), second ("second!", 7);
    ASSERT_TRUE (writeBinaryFileReplacing (target, first)) << "the missing folder is created";
    ASSERT_TRUE (writeBinaryFileReplacing (target, second));
    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, second);

    // A writer that fails half-way leaves the earlier file and no temporary file.
    EXPECT_FALSE (writeBinaryFileReplacing (target,
                                            [] (const juce::File& temporary)
                                            {
                                                // The writer is handed a hidden neighbour rather
                                                // than the target. The later tests rely on this
                                                // leading dot when they search for leftovers with
                                                // ".*".
                                                EXPECT_TRUE (temporary.getFileName().startsWith ("."));
                                                EXPECT_TRUE (temporary.replaceWithText ("partial"));
                                                return VhFileWrite::failed ("half-way");
                                            }));
    // loadFileAsData appends to the block, which still holds "second!" from the read above.
    read.reset();
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, second);
    // Counts files and folders of every name, so card.png must be the only entry left.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto folderTarget = folder.getFile().getChildFile ("a folder");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (writeBinaryFileReplacing (folderTarget, first)) << "a folder is not replaced by a file";
    EXPECT_TRUE (folderTarget.isDirectory());
    // The TemporaryFile destructor can remove a file or an empty folder, but not one with
    // contents.
    folder.getFile().deleteRecursively();
}

namespace
{
/** The kind of file at a path, without following a last link: what the write left there. */
mode_t fileTypeAt (const juce::File& file)
{
    // Masking with S_IFMT drops the permission bits, leaving a value comparable with S_IFREG or
    // S_IFIFO; 0 means nothing could be found at the path.
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

/** Reads a FIFO on a thread of its own until its writer closes it. */
struct FifoReader
{
    explicit FifoReader (const juce::File& fifo)
        : thread ([this, path = fifo.getFullPathName().toStdString()]
                  {
                      // Blocks until some writer opens the FIFO. From then on read returns 0 once
                      // the writer has closed it, which ends the loop.
                      const int fd = ::open (path.c_str(), O_RDONLY);
                      char buffer[256];
                      for (ssize_t n; fd >= 0 && (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
                          bytes.append (buffer, static_cast<size_t> (n));
                      ::close (fd);
                  })
    {
    }
    // Has to be called once before the reader is destroyed, because destroying a thread that was
    // not joined ends the program. The join also makes reading bytes free of a race.
    std::string finish() { thread.join(); return bytes; }

    // Declared before the thread, so it is constructed before the thread can append to it.
    std::string bytes;
    std::thread thread;
};
} // namespace

// Run as root (CI does), a device or a FIFO given as an output must keep being one: the nodes here
// are private copies in the test's own folder, never the real ones.
TEST (BinaryFileReplace, OnlyANewNameOrARegularFileIsReplaced)
{
    const juce::TemporaryFile folder;
    // Created up front because mknod and mkfifo do not make missing parent folders.
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto at = [&folder] (const char* name) { return folder.getFile().getChildFile (name); };
    const juce::MemoryBlock card ("card", 4);

    const auto nullCopy = at ("null");
    const auto fullCopy = at ("full");
    // On Linux, device 1,3 is the null device, which accepts every write, and 1,7 is the full
    // device, which refuses each one for lack of space. Both nodes must succeed, or neither device
    // case runs.
    const bool nodes = ::mknod (nullCopy.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0
                       && ::mknod (fullCopy.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 7)) == 0;
    const auto fifo = at ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto emptyFolder = at ("empty folder");
    const auto fullFolder = at ("full folder");
    ASSERT_TRUE (fullFolder.createDirectory());
    ASSERT_TRUE (fullFolder.getChildFile ("kept.txt").replaceWithText ("kept"));
    ASSERT_TRUE (emptyFolder.createDirectory());

    struct Case { juce::File target; bool written; mode_t typeAfter; const char* why; };
    const Case cases[] = {
        { at ("new.png"), true, S_IFREG, "a new name" },
        { nullCopy, true, S_IFCHR, "a device that takes the bytes is written into" },
        { fullCopy, false, S_IFCHR, "a device that refuses the bytes is a failed write, and stays a device" },
        { fifo, false, S_IFIFO, "a FIFO that nobody reads is refused, not waited on" },
        { emptyFolder, false, S_IFDIR, "an empty folder" },
        { fullFolder, false, S_IFDIR, "a folder with files" },
    };
    // The type is checked after refused writes too, so a device, FIFO or folder swapped for a
    // regular file is caught even when the call reports failure.
    for (const auto& c : cases)
    {
        if (! nodes && c.typeAfter == S_IFCHR)
            continue; // mknod needs root
        EXPECT_EQ (writeBinaryFileReplacing (c.target, card), c.written) << c.why;
        EXPECT_EQ (fileTypeAt (c.target), c.typeAfter) << c.why;
    }
    EXPECT_EQ (fullFolder.getChildFile ("kept.txt").loadFileAsString(), "kept");

    FifoReader reader (fifo);
    bool written = false;
    // The thread may not have opened its end yet, and a FIFO without a reader is refused. 200
    // tries with 10 ms between them allow about two seconds.
    for (int attempt = 0; attempt < 200 && ! written; ++attempt) // until the reader has opened its end
        if (! (written = writeBinaryFileReplacing (fifo, card)))
            juce::Thread::sleep (10);
    // An EXPECT, because an ASSERT would return with the reader's thread still unjoined.
    EXPECT_TRUE (written);
    // Without this, finish would wait forever on a thread stuck in open. Closing the descriptor
    // straight away then gives the reader its end of file.
    if (! written) // lets the reader's open return
        ::close (::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
    EXPECT_EQ (reader.finish(), "card") << "a FIFO with a reader gets the bytes";
    EXPECT_EQ (fileTypeAt (fifo), S_IFIFO);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file stayed";
    folder.getFile().deleteRecursively();
}

// A replaced file keeps its permissions, a name as long as the folder allows is written (its
// temporary name beside it stays within the limit too), and a write the system refuses says why.
TEST (BinaryFileReplace, KeepsTheModeTakesAnyLegalNameAndSaysWhyItFailed)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto at = [&folder] (const std::string& name) { return folder.getFile().getChildFile (name); };
    const juce::MemoryBlock card ("card", 4);
    const auto fullCopy = at ("full");
    const bool device = ::mknod (fullCopy.getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev (1, 7)) == 0; // needs root

    // A before of 0 means that no earlier file is made and the resulting mode is not checked.
    struct Case { juce::File target; mode_t before; bool written; juce::String cause; const char* why; };
    // The lengths sit on the 255-byte limit: 251 + 4 = 255 and 252 + 4 = 256. The mixed name has
    // 120 + 45 + 46 + 4 single bytes and 20 two-byte characters, so 255 bytes but only 235
    // characters; counting characters would misjudge it.
    const Case cases[] = {
        { at ("private.png"), 0600, true, "", "a private file stays private" },
        { at ("shared.png"), 0664, true, "", "a shared file stays shared" },
        { at ("odd.png"), 0751, true, "", "whatever the bits" },
        { at (std::string (251, 'n') + ".png"), 0, true, "", "a new name of 255 bytes" },
        { at (std::string (251, 'o') + ".png"), 0640, true, "", "a name of 255 bytes replaced" },
        { at (std::string (120, 'x') + std::string (45, 'y') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" + std::string (46, 'z') + ".csv"),
          0, true, "", "a name of 255 bytes with two-byte characters" },
        { at (std::string (252, 'n') + ".png"), 0, false, "file name too long", "a name of 256 bytes is the system's refusal" },
        { fullCopy, 0, false, "no space left on device", "a device that takes nothing" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        if (c.target == fullCopy && ! device)
            continue;
        if (c.before != 0)
        {
            juce::FileOutputStream old (c.target); // straight to its name, which leaves no room for a temporary one
            ASSERT_TRUE (old.openedOk() && old.writeText ("old", false, false, nullptr));
            old.flush();
            // Set after the file exists, so the process's umask cannot take bits away from the
            // mode under test.
            ASSERT_EQ (::chmod (c.target.getFullPathName().toRawUTF8(), c.before), 0);
        }
        const auto written = writeBinaryFileReplacing (c.target, card);
        EXPECT_EQ ((bool) written, c.written);
        // Compared for successes too, where the cause must be empty.
        EXPECT_EQ (written.cause(), c.cause);
        if (! c.written)
            continue;
        juce::MemoryBlock read;
        EXPECT_TRUE (c.target.loadFileAsData (read));
        EXPECT_EQ (read, card);
        struct stat info {};
        ASSERT_EQ (::stat (c.target.getFullPathName().toRawUTF8(), &info), 0);
        if (c.before != 0)
        {
            // 07777 keeps the permission and special bits and drops the file type, which st_mode
            // also holds.
            EXPECT_EQ (info.st_mode & 07777, c.before);
        }
    }
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file stayed";
    folder.getFile().deleteRecursively();
}
