#include "signal/VhFftWisdom.h"
#include "support/AppProcess.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace
{
struct CurveRun
{
    appprocess::Result result;
    juce::StringArray csvRows;
};

// A frequency-response run of the test EQ (a curve with a shape) with its cache folder at cache.
CurveRun eqCurveWithCache (const juce::File& cache, const juce::File& csv)
{
    CurveRun run;
    run.result = appprocess::run ({ "--bench-curve", testplugins::oursPath ("KeldaraTestEQ"), "--csv", csv.getFullPathName().toStdString() },
                                  180000, { "XDG_CACHE_HOME=" + cache.getFullPathName().toStdString() });
    run.csvRows = juce::StringArray::fromLines (csv.loadFileAsString().trimEnd());
    return run;
}

// The level (dB) and phase (degrees) columns of two curve listings agree within what rounding in
// the transforms can move them: the plans differ in the order of their sums, not in what they sum.
void expectSameCurve (const juce::StringArray& rows, const juce::StringArray& reference, const std::string& what)
{
    ASSERT_EQ (rows.size(), reference.size()) << what;
    ASSERT_GT (rows.size(), 1000) << what;
    for (int i = 1; i < rows.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i], ",", "");
        const auto expected = juce::StringArray::fromTokens (reference[i], ",", "");
        ASSERT_EQ (fields[0], expected[0]) << what << ", row " << i;
        EXPECT_NEAR (fields[1].getDoubleValue(), expected[1].getDoubleValue(), 1e-5) << what << ", row " << i;
        EXPECT_NEAR (fields[2].getDoubleValue(), expected[2].getDoubleValue(), 2e-4) << what << ", row " << i;
    }
}
} // namespace

TEST (FftWisdomCache, EveryCacheStateGivesTheSameCurveAndLeavesWisdomThatReadsBack)
{
    const testsupport::TemporaryHome home;
    const auto csv = home.home().getChildFile ("curve.csv");

    // The reference: no cache folder can be made under a plain file, so no plan is timed.
    const auto plainFile = home.home().getChildFile ("plain-file");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    const auto untimed = eqCurveWithCache (plainFile, csv);
    ASSERT_EQ (untimed.result.ending.exitCode, 0) << untimed.result.output;
    EXPECT_EQ (plainFile.loadFileAsString(), "not a folder");

    const auto freshCache = home.home().getChildFile ("fresh");
    const auto corruptCache = home.home().getChildFile ("corrupt");
    ASSERT_TRUE (corruptCache.getChildFile ("KELDARA").createDirectory());
    ::chmod (corruptCache.getChildFile ("KELDARA").getFullPathName().toRawUTF8(), 0700);
    ASSERT_TRUE (corruptCache.getChildFile ("KELDARA/fftw-wisdom").replaceWithText ("(fftw-3.3.10 fftw_wisdom #x0 #x0 #x0 #x0\n  (\"rdft2-ct-dit\" 0 #x"));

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
        const auto run = eqCurveWithCache (c.cache, csv);
        ASSERT_EQ (run.result.ending.exitCode, 0) << c.what << "\n" << run.result.output;
        expectSameCurve (run.csvRows, untimed.csvRows, c.what);
        const auto wisdom = c.cache.getChildFile ("KELDARA/fftw-wisdom");
        EXPECT_TRUE (importFftWisdom (wisdom)) << c.what << ": " << wisdom.loadFileAsString();
        EXPECT_EQ (wisdom.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1)
            << c.what;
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
    EXPECT_TRUE (importFftWisdom (folder.getChildFile ("fftw-wisdom"))) << folder.getChildFile ("fftw-wisdom").loadFileAsString();
    const auto files = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), "fftw-wisdom");
}

// A process whose transforms the wisdom holds all leaves the file as it was, whether their timing
// finished or ran out of time (the null comparison's 2^19-point transforms run out of the time
// the planner is given; its 8192-point one is timed in full on an idle machine). One that has to
// time a transform the wisdom lacks writes the file again, with it.
TEST (FftWisdomCache, OnlyAProcessThatTimedATransformTheWisdomLackedWritesIt)
{
    const testsupport::TemporaryHome home;
    const auto cache = home.home().getChildFile ("cache");
    const auto wisdom = cache.getChildFile ("KELDARA/fftw-wisdom");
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
