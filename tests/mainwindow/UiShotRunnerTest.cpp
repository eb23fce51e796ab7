// The screenshot runner in the test process: the tab it shows and the steps it plays.
#include "mainwindow/VhMainComponent.h"
#include "selftests/VhUiShotRunner.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// Plays whole screenshot runs and checks the tab they end on, the deck, the exit code and the
// picture file. runShot starts the runner, copies the component's state into a Finished inside the
// onFinished callback, and looks for the picture once the wait is over. The tests then compare
// plain values and need no live component.
constexpr int runLimitMs = 60000;

struct Finished
{
    int exitCode = -1;
    std::optional<VhTab> currentTab;
    bool deckShown = false;
    bool pictureWritten = false;
};

Finished runShot (const testsupport::TemporaryHome& home, VhUiShotOptions options)
{
    const auto png = home.home().getChildFile ("runner.png");
    // Deletes the picture of an earlier run in the same home, so that pictureWritten speaks for
    // this run.
    png.deleteFile();
    options.outputPath = png.getFullPathName();
    options.scale = 1.0f;

    Finished finished;
    VhUiShotRunner runner (options);
    // A flag of its own ends the wait, set last in the callback, when the other fields are filled.
    bool ended = false;
    runner.onFinished = [&] (int exitCode) {
        finished.exitCode = exitCode;
        finished.currentTab = runner.component()->viewState().currentTab();
        finished.deckShown = runner.component()->viewState().isDeckShown();
        ended = true;
    };
    EXPECT_TRUE (runner.begin());
    EXPECT_TRUE (testsupport::waitUntil ("the screenshot run to end", [&] { return ended; }, runLimitMs));
    finished.pictureWritten = png.existsAsFile();
    return finished;
}
} // namespace

TEST (UiShotRunner, TabTextsSelectTheirTabAndTheNumberIsClamped)
{
    testsupport::TemporaryHome home;
    // One letter or the start of a name is enough, and 12 lies past the last tab, so it ends on
    // yourAudio.
    const std::pair<const char*, VhTab> cases[] = { { "s", VhTab::software },
                                                  { "12", VhTab::yourAudio },
                                                  { "compr", VhTab::compression } };
    for (const auto& [text, tab] : cases)
    {
        VhUiShotOptions options;
        options.tab = text;
        const auto finished = runShot (home, options);
        EXPECT_EQ (finished.exitCode, 0) << text;
        EXPECT_EQ (finished.currentTab, tab) << text;
        EXPECT_TRUE (finished.pictureWritten) << text;
    }
}

TEST (UiShotRunner, PosesRunInOrderAndAnUnknownOneFailsTheRunButNotThePicture)
{
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.poses = { "tab:2", "DECK", "wait:20", "deck", "deck" };
    auto finished = runShot (home, options);
    EXPECT_EQ (finished.exitCode, 0);
    EXPECT_EQ (finished.currentTab, VhTab::compression);
    EXPECT_TRUE (finished.deckShown); // three toggles, the first with its word in capitals

    // The unknown step turns the exit code to 1, but the picture must still be written.
    options.poses = { "juggle" };
    finished = runShot (home, options);
    EXPECT_EQ (finished.exitCode, 1);
    EXPECT_TRUE (finished.pictureWritten);
}
