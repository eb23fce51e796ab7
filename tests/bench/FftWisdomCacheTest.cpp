#include "signal/VhFftWisdom.h"
#include "support/AppProcess.h"
#include "support/CaptureStderr.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace
{
constexpr const char* wisdomName = "fftw-estimated-wisdom";

struct CurveRun
{
    appprocess::Result result;
    juce::String csv;
};

// A frequency-response run of a plug-in with its cache folder at cache.
CurveRun curveWithCache (const std::string& plugin, const juce::File& cache, const juce::File& csv)
{
    CurveRun run;
    run.result = appprocess::run ({ "--bench-curve", plugin, "--csv", csv.getFullPathName().toStdString() }, 180000,
                                  { "XDG_CACHE_HOME=" + cache.getFullPathName().toStdString() });
    run.csv = csv.loadFileAsString();
    return run;
}

// The report less its CPU line, the one reading that is the machine's and not the measurement's.
juce::String withoutCpuLine (const std::string& report)
{
    auto lines = juce::StringArray::fromLines (juce::String (report));
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith ("CPU:"))
            lines.remove (i);
    return lines.joinIntoString ("\n");
}
} // namespace

// The same measurement writes the same file and the same report, to the byte, whether the
// transforms' plans came from the wisdom, were worked out afresh, or could not be kept at all: the
// test EQ (a curve with a shape) and the wire effect (flat, where every bin of a cell has the same
// level but for rounding).
TEST (FftWisdomCache, EveryCacheStateGivesTheSameBytesAndLeavesWisdomThatReadsBack)
{
    const testsupport::TemporaryHome home;
    const auto csv = home.home().getChildFile ("curve.csv");

    for (const auto* name : { "KeldaraTestEQ", "KeldaraTestEffect" })
    {
        const auto plugin = testplugins::oursPath (name);
        const auto folder = home.home().getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());

        // The reference: no cache folder can be made under a plain file, so no plan is kept.
        const auto plainFile = folder.getChildFile ("plain-file");
        ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
        const auto unkept = curveWithCache (plugin, plainFile, csv);
        ASSERT_EQ (unkept.result.ending.exitCode, 0) << unkept.result.output;
        ASSERT_GT (juce::StringArray::fromLines (unkept.csv).size(), 1000) << name;
        EXPECT_EQ (plainFile.loadFileAsString(), "not a folder");

        const auto freshCache = folder.getChildFile ("fresh");
        const auto corruptCache = folder.getChildFile ("corrupt");
        ASSERT_TRUE (corruptCache.getChildFile ("KELDARA").createDirectory());
        ::chmod (corruptCache.getChildFile ("KELDARA").getFullPathName().toRawUTF8(), 0700);
        ASSERT_TRUE (corruptCache.getChildFile ("KELDARA").getChildFile (wisdomName).replaceWithText (
            "(fftw-3.3.10 fftw_wisdom #x0 #x0 #x0 #x0\n  (\"rdft2-ct-dit\" 0 #x"));

        const struct
        {
            const char* what;
            juce::File cache;
        } cases[] = {
            { "a fresh cache folder", freshCache },
            { "the fresh cache folder once more, its wisdom read", freshCache },
            { "a cache with a wisdom file that does not parse", corruptCache },
        };
        for (const auto& c : cases)
        {
            const auto run = curveWithCache (plugin, c.cache, csv);
            ASSERT_EQ (run.result.ending.exitCode, 0) << name << ", " << c.what << "\n" << run.result.output;
            EXPECT_TRUE (run.csv == unkept.csv) << name << ", " << c.what << ": the listing differs";
            EXPECT_EQ (withoutCpuLine (run.result.output), withoutCpuLine (unkept.result.output)) << name << ", " << c.what;
            const auto wisdom = c.cache.getChildFile ("KELDARA").getChildFile (wisdomName);
            EXPECT_TRUE (importFftWisdom (wisdom)) << name << ", " << c.what << ": " << wisdom.loadFileAsString();
            EXPECT_EQ (wisdom.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1)
                << name << ", " << c.what;
        }
    }
}

TEST (FftWisdomCache, ProcessesThatWriteTheWisdomAtOnceLeaveOneWholeFile)
{
    const testsupport::TemporaryHome home;
    const auto cache = home.home().getChildFile ("cache");
    std::vector<std::thread> runs;
    std::vector<appprocess::Result> results (3);
    for (size_t i = 0; i < results.size(); ++i)
        runs.emplace_back (
            [&, i]
            {
                results[i] = appprocess::run ({ "--bench-curve", testplugins::oursPath ("KeldaraTestEQ"), "--sr", "96000" }, 180000,
                                              { "XDG_CACHE_HOME=" + cache.getFullPathName().toStdString() });
            });
    for (auto& run : runs)
        run.join();
    for (const auto& r : results)
        ASSERT_EQ (r.ending.exitCode, 0) << r.output;

    // One file, whole, and no temporary file left beside it.
    const auto folder = cache.getChildFile ("KELDARA");
    EXPECT_TRUE (importFftWisdom (folder.getChildFile (wisdomName))) << folder.getChildFile (wisdomName).loadFileAsString();
    const auto files = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), wisdomName);
}

// A process whose transforms the wisdom holds all leaves the file as it was; one that has to plan
// a transform the wisdom lacks writes the file again, with it.
TEST (FftWisdomCache, OnlyAProcessThatPlannedATransformTheWisdomLackedWritesIt)
{
    const testsupport::TemporaryHome home;
    const auto cache = home.home().getChildFile ("cache");
    const auto wisdom = cache.getChildFile ("KELDARA").getChildFile (wisdomName);
    const auto wire = testplugins::oursPath ("KeldaraTestEffect");
    const std::vector<std::string> nullComparison { "--bench-null", wire, wire }, harmonics { "--bench", wire };

    struct FileState
    {
        ino_t inode = 0;
        timespec modified {};
        juce::String text;
        bool operator== (const FileState& o) const
        {
            return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec && text == o.text;
        }
    };
    const auto state = [&wisdom]
    {
        struct stat info {};
        FileState s;
        if (::stat (wisdom.getFullPathName().toRawUTF8(), &info) == 0)
            s = { info.st_ino, info.st_mtim, wisdom.loadFileAsString() };
        return s;
    };

    const struct
    {
        const char* what;
        std::vector<std::string> args;
        bool writes;
    } runs[] = {
        { "the null comparison with no wisdom", nullComparison, true },
        { "the null comparison again", nullComparison, false },
        { "the harmonics run, whose transform size is new", harmonics, true },
        { "the harmonics run again", harmonics, false },
        { "the null comparison once more", nullComparison, false },
    };
    for (const auto& r : runs)
    {
        const auto before = state();
        const auto result = appprocess::run (r.args, 180000, { "XDG_CACHE_HOME=" + cache.getFullPathName().toStdString() });
        ASSERT_EQ (result.ending.exitCode, 0) << r.what << "\n" << result.output;
        const auto after = state();
        ASSERT_TRUE (importFftWisdom (wisdom)) << r.what << ": " << after.text;
        if (r.writes)
            EXPECT_FALSE (after == before) << r.what << ": the wisdom was not written";
        else
            EXPECT_TRUE (after == before) << r.what << ": the wisdom was written, though nothing was added to it";
    }
}

// What lies in the wisdom file's place is read only when it is a regular file of sane size: a FIFO
// (or a link to one) would hold every measurement waiting for a writer, and a huge file would be
// read whole into memory. Each is left unread and as it was, with one message, and the
// measurement goes on with plans worked out afresh.
TEST (FftWisdomCache, AWisdomFileThatIsNoRegularFileOfSaneSizeIsLeftUnread)
{
    const testsupport::TemporaryHome home;
    const struct
    {
        const char* what;
        std::function<bool (const juce::File& place, const juce::File& folder)> make;
        const char* problem;
    } cases[] = {
        { "a FIFO", [] (const juce::File& place, const juce::File&) { return ::mkfifo (place.getFullPathName().toRawUTF8(), 0600) == 0; },
          "it is not a regular file" },
        { "a link to a FIFO",
          [] (const juce::File& place, const juce::File& folder)
          {
              const auto fifo = folder.getChildFile ("elsewhere.fifo");
              return ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0
                     && ::symlink (fifo.getFullPathName().toRawUTF8(), place.getFullPathName().toRawUTF8()) == 0;
          },
          "it is not a regular file" },
        { "a folder", [] (const juce::File& place, const juce::File&) { return place.createDirectory().wasOk(); }, "it is a folder" },
        { "a sparse file of 2 GiB",
          [] (const juce::File& place, const juce::File&)
          {
              return place.create().wasOk() && ::truncate (place.getFullPathName().toRawUTF8(), (off_t) 2 * 1024 * 1024 * 1024) == 0;
          },
          "it is larger than 4 MB" },
    };
    for (const auto& c : cases)
    {
        const auto cache = home.home().getChildFile (juce::String (c.what).replace (" ", "-"));
        const auto keldara = cache.getChildFile ("KELDARA");
        ASSERT_TRUE (keldara.createDirectory());
        ::chmod (keldara.getFullPathName().toRawUTF8(), 0700);
        const auto place = keldara.getChildFile (wisdomName);
        ASSERT_TRUE (c.make (place, cache)) << c.what;
        struct stat before {};
        ASSERT_EQ (::lstat (place.getFullPathName().toRawUTF8(), &before), 0) << c.what;

        CaptureStderr errors;
        const auto run = appprocess::run ({ "--bench", testplugins::oursPath ("KeldaraTestEffect") }, 60000,
                                          { "XDG_CACHE_HOME=" + cache.getFullPathName().toStdString() });
        const auto messages = errors.text();
        ASSERT_FALSE (run.ending.timedOut) << c.what << ": the run waited on the file";
        EXPECT_EQ (run.ending.exitCode, 0) << c.what << "\n" << run.output;
        const auto message = "KELDARA: the FFT plan cache " + place.getFullPathName() + " was left unread and is kept as it is: " + c.problem + "\n";
        EXPECT_TRUE (messages.contains (message)) << c.what << ": " << messages;
        EXPECT_EQ (messages.indexOf (message), messages.lastIndexOf (message)) << c.what << ": said more than once";

        struct stat after {};
        ASSERT_EQ (::lstat (place.getFullPathName().toRawUTF8(), &after), 0) << c.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << c.what << ": replaced";
        EXPECT_EQ (after.st_size, before.st_size) << c.what << ": written";
        EXPECT_EQ (after.st_mode, before.st_mode) << c.what;
    }
}
