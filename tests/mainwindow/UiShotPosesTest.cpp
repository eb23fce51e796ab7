// The screenshot runner's YOUR AUDIO, listening, checkup and shootout options, in the test process,
// read from the component the run leaves behind.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhUiShotRunner.h"
#include "support/AudioFiles.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
constexpr int posesRunLimitMs = 120000;

/** Runs the options to their end and hands the component to look at before the runner goes;
    the exit code. */
int runPosedShot (const testsupport::TemporaryHome& home, VhUiShotOptions options,
             const std::function<void (VhMainComponent&)>& look)
{
    options.outputPath = home.home().getChildFile ("poses.png").getFullPathName();
    options.scale = 1.0f;

    int exitCode = -1;
    VhUiShotRunner runner (options);
    runner.onFinished = [&] (int code) {
        look (*runner.component());
        exitCode = code;
    };
    EXPECT_TRUE (runner.begin());
    EXPECT_TRUE (testsupport::waitUntil ("the screenshot run to end", [&] { return exitCode >= 0; }, posesRunLimitMs));
    return exitCode;
}

juce::String posesEffectPath()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName();
}
} // namespace

TEST (UiShotPoses, AudioPicksTheTestSignalOrTheFileAndViewItsView)
{
    testsupport::TemporaryHome home;
    audiofiles::TempFolder folder;
    const auto tone = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "1", { "sine", "440" });
    ASSERT_TRUE (tone.existsAsFile());

    struct Case
    {
        juce::String audio, view;
        int signal, materialView;
        bool fileSet;
    };
    const Case cases[] = {
        { "pink", "", 1, 5, false },          // a test signal shows the spectrum
        { "WHITE", "3", 2, 3, false },
        { "Resonance", "pitch", 3, 4, false },
        { "pink", "-2", 1, 5, false },        // a negative view leaves the view alone
        { tone.getFullPathName(), "9", 0, 5, true },
        { tone.getFullPathName(), "", 0, 0, true },
    };
    for (const auto& c : cases)
    {
        VhUiShotOptions options;
        options.audio = c.audio;
        options.view = c.view;
        const auto code = runPosedShot (home, options, [&] (VhMainComponent& main) {
            EXPECT_EQ (main.currentTab, VhTab::yourAudio) << c.audio;
            EXPECT_FALSE (main.overviewShown) << c.audio;
            EXPECT_EQ (main.yourAudioTab().materialSignal(), c.signal) << c.audio << " " << c.view;
            EXPECT_EQ (main.yourAudioTab().materialParams().source, c.signal) << c.audio;
            EXPECT_EQ (main.yourAudioTab().materialView(), c.materialView) << c.audio << " " << c.view;
            EXPECT_EQ (main.yourAudioTab().materialParams().file == tone, c.fileSet) << c.audio;
        });
        EXPECT_EQ (code, 0) << c.audio;
    }

    // "--view" without "--audio" does nothing; a relative path is taken from the working folder.
    VhUiShotOptions viewAlone;
    viewAlone.view = "pitch";
    EXPECT_EQ (runPosedShot (home, viewAlone, [] (VhMainComponent& main) {
                   EXPECT_TRUE (main.overviewShown);
                   EXPECT_EQ (main.yourAudioTab().materialView(), 0);
               }),
               0);

    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.folder.setAsCurrentWorkingDirectory());
    VhUiShotOptions relative;
    relative.audio = "tone.wav";
    const auto code = runPosedShot (home, relative, [&] (VhMainComponent& main) { EXPECT_EQ (main.yourAudioTab().materialParams().file, tone); });
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (code, 0);
}

TEST (UiShotPoses, ListenPlacesThePlayheadWithoutPlaying)
{
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.listenSeconds = 1.5;
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_DOUBLE_EQ (main.playheadSeconds, 1.5);
                   EXPECT_FALSE (main.auditionEngine->isPlaying());
               }),
               0);
}

TEST (UiShotPoses, QuickChecksTheSoundAndHonestyButNotStressOrSoftware)
{
    // The full checkup ("--checkup") runs in the program's own process: tests/app/UiShotRunsTest.cpp.
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.slotAPath = posesEffectPath();
    options.quick = true;
    const auto code = runPosedShot (home, options, [&] (VhMainComponent& main) {
        EXPECT_TRUE (main.lastCheckupQuick);
        EXPECT_EQ (main.distortionTab().harmonicsResults().size(), 1u);
        EXPECT_EQ (main.frequencyTab().curveResults().size(), 1u);
        EXPECT_EQ (main.honestyTab().checksResults().size(), 1u);
        EXPECT_TRUE (main.stressTab().stressResults().empty());
        EXPECT_TRUE (main.softwareTab().softwareResults().empty());
        EXPECT_TRUE (main.overviewShown);
    });
    EXPECT_EQ (code, 0);
}

TEST (UiShotPoses, ShootoutPoseMeasuresBothOnItsPageAndRefusesOnePlugin)
{
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.slotAPath = posesEffectPath();
    options.poses = { "shootout" };
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_FALSE (main.shootoutShown);
                   EXPECT_TRUE (main.abTab().nullResults().empty());
               }),
               0);

    options.slotBPath = posesEffectPath();
    options.poses = { "SHOOTOUT", "home" }; // the overview stays away while the shootout page is up
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_TRUE (main.shootoutShown);
                   EXPECT_FALSE (main.overviewShown);
                   ASSERT_EQ (main.abTab().nullResults().size(), 1u);
                   EXPECT_TRUE (main.abTab().nullResults().front().error.isEmpty());
                   EXPECT_EQ (main.distortionTab().harmonicsResults().size(), 2u);
               }),
               0);
}
