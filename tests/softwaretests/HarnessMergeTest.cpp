/*
 * Checks how one child's result file is folded into the harness's own record, and the words shown
 * for tests and signals. The merge takes the measurements from the file, keeps the record's
 * plug-in name and its own failure texts, and removes the tests the child ran from the mask of
 * open tests. Without a file the mask and the failures stay as they were.
 */
#include "softwaretests/VhSoftwareHarness.h"
#include "softwaretests/VhSoftwareResultFile.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (SoftwareHarness, MergeOfOneChildsResult)
{
    struct Case
    {
        const char* what;
        juce::StringArray harnessFailures; // the record's entries before the merge
        bool childWroteFile;
        juce::StringArray childFailures;   // the child's "testFailure"
        int childTestsRun;
        int openBefore;
        juce::StringArray expectedFailures;
        int expectedOpen;
        int expectedTestsRun;
    };
    const juce::StringArray none { "", "", "", "", "", "", "" };
    // The tests open afterwards are openBefore & ~childTestsRun. In the second case 125 is 127
    // without test 1, which crashed; the child ran test 0, mask 1, so 124 stays open. In the
    // third, 119 & ~7 leaves 112, tests 4 to 6.
    const Case cases[] = {
        { "a finished run closes every test", none, true, none, 127, 127, none, 0, 127 },
        { "a crash text of the harness wins over the child's empty entry",
          { "", "crashed (bad memory access)", "", "", "", "", "" }, true, none, 1, 125,
          { "", "crashed (bad memory access)", "", "", "", "", "" }, 124, 1 },
        { "the child's own text fills an entry the harness left empty",
          { "", "", "", "crashed (abort) at saving", "", "", "" }, true,
          { "", "", "could not open a second copy: no memory", "", "", "", "" }, 7, 119,
          { "", "", "could not open a second copy: no memory", "crashed (abort) at saving", "", "", "" }, 112, 7 },
        { "a short list from the child is padded to seven", none, true, { "", "hung" }, 3, 127,
          { "", "hung", "", "", "", "", "" }, 124, 3 },
        { "no file: the record and the open tests stay", { "", "", "hung", "", "", "", "" }, false, {}, 0, 123,
          { "", "", "hung", "", "", "", "" }, 123, 0 },
    };

    for (const auto& c : cases)
    {
        // TemporaryFile picks a path without creating it, so the file is absent unless the child's
        // result is written below.
        const juce::TemporaryFile file ("result.json");
        if (c.childWroteFile)
        {
            VhSoftwareResult child;
            child.pluginName = "name from the child";
            child.testFailure = c.childFailures;
            child.testsRun = c.childTestsRun;
            // Differs from the -999.0 of an untouched record, so finding it there proves the
            // measurement was copied.
            child.freshNullDb = -42.0;
            writeSoftwareResultFile (child, file.getFile());
        }
        VhSoftwareResult record;
        record.pluginName = "Keldara Test Software";
        record.testFailure = c.harnessFailures;
        int open = c.openBefore;

        mergeChildResult (record, file.getFile(), 1, open);
        EXPECT_EQ (record.testFailure, c.expectedFailures) << c.what;
        EXPECT_EQ (open, c.expectedOpen) << c.what;
        EXPECT_EQ (record.testsRun, c.expectedTestsRun) << c.what;
        EXPECT_EQ (record.pluginName, "Keldara Test Software") << c.what;
        // This mark and the slot are set even when the child left no file.
        EXPECT_TRUE (record.isolated) << c.what;
        EXPECT_EQ (record.slot, 1) << c.what;
        EXPECT_EQ (record.freshNullDb, c.childWroteFile ? -42.0 : -999.0) << c.what;
    }
}

TEST (SoftwareHarness, CaptionsAndSignalWords)
{
    EXPECT_EQ (softwareTestCaption (3, {}), "AUTOSAVE - saving while it plays in real time");
    EXPECT_EQ (softwareTestCaption (5, "8192 samples"), "BIG BUFFERS - 8192 samples");
    EXPECT_EQ (softwareTestCaption (0, {}), "AUDIO THREAD - not measured on this system");

    // A signal without words of its own falls back to its number, as 31 does.
    const struct
    {
        int signal;
        const char* words;
    } cases[] = {
        { SIGSEGV, "bad memory access" }, { SIGBUS, "bad memory access" }, { SIGABRT, "abort" },
        { SIGFPE, "arithmetic fault" },   { SIGILL, "illegal instruction" }, { 31, "signal 31" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (signalText (c.signal), c.words) << c.signal;
}
