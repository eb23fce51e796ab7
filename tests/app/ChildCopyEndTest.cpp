// However a run that starts the software tests' child copies ends, while the plug-in hangs in it
// and in the children (the hang watch's exit, SIGKILL, SIGHUP, SIGTERM, a second SIGINT), no child
// copy runs on and no exchange folder stays in the temporary folder. Each run gets a temporary
// folder of its own; its children are found by that folder on their command line.
#include "support/AppProcess.h"
#include "support/ChildCopies.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <memory>
#include <vector>

namespace
{
// "--param" values are normalised: Mode picks one of 23 modes (index / 22), Trigger Block spans
// 0 .. 1000000 blocks, Hang Seconds 0 .. 3600 s. The checkup times distortion and response alone
// before it starts the children; at block 3000 each instance hangs only after those, in the
// measurements the children run beside.
const std::vector<std::string> hangAtBlock3000 { "--param", "Mode=0.5", "--param", "Trigger Block=0.003",
                                                 "--param", "Hang Seconds=1" };
constexpr int childHangLimitMs = 90000;
constexpr int signalEndLimitMs = 15000;
constexpr int hangWatchLimitMs = 150000; // the watch ends a run one minute into a call
constexpr int childEndLimitMs = 5000;

std::string hangingEffectPath()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
}

/** The exchange folders under the temporary folder. */
juce::Array<juce::File> exchangeFolders (const juce::File& temporary)
{
    return temporary.findChildFiles (juce::File::findDirectories, false, "temp_*keldara_software");
}

/** Whether a child copy has begun a test (and so hangs in it by now). */
bool childInATest (const juce::File& temporary)
{
    for (const auto& folder : exchangeFolders (temporary))
        if (const auto progress = folder.getChildFile ("progress.txt"); progress.existsAsFile())
            if (progress.loadFileAsString().initialSectionContainingOnly ("0123456789").isNotEmpty())
                return true;
    return false;
}
} // namespace

TEST (ChildCopyEnd, NoChildCopyOrExchangeFolderOutlivesTheRun)
{
    struct Case
    {
        const char* what;
        const char* mode;
        std::vector<int> signals;
        int exitCode;      // when it exits
        int endingSignal;  // when a signal ends it
        const char* output;
        int endLimitMs;
    };
    const Case cases[] = {
        { "the hang watch", "--bench-checkup", {}, 1, 0,
          "error: KeldaraTestEffect did not return from processBlock for 60 s - it hangs\n", hangWatchLimitMs },
        { "SIGKILL", "--bench-checkup", { SIGKILL }, -1, SIGKILL, "", signalEndLimitMs },
        { "SIGHUP", "--ai-report", { SIGHUP }, 129, 0, "error: aborted\n", signalEndLimitMs },
        { "SIGTERM", "--bench-checkup", { SIGTERM }, 143, 0, "error: aborted\n", signalEndLimitMs },
        { "a second SIGINT", "--ai-report", { SIGINT, SIGINT }, 130, 0, "", signalEndLimitMs },
    };

    const juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    struct Run
    {
        juce::File temporary;
        std::unique_ptr<appprocess::Running> app;
    };
    std::vector<Run> runs;
    // Side by side: the hang watch's row takes a minute, the others a moment once their children hang.
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto row = scratch.getFile().getChildFile ("row" + juce::String ((int) i));
        const auto temporary = row.getChildFile ("tmp");
        ASSERT_TRUE (temporary.createDirectory());
        std::vector<std::string> args { cases[i].mode, hangingEffectPath() };
        if (std::string (cases[i].mode) == "--ai-report")
            args.insert (args.end(), { "--out", row.getChildFile ("report.md").getFullPathName().toStdString() });
        args.insert (args.end(), hangAtBlock3000.begin(), hangAtBlock3000.end());
        const auto home = row.getFullPathName().toStdString();
        runs.push_back ({ temporary, std::make_unique<appprocess::Running> (
                                         args, appprocess::Running::Output::collect,
                                         appprocess::Environment { "TMPDIR=" + temporary.getFullPathName().toStdString(),
                                                                   "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                                                   "XDG_CACHE_HOME=" + home + "/cache" }) });
        ASSERT_GT (runs.back().app->pid(), 0);
    }

    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto& c = cases[i];
        auto& run = runs[i];
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (testsupport::waitUntil ("a child copy hanging in a test", [&] { return childInATest (run.temporary); },
                                             childHangLimitMs))
            << run.app->output();
        ASSERT_FALSE (childcopies::workingUnder (run.temporary).empty());
        for (size_t s = 0; s < c.signals.size(); ++s)
        {
            // A second signal merges with a first one not yet taken.
            if (s > 0)
            {
                ASSERT_TRUE (appprocess::waitUntilSignalsTaken (run.app->pid(), signalEndLimitMs));
            }
            ASSERT_EQ (::kill (run.app->pid(), c.signals[s]), 0);
        }
    }

    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto& c = cases[i];
        auto& run = runs[i];
        SCOPED_TRACE (c.what);
        const auto ending = run.app->waitForEnd (c.endLimitMs);
        ASSERT_FALSE (ending.timedOut) << run.app->output();
        if (c.endingSignal != 0)
        {
            EXPECT_FALSE (ending.exited);
            EXPECT_EQ (ending.signal, c.endingSignal);
        }
        else
        {
            EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
            EXPECT_EQ (ending.exitCode, c.exitCode) << run.app->output();
        }
        EXPECT_NE (run.app->output().find (c.output), std::string::npos) << run.app->output();

        // The children end with their parent; a moment for the system to deliver that.
        EXPECT_TRUE (testsupport::waitUntil ("the child copies' end",
                                             [&] { return childcopies::workingUnder (run.temporary).empty(); }, childEndLimitMs));
        EXPECT_TRUE (testsupport::waitUntil ("the exchange folders' removal",
                                             [&] { return exchangeFolders (run.temporary).isEmpty(); }, childEndLimitMs))
            << exchangeFolders (run.temporary).size() << " left";
        for (const int pid : childcopies::workingUnder (run.temporary))
            ::kill (pid, SIGKILL); // none for the next test to meet
    }
}
