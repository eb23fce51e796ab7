/*
 * Checks that a file is shown through a D-Bus call made with dbus-send and, if that fails, by
 * opening its folder with xdg-open. Two tests pass in a recorder that starts nothing and plays
 * back chosen results; the last one runs real programs.
 */
#include "core/VhFileReveal.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records what would have been started and answers with the given results in turn.
struct RecordingRunner
{
    // Used up from the front, one per call; once empty, each further call fails.
    std::vector<bool> answers;
    std::vector<juce::StringArray> started;

    // The returned function keeps a pointer to this recorder, which must outlive it and stay where
    // it is.
    VhProcessRunner runner()
    {
        return [this] (const juce::StringArray& arguments, int)
        {
            started.push_back (arguments);
            const auto answer = answers.empty() ? false : answers.front();
            if (! answers.empty())
                answers.erase (answers.begin());
            return answer;
        };
    }
};
} // namespace

TEST (FileReveal, TheFileManagerIsAskedOverTheBusWithTheFileAsOneArgument)
{
    const juce::File file (juce::String::fromUTF8 ("/home/u/KELDARA Exports/a,b \"$(rm -rf x)\";\xc3\xbc.csv"));
    RecordingRunner run { { true }, {} };
    EXPECT_TRUE (revealInFileManager (file, run.runner()));
    ASSERT_EQ (run.started.size(), 1u);
    const auto& args = run.started[0];
    EXPECT_EQ (args[0], "dbus-send");
    EXPECT_TRUE (args.contains ("org.freedesktop.FileManager1.ShowItems"));
    EXPECT_TRUE (args.contains ("--dest=org.freedesktop.FileManager1"));
    // dbus-send splits array items at commas, so the comma has to arrive as %2C or one file would
    // become two items. The two UTF-8 bytes of the last letter are escaped one by one.
    EXPECT_TRUE (args.contains ("array:string:file:///home/u/KELDARA%20Exports/a%2Cb%20%22%24%28rm%20-rf%20x%29%22%3B%C3%BC.csv"))
        << args.joinIntoString ("\n");
    EXPECT_EQ (juce::URL (fileUri (file)).getLocalFile(), file) << "the address reads back as the same file";
}

TEST (FileReveal, WithoutAFileManagerOnTheBusTheFolderIsOpened)
{
    const juce::File file ("/tmp/out folder/x.wav");
    RecordingRunner run { { false, true }, {} };
    EXPECT_TRUE (revealInFileManager (file, run.runner()));
    ASSERT_EQ (run.started.size(), 2u);
    // The folder goes in as a plain path, its space unescaped, as one argument.
    EXPECT_EQ (run.started[1], juce::StringArray ({ "xdg-open", "/tmp/out folder" }));

    RecordingRunner neither { { false, false }, {} };
    EXPECT_FALSE (revealInFileManager (file, neither.runner()));
}

TEST (FileReveal, TheSystemRunnerReportsExitCodesAndMissingPrograms)
{
    const auto run = systemProcessRunner();
    EXPECT_TRUE (run ({ "true" }, 10000));
    EXPECT_FALSE (run ({ "false" }, 10000));
    EXPECT_FALSE (run ({ "keldara-no-such-program" }, 10000));
    EXPECT_FALSE (run ({}, 10000));
}
