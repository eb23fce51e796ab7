/*
 * Checks the software test mode of the app from two sides. The report printer is fed hand-filled
 * VhSoftwareResult records in this process, with stdout captured, so the wording and rounding of
 * its lines can be pinned exactly. The whole mode is run as a separate app process on real
 * plug-ins, where labels, marks and line starts are compared because measured figures vary. Both
 * sides share effectLabels as the expected order of report lines. The environment given to a run
 * selects how our test plug-in misbehaves, or marks the run's processes so that leftovers can be
 * counted.
 */
#include <gtest/gtest.h>

#include "bench/VhSoftwareBenchReport.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

namespace
{
// Five minutes for a run that loads a plug-in. The usage test does without it, since its runs end
// at their arguments.
constexpr int softwareRunLimitMs = 300000;

std::string ourPlugin (const char* name)
{
    return testplugins::ours (name).getFullPathName().toStdString();
}

/** Each line's label: the text up to the first colon. */
juce::StringArray reportLabels (const juce::String& report)
{
    juce::StringArray labels;
    // Detail lines are indented and belong to the labelled line above them, so "             lost:
    // Tone (0.50 -> 0.00)" adds no label. A line without a colon would be added whole, which makes
    // a stray message in the output fail the comparison with effectLabels.
    for (const auto& line : reportlines::split (report))
        if (! line.startsWith (" "))
            labels.add (line.upToFirstOccurrenceOf (":", false, false));
    return labels;
}

// The order counts, because the arrays are compared entry by entry. "verdict" must stay last, at
// index 8: the instrument tests put their extra labels between "big buffers" and it.
const juce::StringArray effectLabels { "plugin", "rate", "audio thr", "new session", "instances",
                                       "autosave", "transport", "big buffers", "verdict" };

/** Processes, children or orphans, that carry marker in their environment. */
int processesMarked (const juce::String& marker)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        juce::MemoryBlock environment;
        // The open fails for entries of /proc that are not processes, for processes of other users
        // and for one that ended since the listing; these are passed over, not treated as errors.
        juce::FileInputStream in (entry.getFile().getChildFile ("environ"));
        if (in.openedOk() && in.readIntoMemoryBlock (environment) > 0
            && environment.toString().contains (marker))
            ++count;
    }
    return count;
}

std::string printedReport (const VhSoftwareResult& r)
{
    // The capture has to exist before the report is printed, and its text is taken before it goes
    // out of scope. The 12.34 seconds handed over show up as "(12.3 s)" on the rate line.
    CaptureStdout capture;
    printSoftwareReport (r, "VST3", 12.34);
    return capture.text();
}
} // namespace

TEST (SoftwareBenchMode, UsageAndBadOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string output;
    };
    // An empty output means that the exact text is not pinned and only the "error: " start is
    // required. The "--sr 0" case names a plug-in file, yet the one line expected is about the
    // rate: the option is refused before anything is said about the file.
    const Case cases[] = {
        { { "--bench-software" },
          "usage: KELDARA --bench-software <path> [--sr 8000..768000 Hz] [--abort-after 0..86400 s] "
          "[--param name=0..1]...\n" },
        { { "--bench-software", "x.vst3", "--sr", "0" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 0)\n" },
        { { "--bench-software", "native:thing" }, "" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run (c.args);
        EXPECT_TRUE (run.ending.exited);
        EXPECT_EQ (run.ending.exitCode, 1);
        if (! c.output.empty())
        {
            EXPECT_EQ (run.output, c.output);
        }
        else
        {
            // rfind with position 0 can match only at the very start, so this is a starts-with
            // test that does not search the rest of the output.
            EXPECT_EQ (run.output.rfind ("error: ", 0), 0u) << run.output;
        }
    }
}

TEST (SoftwareBenchMode, ReportLinesOfOneRecord)
{
    VhSoftwareResult r;
    r.pluginName = "Fx";
    // The entries follow the order of the tests in the report: index 0 is the audio thread, 1 the
    // new session, 2 the instances, so the crash at index 3 must appear on the autosave line.
    r.testFailure = { "", "", "", "crashed (bad memory access) at saving", "", "", "" };
    r.rtTested = true;
    r.rtBlocks = 100;
    // A fraction shows that the count is cut, not rounded: 12.9 must print as "12 calls".
    r.rtHeapCalls = 12.9;
    r.freshTested = true;
    r.freshLostNames = { "Tone" };
    r.freshLostValues = { "0.50 -> 0.00" };
    r.bigTested = true;
    r.bigFailures = { "8192 samples: silence" };
    r.bigPassed = { "2048 samples", "4096 samples" };
    r.bigWorstDb = -3.04;
    r.bigWorstCase = "8192 samples";

    const auto lines = reportlines::split (printedReport (r));
    EXPECT_EQ (reportLabels (lines.joinIntoString ("\n")), effectLabels) << "an effect prints no instrument lines";
    EXPECT_EQ (lines[0], "plugin:      Fx (VST3)");
    EXPECT_EQ (lines[1], "rate:        48000 Hz   (12.3 s)");
    EXPECT_TRUE (lines[2].startsWith ("audio thr:   heap in 0 of 100 buffers (12 calls), first second 0 calls;")) << lines[2];
    EXPECT_EQ (lines[3], "new session: null n/a  repeat n/a  settled 0.00 s  lost 1  (!)");
    EXPECT_EQ (lines[4], "             lost: Tone (0.50 -> 0.00)");
    EXPECT_EQ (lines[6], "autosave:    not measured  ** crashed (bad memory access) at saving **") << "no figure of a crashed test";
    EXPECT_EQ (lines[8], "big buffers: worst -3.0 dB (8192 samples), passed 2048 samples, 4096 samples  (!)");
    EXPECT_EQ (lines[9], "             8192 samples: silence");
    EXPECT_TRUE (lines[10].startsWith ("verdict:     3 problems: crashed in the autosave test, ")) << lines[10];
}

TEST (SoftwareBenchMode, InstrumentLines)
{
    struct Case
    {
        const char* what;
        // Applied on top of the common record built in the loop, so a case states only what sets
        // it apart from a plain instrument.
        std::function<void (VhSoftwareResult&)> change;
        juce::StringArray extraLabels; // after "big buffers"
        const char* instrumentLine;
        const char* notesStart;
    };
    const Case cases[] = {
        { "plain instrument", [] (VhSoftwareResult&) {}, { "instrument", "notes" }, "instrument:  sound values = nulls",
          "notes:       release 0.3 s, timing error 511 smp, 128 notes peak 34.1 dB" },
        { "sequencer and drone, timing not judged",
          [] (VhSoftwareResult& r) { r.selfPlaying = true; r.soundsWithoutNotes = true; r.notesTimingJudged = false; r.spectralCompare = true; },
          { "sequencer", "drone", "instrument", "notes" }, "instrument:  sound values = spectrum distance (dB, 0 = same)",
          "notes:       release 0.3 s, timing error not judged, 128 notes peak 34.1 dB" },
        { "silent", [] (VhSoftwareResult& r) { r.silentOutput = true; }, { "instrument", "notes" }, "instrument:  SILENT",
          "notes:       release 0.3 s, timing error 511 smp" },
    };
    for (const auto& c : cases)
    {
        VhSoftwareResult r;
        r.pluginName = "Synth";
        r.instrument = true;
        r.notesTested = true;
        r.notesTimingJudged = true;
        r.noteReleaseSeconds = 0.3;
        // The two figures are printed differently: the timing error is cut to whole samples (511.7
        // gives 511), while the peak is rounded to one decimal (34.06 gives 34.1).
        r.noteTimingErrorSamples = 511.7;
        r.notePeakDb = 34.06;
        // Must come after the common values, or they would overwrite the case: the sequencer case
        // turns notesTimingJudged off again, and "511 smp" becomes "not judged".
        c.change (r);
        const auto report = juce::String (printedReport (r));
        auto expected = effectLabels;
        // The verdict is taken off and put back after the extra labels, since it closes the
        // report. The sequencer case thus expects 8 + 4 + 1 = 13 labels.
        expected.removeString ("verdict");
        expected.addArray (c.extraLabels);
        expected.add ("verdict");
        EXPECT_EQ (reportLabels (report), expected) << c.what;
        const auto lines = reportlines::split (report);
        EXPECT_EQ (reportlines::startingWith (lines, "instrument:"), c.instrumentLine) << c.what;
        EXPECT_TRUE (reportlines::startingWith (lines, "notes:").startsWith (c.notesStart)) << c.what << "\n" << report;
    }
}

TEST (SoftwareBenchMode, CleanEffectThroughChildCopies)
{
    // A limit of 0 must not end the run: the complete report and exit code 0 are expected, unlike
    // with the 2 seconds of the abort test.
    const auto run = appprocess::run ({ "--bench-software", ourPlugin ("KeldaraTestSoftware"), "--abort-after", "0" }, softwareRunLimitMs);
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    EXPECT_EQ (reportLabels (run.output), effectLabels) << run.output;
    // Two asterisks enclose the failure text on the line of a test that crashed, so none may
    // appear anywhere in a clean report.
    EXPECT_EQ (juce::String (run.output).indexOf ("**"), -1) << run.output;
}

TEST (SoftwareBenchMode, CleanInstrumentThroughChildCopies)
{
    const auto run = appprocess::run ({ "--bench-software", ourPlugin ("KeldaraTestSoftwareSynth") }, softwareRunLimitMs);
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    auto expected = effectLabels;
    // Index 8 is where the verdict stands in effectLabels; inserting there pushes it back, and
    // "notes" at 9 lands between "instrument" and the verdict.
    expected.insert (8, "instrument");
    expected.insert (9, "notes");
    EXPECT_EQ (reportLabels (run.output), expected) << run.output;
}

TEST (SoftwareBenchMode, CrashInAutosaveIsMarkedOnItsLine)
{
    const auto run = appprocess::run ({ "--bench-software", ourPlugin ("KeldaraTestSoftware") }, softwareRunLimitMs,
                                      { "KELDARA_TEST_SOFTWARE=crash-on-overlap" });
    // The crash takes down a child copy and not the app, so the run still ends with 0: a fault
    // found in the plug-in is a result, not a failed run.
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    const auto autosave = reportlines::startingWith (reportlines::split (run.output), "autosave:");
    EXPECT_TRUE (autosave.contains ("  ** crashed (bad memory access)") && autosave.endsWith (" **")) << run.output;
    EXPECT_EQ (reportLabels (run.output), effectLabels) << "the other tests still report";
}

// Tests that could not measure say so and why, under their own labels, instead of printing figures
// they never took: after a crash while the host saves during the load no copy gets to any test,
// and output that is NaN from the start leaves every sound comparison with nothing to compare.
TEST (SoftwareBenchMode, TestsThatCouldNotMeasureSaySoAndWhy)
{
    const juce::String notRun = "not run (every copy crashed (bad memory access) when asked for its state while loading)";
    const juce::String notCompared = "not compared (NaN/inf output from the start)";
    struct Case
    {
        const char* behaviour;
        // Only the lines a case lists are compared. The NaN case leaves out the audio thread and
        // autosave lines, as these do not compare sound; their labels are still checked.
        std::vector<std::pair<const char*, juce::String>> lineStarts; // label, what follows it
        juce::String verdictStart;
    };
    const Case cases[] = {
        { "crash-in-save",
          { { "audio thr:   ", notRun }, { "new session: ", notRun }, { "instances:   ", notRun },
            { "autosave:    ", "not measured  ** crashed (bad memory access) at saving while loading **" },
            { "transport:   ", notRun }, { "big buffers: ", notRun } },
          "verdict:     1 problem: crashed in the autosave test - the other tests did not run: every copy crashed" },
        { "nan-output",
          { { "new session: ", notCompared }, { "instances:   ", notCompared }, { "transport:   ", notCompared },
            { "big buffers: ", notCompared } },
          "verdict:     1 problem: its output is NaN or infinite - sound comparisons were not made: nothing finite came out" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run ({ "--bench-software", ourPlugin ("KeldaraTestSoftware") }, softwareRunLimitMs,
                                          { "KELDARA_TEST_SOFTWARE=" + std::string (c.behaviour) });
        EXPECT_EQ (run.ending.exitCode, 0) << c.behaviour << "\n" << run.output;
        const auto lines = reportlines::split (run.output);
        EXPECT_EQ (reportLabels (run.output), effectLabels) << c.behaviour;
        for (const auto& [label, text] : c.lineStarts)
            EXPECT_TRUE (reportlines::startingWith (lines, label).startsWith (label + text)) << c.behaviour << "\n"
                                                                                             << run.output;
        EXPECT_TRUE (reportlines::startingWith (lines, "verdict:").startsWith (c.verdictStart)) << c.behaviour << "\n"
                                                                                                 << run.output;
        // Words of a judgement or a figure. Searching the whole output also catches them behind an
        // otherwise correct line start, such as a "null n/a" after the reason.
        for (const char* claim : { "passed", "BROKEN", "NAN/INF", "n/a" })
            EXPECT_FALSE (juce::String (run.output).contains (claim)) << c.behaviour << ": " << claim << "\n" << run.output;
    }
}

TEST (SoftwareBenchMode, AbortAfterEndsTheRunAndLeavesNoChild)
{
    // The random number keeps processes of another run of this test, earlier or at the same time,
    // out of the count.
    const auto marker = "KELDARA_TEST_MARK=abort-" + juce::String (juce::Random().nextInt64());
    const auto run = appprocess::run ({ "--bench-software", ourPlugin ("KeldaraTestSoftware"), "--abort-after", "2" },
                                      softwareRunLimitMs, { marker.toStdString() });
    EXPECT_EQ (run.ending.exitCode, 1);
    // Compared whole: an aborted run prints no part of a report before the error.
    EXPECT_EQ (run.output, "error: aborted\n");
    EXPECT_EQ (processesMarked (marker), 0) << "the child copy was ended with the run";
}

// One run of the software tests on a zam plug-in: it must hold everything the first time.
static appprocess::Result runSoftwareBenchOnZam (const char* name)
{
    return appprocess::run ({ "--bench-software", testplugins::zam (name).getFullPathName().toStdString() }, softwareRunLimitMs);
}

// The parameter is the plug-in's name, so each plug-in is a test of its own and a failure names
// the one concerned.
class SoftwareBenchZam : public ::testing::TestWithParam<const char*>
{
};

TEST_P (SoftwareBenchZam, IsBuiltProperly)
{
    // Sound plug-ins: none of the tests may fault them (their meters are outputs, not settings).
    const auto run = runSoftwareBenchOnZam (GetParam());
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    // startingWith gives an empty string when no line matches, so isNotEmpty is what proves that
    // the verdict was found.
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict:     Built properly: ").isNotEmpty()) << run.output;
    EXPECT_EQ (juce::String (run.output).indexOf ("**"), -1) << run.output;
}

INSTANTIATE_TEST_SUITE_P (StereoZam, SoftwareBenchZam,
                          ::testing::Values ("ZaMaximX2", "ZamCompX2", "ZamGateX2", "ZaMultiCompX2", "ZamVerb"));

// ZamHeadX2 convolves only blocks of the size it was set up for and passes any other size
// through unprocessed (ZamHeadBlockSizes shows that from its output): the big buffers test must
// find it at every bounce size, and nothing may crash.
TEST (SoftwareBenchZamHead, BreaksAtBounceSizes)
{
    const auto run = runSoftwareBenchOnZam ("ZamHeadX2");
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict:     ").contains ("breaks at 2048 samples")) << run.output;
    // The line break and the 13 spaces tie the match to the start of a detail line, so a size
    // mentioned in the verdict cannot satisfy it. The text stops at the bracket because the figure
    // inside is measured.
    for (const char* size : { "2048", "4096", "8192" })
        EXPECT_TRUE (juce::String (run.output).contains ("\n             " + juce::String (size) + " samples: different sound ("))
            << size << "\n" << run.output;
    EXPECT_EQ (juce::String (run.output).indexOf ("**"), -1) << run.output;
}
