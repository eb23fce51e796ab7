// A bench run stopped from outside: SIGINT or SIGTERM cancels the measurement, a second signal ends
// the process at once, and a plug-in call that never returns ends the run with a message.
#include "support/AppProcess.h"
#include "support/ChildCopies.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <vector>

namespace
{
std::string testEffect()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
}

// "--param" values are normalised: Mode picks one of 23 modes (index / 22), Block Cost spans
// 0 .. 1000000 us, Hang Seconds 0 .. 3600 s.
const std::string fixedCostMode = "Mode=0.9545";      // index 21
const std::string hangMode = "Mode=0.5";              // index 11
const std::string costlyBlocks = "Block Cost=0.05";   // 50 ms a block: the sweep takes minutes
const std::string endlessHang = "Hang Seconds=1";     // an hour
constexpr int benchStartLimitMs = 60000;
// Every mode ends within a moment of the first signal (its grace is 1.5 s); the limit here only
// tells a stop from a run that carries on.
constexpr int stopLimitMs = 10000;

bool hasHiddenFile (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFiles, ".*") > 0;
}
} // namespace

TEST (BenchStop, AFirstSignalAbortsTheRunWithoutWritingItsResult)
{
    struct Case
    {
        int signal;
        std::vector<std::string> mode;
        int exitCode;
    };
    const juce::TemporaryFile folder;
    const auto csv = folder.getFile().getChildFile ("curve.csv").getFullPathName().toStdString();
    const auto card = folder.getFile().getChildFile ("card.png").getFullPathName().toStdString();
    const auto report = folder.getFile().getChildFile ("report.md");
    const Case cases[] = {
        { SIGINT, { "--bench-curve", testEffect(), "--csv", csv }, 130 },
        { SIGTERM, { "--bench-curve", testEffect(), "--csv", csv }, 143 },
        { SIGINT, { "--bench-dyn", testEffect() }, 130 },
        { SIGINT, { "--bench-live", testEffect(), "--csv", csv }, 130 },
        { SIGINT, { "--bench-stress", testEffect() }, 130 },
        { SIGTERM, { "--bench-checkup", testEffect(), "--card", card }, 143 },
        { SIGINT, { "--ai-report", testEffect(), "--out", report.getFullPathName().toStdString() }, 130 },
    };
    ASSERT_TRUE (folder.getFile().createDirectory());
    ASSERT_TRUE (report.replaceWithText ("the user's earlier report"));

    for (auto& c : cases)
    {
        auto args = c.mode;
        args.insert (args.end(), { "--param", fixedCostMode, "--param", costlyBlocks });
        appprocess::Running app (args, appprocess::Running::Output::collect);
        ASSERT_GT (app.pid(), 0);
        ASSERT_TRUE (app.waitForOutput ("] Block Cost = 50000 us\n", benchStartLimitMs)) << app.output();
        ASSERT_NE (app.output().find ("] Mode = Fixed Cost\n"), std::string::npos) << app.output();

        ASSERT_EQ (::kill (app.pid(), c.signal), 0);
        auto ending = app.waitForEnd (stopLimitMs);
        ASSERT_FALSE (ending.timedOut) << c.mode[0] << " signal " << c.signal;
        EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
        EXPECT_EQ (ending.exitCode, c.exitCode) << c.mode[0];
        EXPECT_NE (app.output().find ("\nerror: aborted\n"), std::string::npos) << app.output();
        EXPECT_FALSE (juce::File (csv).exists());
        EXPECT_FALSE (juce::File (card).exists());
        EXPECT_EQ (report.loadFileAsString(), "the user's earlier report") << c.mode[0];
    }
}

TEST (BenchStop, ASignalStopsMeasurementsRunningSideBySide)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto report = folder.getFile().getChildFile ("report.md");
    ASSERT_TRUE (report.replaceWithText ("the user's earlier report"));

    appprocess::Running app ({ "--ai-report", testEffect(), "--out", report.getFullPathName().toStdString() },
                             appprocess::Running::Output::collect);
    ASSERT_GT (app.pid(), 0);
    // The software tests' child copy starts at once, beside the other measurements.
    std::vector<int> children;
    ASSERT_TRUE (testsupport::waitUntil ("the software tests' child copy",
                                         [&] { return ! (children = childcopies::of (app.pid())).empty(); },
                                         benchStartLimitMs));
    ASSERT_EQ (::kill (app.pid(), SIGINT), 0);
    const auto ending = app.waitForEnd (stopLimitMs);
    ASSERT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 130) << app.output();
    EXPECT_NE (app.output().find ("\nerror: aborted\n"), std::string::npos) << app.output();
    EXPECT_EQ (report.loadFileAsString(), "the user's earlier report");
    for (const int child : children)
        EXPECT_FALSE (childcopies::lives (child)) << "child copy " << child << " outlived the run";
}

TEST (BenchStop, AVideoBeingEncodedStopsAndTheEarlierVideoStays)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto video = folder.getFile().getChildFile ("card.mp4");
    ASSERT_TRUE (video.replaceWithText ("the user's earlier video"));

    appprocess::Running app ({ "--bench-card", testEffect(), video.getFullPathName().toStdString(), "--scale", "4" });
    ASSERT_GT (app.pid(), 0);
    // The frames go into a hidden file beside the target once the measurement is done.
    ASSERT_TRUE (testsupport::waitUntil ("the video's frames", [&] { return hasHiddenFile (folder.getFile()); }, benchStartLimitMs));
    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    const auto ending = app.waitForEnd (stopLimitMs);
    ASSERT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 143);
    EXPECT_EQ (video.loadFileAsString(), "the user's earlier video");
}

TEST (BenchStop, AUiShotThatMeasuresStopsWithoutAPicture)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto png = home.home().getChildFile ("shot.png");
    appprocess::Running app ({ "--ui-shot", png.getFullPathName().toStdString(), "--a", testEffect(), "--measure", "--param",
                               fixedCostMode, "--param", costlyBlocks },
                             appprocess::Running::Output::collect);
    ASSERT_GT (app.pid(), 0);
    ASSERT_TRUE (app.waitForOutput ("slot A tested as: ", benchStartLimitMs)) << app.output(); // then it measures 50 ms blocks
    ASSERT_EQ (::kill (app.pid(), SIGINT), 0);
    const auto ending = app.waitForEnd (stopLimitMs);
    ASSERT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 130) << app.output();
    EXPECT_NE (app.output().find ("error: aborted\n"), std::string::npos) << app.output();
    EXPECT_FALSE (png.exists());
}

TEST (BenchStop, ASecondSignalEndsARunStuckInAPlugin)
{
    appprocess::Running app ({ "--bench-curve", testEffect(), "--param", hangMode, "--param", endlessHang },
                             appprocess::Running::Output::collect);
    ASSERT_GT (app.pid(), 0);
    ASSERT_TRUE (app.waitForOutput ("] Hang Seconds = 3600 s\n", benchStartLimitMs)) << app.output();
    ASSERT_NE (app.output().find ("] Mode = Hang\n"), std::string::npos) << app.output();

    // The run is in the plug-in's endless block now (or about to be), where a cancel test is never
    // asked; the first signal must have been taken before the second is sent, or they merge.
    ASSERT_EQ (::kill (app.pid(), SIGINT), 0);
    ASSERT_TRUE (appprocess::waitUntilSignalsTaken (app.pid(), benchStartLimitMs));
    ASSERT_EQ (::kill (app.pid(), SIGINT), 0);

    // Well before the hang watch would end it.
    auto ending = app.waitForEnd (30000);
    ASSERT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "ended by signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 130);
}

// The real limit: this test lasts a minute.
TEST (BenchStop, APluginCallThatNeverReturnsEndsTheRunAfterOneMinute)
{
    auto result = appprocess::run ({ "--bench-curve", testEffect(), "--param", hangMode, "--param", endlessHang },
                                   150000);
    ASSERT_FALSE (result.ending.timedOut) << result.output;
    EXPECT_TRUE (result.ending.exited) << "ended by signal " << result.ending.signal;
    EXPECT_EQ (result.ending.exitCode, 1);
    EXPECT_NE (result.output.find ("\nerror: KeldaraTestEffect did not return from processBlock for 60 s - it hangs\n"),
               std::string::npos)
        << result.output;
}
