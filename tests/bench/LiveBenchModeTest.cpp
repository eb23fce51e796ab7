/*
 * Starts the application as a process of its own in live bench mode and checks how it ended, what
 * it printed and which files it left. Runs that get as far as measuring are given environment
 * variables that lead the cache folder to a place below a scratch folder, or to one that cannot be
 * used. The tests look at the ending first, then at the report lines, then at the CSV file, since
 * each step only makes sense once the one before it holds. Files have to be read while the scratch
 * folder is in scope, because its destructor deletes them.
 */
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace
{
std::string zamMaximizer()
{
    return testplugins::zam ("ZaMaximX2").getFullPathName().toStdString();
}

std::string ourEffect()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
}

/** A fresh folder that goes with the test. */
struct ScratchFolder
{
    // createTempFile only picks an unused name, so the folder itself is made here. The member
    // below is already initialised when this body runs.
    ScratchFolder() { folder.createDirectory(); }
    // Runs as well when an ASSERT leaves the test early, so a failed test leaves no folder behind.
    ~ScratchFolder() { folder.deleteRecursively(); }
    // Only builds the name and creates nothing. An empty child gives the folder itself, which one
    // of the unwritable cases uses.
    std::string path (const char* child) const { return folder.getChildFile (child).getFullPathName().toStdString(); }
    juce::File folder = juce::File::createTempFile ("live-bench");
};

/** The rows of a CRLF text; false when a line ends otherwise. */
bool crlfRows (const juce::String& text, juce::StringArray& rows)
{
    if (! text.endsWith ("\r\n"))
        return false;
    // Dropping just the last "\n" avoids an empty row at the end and leaves every row its "\r":
    // "a\r\nb\r\n" splits into "a\r" and "b\r", which become "a" and "b". Empty text has already
    // been refused above.
    rows = juce::StringArray::fromTokens (text.dropLastCharacters (1), "\n", "");
    for (auto& row : rows)
    {
        // Refuses a bare "\n", whose row has no "\r" at its end, and also a stray "\r" inside a
        // row. After a refusal rows may be partly trimmed, so callers use it only when the result
        // is true.
        if (! row.endsWith ("\r") || row.dropLastCharacters (1).containsChar ('\r'))
            return false;
        row = row.dropLastCharacters (1);
    }
    return true;
}

// Reads the number that follows the label and stops at the unit. A missing label leaves an empty
// string, which reads as 0, so the tests also check the form of the line: an expected value of 0
// would otherwise match by accident.
double afterLabel (const juce::String& line, const juce::String& label)
{
    return line.fromFirstOccurrenceOf (label, false, false).getDoubleValue();
}
} // namespace

TEST (LiveBenchMode, RefusesWhatItCannotRun)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string output;
    };
    // The output is compared whole, so a refusal may print its one message and nothing more. "48k"
    // is turned down as it stands rather than read as 48, and a missing value is reported as
    // "nothing".
    const Case cases[] = {
        { { "--bench-live" }, "usage: KELDARA --bench-live <path> [--seconds 0.1..3600 s (less than 1 reads 1)] [--level -24..0 "
          "dBFS] [--sr 8000..768000 Hz] [--csv out.csv] [--param name=0..1]...\n" },
        { { "--bench-live", "NATIVE:eq" }, "error: native: sources are not available in this build\n" },
        { { "--bench-live", "/nowhere/none.vst3" }, "error: File not found: /nowhere/none.vst3\n" },
        { { "--bench-live", ourEffect(), "--sr" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got nothing)\n" },
        { { "--bench-live", ourEffect(), "--sr", "48k" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 48k)\n" },
    };
    for (const auto& c : cases)
    {
        const auto r = appprocess::run (c.args);
        EXPECT_TRUE (r.ending.exited) << c.output;
        EXPECT_EQ (r.ending.exitCode, 1) << c.output;
        EXPECT_EQ (r.output, c.output);
    }
}

// A maximiser below its threshold passes the level untouched behind its look-ahead of 480 samples;
// our EQ with its peak at +6 dB (1 kHz, Q 1) has no latency and +6 dB at 1 kHz. The live curve
// and the sweep measure the same response and agree within 0.1 dB across the audible band.
TEST (LiveBenchMode, LiveCurveLinesUpWithTheSweepInTheUsersCacheFolder)
{
    // Peak Gain is given as a normalised value: 0.625 is the setting that yields the 6 dB expected
    // in the last field.
    const struct
    {
        std::vector<std::string> args;
        const char* name;
        int reportedLatency;
        double gainAt1kDb;
    } cases[] = {
        { { "--bench-live", zamMaximizer() }, "ZaMaximX2", 480, 0.0 },
        { { "--bench-live", testplugins::ours ("KeldaraTestEQ").getFullPathName().toStdString(), "--param", "Peak Gain=0.625" },
          "KeldaraTestEQ", 0, 6.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Made anew for each case, so the second plugin cannot be credited with the CSV file of
        // the first.
        const ScratchFolder scratch;
        // Only named here, not created: the application has to make the folder itself, and its
        // access rights are checked further down.
        const auto cache = scratch.path ("cache");
        const auto r = appprocess::run (c.args, 180000, { "XDG_CACHE_HOME=" + cache });
        ASSERT_TRUE (r.ending.exited) << r.output;
        ASSERT_EQ (r.ending.exitCode, 0) << r.output;

        auto lines = reportlines::split (r.output);
        // Lines starting with "set [" may come before the report and are dropped, so that both
        // cases share the same line numbers. The loop also ends on an empty list, where lines[0]
        // is an empty string.
        while (lines[0].startsWith ("set ["))
            lines.remove (0);
        // Four lines of figures, the curve's title, seven curve points, a blank line, three lines
        // on jaggedness and the path of the file make 17.
        ASSERT_EQ (lines.size(), 17) << r.output;
        EXPECT_EQ (lines[0], juce::String ("plugin:      ") + c.name + " (live multisine)");
        EXPECT_EQ (lines[1], "level:       -12 dBFS peak @ 48000 Hz");
        EXPECT_TRUE (lines[2].startsWith ("gain @ 1k:   ") && lines[2].endsWith (" dB")) << lines[2];
        EXPECT_NEAR (afterLabel (lines[2], "gain @ 1k:"), c.gainAt1kDb, 0.05);
        EXPECT_TRUE (lines[3].startsWith ("latency:     reported " + juce::String (c.reportedLatency) + " smp, live-measured ")
                     && lines[3].endsWith (" smp (period-unwrapped to reported)"))
            << lines[3];
        // Within half a sample: for ZaMaximX2 anything from 479.5 to 480.5 passes.
        EXPECT_NEAR (afterLabel (lines[3], "live-measured"), c.reportedLatency, 0.5);
        EXPECT_EQ (lines[4], "curve (Hz, dB, deg):");
        const char* listed[] = { "30", "100", "300", "1000", "3000", "10000", "20000" };
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_TRUE (lines[5 + i].startsWith ("  ")) << lines[5 + i];
            // Splitting at single blanks turns each double blank into an empty field: "30  0.00
            // 0.0" gives "30", "", "0.00", "", "0.0".
            const auto fields = juce::StringArray::fromTokens (lines[5 + i].substring (2), " ", "");
            ASSERT_EQ (fields.size(), 5) << lines[5 + i]; // two blanks between the three fields
            EXPECT_EQ (fields[0], listed[i]);
        }
        EXPECT_EQ (lines[12], "");
        EXPECT_EQ (lines[13], "jaggedness (RMS 2nd-diff dB, 100 Hz..15 kHz):");
        EXPECT_TRUE (lines[14].startsWith ("  live  = ") && lines[14].endsWith (" dB")) << lines[14];
        EXPECT_TRUE (lines[15].startsWith ("  sweep = ")) << lines[15];

        const auto file = juce::File (cache).getChildFile ("KELDARA").getChildFile ("keldara_live_vs_sweep.csv");
        EXPECT_EQ (lines[16], "wrote " + file.getFullPathName());

        struct stat info {};
        // Must succeed before the mode is read, as info would otherwise still hold zeros.
        ASSERT_EQ (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
        // The mask keeps the nine permission bits and drops the file type that st_mode also
        // carries. 0700 leaves group and others without any access.
        EXPECT_EQ (info.st_mode & 0777, 0700u) << "the cache folder is the user's alone";

        juce::StringArray rows;
        ASSERT_TRUE (crlfRows (file.loadFileAsString(), rows));
        // One header row and 2048 points.
        ASSERT_EQ (rows.size(), 2049);
        EXPECT_EQ (rows[0], "freqHz,liveDb,sweepDb");
        int compared = 0;
        for (int i = 1; i < rows.size(); ++i)
        {
            const auto fields = juce::StringArray::fromTokens (rows[i], ",", "");
            ASSERT_EQ (fields.size(), 3) << rows[i];
            const double hz = fields[0].getDoubleValue();
            if (hz < 20.0 || hz > 20000.0)
                continue;
            // An empty field would read as 0 dB and agree with a plugin that passes the level
            // unchanged, so it has to be ruled out before the comparison.
            ASSERT_TRUE (fields[2].isNotEmpty()) << rows[i];
            EXPECT_NEAR (fields[1].getDoubleValue(), fields[2].getDoubleValue(), 0.1) << rows[i];
            ++compared;
        }
        // Keeps the loop from passing because it skipped its rows: at least 1901 of the 2048
        // points must lie between 20 Hz and 20 kHz.
        EXPECT_GT (compared, 1900);
    }
}

// Even a run asked to last 0.2 s runs for a second, long enough for a first curve; with "--csv"
// the report, the sweep and the comparison file are all left out.
TEST (LiveBenchMode, CsvModeWritesTheLiveCurveAndTwoLines)
{
    const ScratchFolder scratch;
    const auto csv = scratch.path ("live.csv");
    const auto r = appprocess::run ({ "--bench-live", ourEffect(), "--seconds", "0.2", "--csv", csv }, 120000,
                                    { "XDG_CACHE_HOME=" + scratch.path ("cache") });
    ASSERT_TRUE (r.ending.exited) << r.output;
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    // Compared whole, which also proves that no "wrote" line and no curve are printed in this
    // mode.
    EXPECT_EQ (r.output, "unresolved:  0 of 2048 points\nlatency:     reported 0 smp, measured 0.0 smp\n");
    // The folder also keeps the transforms' plans; the comparison file is what this mode leaves out.
    EXPECT_FALSE (juce::File (scratch.path ("cache")).getChildFile ("KELDARA/keldara_live_vs_sweep.csv").exists()) << "no comparison file";

    juce::StringArray rows;
    ASSERT_TRUE (crlfRows (juce::File (csv).loadFileAsString(), rows));
    ASSERT_EQ (rows.size(), 2049);
    EXPECT_EQ (rows[0], "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz,res");
    for (int i = 1; i < rows.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i], ",", "");
        // Settles the number of columns first, so that field 1 is the "db" of the header.
        ASSERT_EQ (fields.size(), 9) << rows[i];
        // The wire: 0 dB everywhere.
        EXPECT_NEAR (fields[1].getDoubleValue(), 0.0, 0.01) << rows[i];
    }
}

TEST (LiveBenchMode, CacheFolderFollowsTheUsersEnvironment)
{
    const ScratchFolder scratch;
    const auto home = scratch.path ("home");
    ASSERT_TRUE (juce::File (home).createDirectory()) << "a home is a folder that exists";
    // An absolute XDG_CACHE_HOME is used as given, with KELDARA below it. An empty or a relative
    // one counts as not set, and the folder then lies in .cache below HOME.
    const struct
    {
        std::string cacheVariable;
        std::string folder;
    } cases[] = {
        { "XDG_CACHE_HOME=" + scratch.path ("xdg"), scratch.path ("xdg") + "/KELDARA" },
        { "XDG_CACHE_HOME=", home + "/.cache/KELDARA" },
        { "XDG_CACHE_HOME=relative/cache", home + "/.cache/KELDARA" },
    };
    for (const auto& c : cases)
    {
        // The last two cases share one folder. Without this the third could pass on the file that
        // the second left there.
        juce::File (c.folder).deleteRecursively();
        const auto r = appprocess::run ({ "--bench-live", ourEffect(), "--seconds", "1" }, 120000,
                                        { "HOME=" + home, c.cacheVariable });
        ASSERT_EQ (r.ending.exitCode, 0) << r.output;
        const auto file = c.folder + "/keldara_live_vs_sweep.csv";
        EXPECT_EQ (reportlines::split (r.output).strings.getLast(), juce::String ("wrote " + file));
        EXPECT_TRUE (juce::File (file).existsAsFile()) << c.cacheVariable;
    }
}

// Without an absolute XDG_CACHE_HOME and without a usable home there is no cache folder: the run
// says so and writes the comparison nowhere in its place. The rows run side by side.
TEST (LiveBenchMode, WithoutAUsableHomeTheComparisonIsNotWritten)
{
    const ScratchFolder scratch;
    const auto plainFile = juce::File (scratch.path ("plain-file"));
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    // The missing home lies below the plain file, where no process on the machine can make it
    // while the runs look for it.
    const std::string homes[] = { scratch.path ("plain-file"), scratch.path ("plain-file") + "/missing" };

    // Both processes are started before either is waited for. The order matches homes, so index i
    // names the same case in both.
    std::vector<std::unique_ptr<appprocess::Running>> runs;
    for (const auto& home : homes)
        runs.push_back (std::make_unique<appprocess::Running> (
            std::vector<std::string> { "--bench-live", ourEffect(), "--seconds", "0.1" }, appprocess::Running::Output::collect,
            appprocess::Environment { "HOME=" + home, "XDG_CACHE_HOME=" }));
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE (homes[i]);
        // The output is compared only once the process has ended, when its last line is final.
        const auto ending = runs[i]->waitForEnd (120000);
        EXPECT_TRUE (ending.exited) << runs[i]->output();
        EXPECT_EQ (ending.exitCode, 1) << runs[i]->output();
        EXPECT_EQ (reportlines::split (runs[i]->output()).strings.getLast(),
                   juce::String ("error: could not write keldara_live_vs_sweep.csv: there is no cache folder "
                                 "(XDG_CACHE_HOME is not set and HOME (" + homes[i] + ") is not a folder)"));
    }
    EXPECT_EQ (plainFile.loadFileAsString(), "not a folder");
    // The one child left is plain-file itself. A folder made as a substitute for the home would
    // raise the count.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing made in the home's place";
}

TEST (LiveBenchMode, UnwritableFilesEndTheRunWithAnError)
{
    const ScratchFolder scratch;
    const auto blocker = juce::File (scratch.path ("plain-file"));
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // Someone else's folder planted as a link where the cache folder goes: the file must not land there.
    const auto elsewhere = juce::File (scratch.path ("elsewhere"));
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto linkedCache = juce::File (scratch.path ("linked"));
    ASSERT_TRUE (linkedCache.createDirectory());
    // Called on the target: this makes "linked/KELDARA" a link that points to elsewhere. False
    // means that nothing already there is replaced.
    ASSERT_TRUE (elsewhere.createSymbolicLink (linkedCache.getChildFile ("KELDARA"), false));

    // The first two cases have a usable cache and fail on the "--csv" target alone. The last two
    // give no "--csv", so the run tries to write its comparison file and fails on the cache
    // folder: once because its parent is a plain file, once because KELDARA is a link. An empty
    // cause is a check too, since the line must then end with the file's name.
    const struct
    {
        std::vector<std::string> extraArgs;
        std::string cache;
        std::string unwritable;
        std::string cause; // said after the file's name, when the system gave one
    } cases[] = {
        { { "--csv", scratch.path ("plain-file") + "/live.csv" }, scratch.path ("cache"), scratch.path ("plain-file") + "/live.csv",
          " (not a directory)" },
        { { "--csv", scratch.path ("") }, scratch.path ("cache"), scratch.folder.getFullPathName().toStdString(), " (it is a folder)" },
        { {}, scratch.path ("plain-file"), scratch.path ("plain-file") + "/KELDARA/keldara_live_vs_sweep.csv", "" },
        { {}, linkedCache.getFullPathName().toStdString(), linkedCache.getFullPathName().toStdString() + "/KELDARA/keldara_live_vs_sweep.csv", "" },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args { "--bench-live", ourEffect(), "--seconds", "1" };
        args.insert (args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const auto r = appprocess::run (args, 120000, { "XDG_CACHE_HOME=" + c.cache });
        EXPECT_TRUE (r.ending.exited) << r.output;
        EXPECT_EQ (r.ending.exitCode, 1) << r.output;
        EXPECT_EQ (reportlines::split (r.output).strings.getLast(), juce::String ("error: could not write " + c.unwritable + c.cause)) << r.output;
    }
    // Read after all the runs: the linked case must have put neither the file nor a folder through
    // the link.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
