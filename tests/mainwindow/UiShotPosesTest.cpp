// The screenshot runner's YOUR AUDIO, listening, checkup and shootout options, in the test process,
// read from the component the run leaves behind.
#include "mainwindow/VhMainComponent.h"
#include "selftests/VhUiShotRunner.h"
#include "support/AudioFiles.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// Runs the screenshot runner inside the test process and checks the state its options leave in the
// main component. Each test fills a VhUiShotOptions and passes it to runPosedShot, which starts a
// VhUiShotRunner, waits for its onFinished callback and calls the test's look function from there,
// while the runner still holds the component. The exit code recorded in that callback also ends
// the wait, so looking has to come first.
constexpr int posesRunLimitMs = 120000;

/** Runs the options to their end and hands the component to look at before the runner goes;
    the exit code. */
int runPosedShot (const testsupport::TemporaryHome& home, VhUiShotOptions options,
             const std::function<void (VhMainComponent&)>& look)
{
    options.outputPath = home.home().getChildFile ("poses.png").getFullPathName();
    options.scale = 1.0f;

    // Minus one stands for "not finished yet". If the run never ends, the wait gives up after two
    // minutes and this value is returned, so the caller's comparison with 0 fails as well.
    int exitCode = -1;
    VhUiShotRunner runner (options);
    // The callback captures locals by reference. The runner is declared after exitCode and
    // therefore destroyed before it.
    runner.onFinished = [&] (int code) {
        // An ASSERT inside look returns from look alone, so the exit code below is still recorded
        // and the wait still ends.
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
    // The last two cases and the relative path run need this file, so the test stops here without
    // it.
    ASSERT_TRUE (tone.existsAsFile());

    struct Case
    {
        juce::String audio, view;
        VhYourAudioTab::Signal signal;
        VhYourAudioTab::View materialView;
        bool fileSet;
    };
    using Signal = VhYourAudioTab::Signal;
    using View = VhYourAudioTab::View;
    // The words match in any letter case, and a view may be a number or a name. View "9" is past
    // the end and lands on the spectrum; it is not ignored, because the same file without a view
    // opens on beforeAfter.
    const Case cases[] = {
        { "pink", "", Signal::pinkNoise, View::spectrum, false },          // a test signal shows the spectrum
        { "WHITE", "3", Signal::whiteNoise, View::toneChange, false },
        { "Resonance", "pitch", Signal::resonances, View::pitch, false },
        { "pink", "-2", Signal::pinkNoise, View::spectrum, false },        // a negative view leaves the view alone
        { tone.getFullPathName(), "9", Signal::yourFile, View::spectrum, true },
        { tone.getFullPathName(), "", Signal::yourFile, View::beforeAfter, true },
    };
    for (const auto& c : cases)
    {
        VhUiShotOptions options;
        options.audio = c.audio;
        options.view = c.view;
        const auto code = runPosedShot (home, options, [&] (VhMainComponent& main) {
            EXPECT_EQ (main.viewState().currentTab(), VhTab::yourAudio) << c.audio;
            EXPECT_FALSE (main.viewState().isOverviewShown()) << c.audio;
            EXPECT_EQ (main.tab<VhYourAudioTab>().materialSignal(), c.signal) << c.audio << " " << c.view;
            // The parameters carry the signal as a plain int, so the enum's numeric values are
            // part of what is checked.
            EXPECT_EQ (main.tab<VhYourAudioTab>().materialParams().source, (int) c.signal) << c.audio;
            EXPECT_EQ (main.tab<VhYourAudioTab>().materialView(), c.materialView) << c.audio << " " << c.view;
            // The comparison runs both ways: the file cases must hold the tone, and the test
            // signals must not.
            EXPECT_EQ (main.tab<VhYourAudioTab>().materialParams().file == tone, c.fileSet) << c.audio;
        });
        EXPECT_EQ (code, 0) << c.audio;
    }

    // "--view" without "--audio" does nothing; a relative path is taken from the working folder.
    VhUiShotOptions viewAlone;
    viewAlone.view = "pitch";
    EXPECT_EQ (runPosedShot (home, viewAlone, [] (VhMainComponent& main) {
                   EXPECT_TRUE (main.viewState().isOverviewShown());
                   EXPECT_EQ (main.tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::beforeAfter);
               }),
               0);

    // The working folder belongs to the whole process, so it is remembered here and put back right
    // after the run, before the exit code is judged. Later tests would otherwise resolve relative
    // paths from the temporary folder.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.folder.setAsCurrentWorkingDirectory());
    VhUiShotOptions relative;
    relative.audio = "tone.wav";
    // The option holds just "tone.wav", yet the file must equal the full path in tone.
    const auto code = runPosedShot (home, relative, [&] (VhMainComponent& main) { EXPECT_EQ (main.tab<VhYourAudioTab>().materialParams().file, tone); });
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (code, 0);
}

TEST (UiShotPoses, ListenPlacesThePlayheadWithoutPlaying)
{
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.listenSeconds = 1.5;
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_DOUBLE_EQ (main.listening().playheadSeconds(), 1.5);
                   EXPECT_FALSE (main.tabContext().auditionPlayer().isPlaying());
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
        EXPECT_TRUE (main.pageJobs().wasLastCheckupQuick());
        // One result in each list, because slot A is the one slot given a plug-in.
        EXPECT_EQ (main.tab<VhDistortionTab>().harmonicsResults().size(), 1u);
        EXPECT_EQ (main.tab<VhFrequencyTab>().curveResults().size(), 1u);
        EXPECT_EQ (main.tab<VhHonestyTab>().checksResults().size(), 1u);
        EXPECT_TRUE (main.tab<VhStressTab>().stressResults().empty());
        EXPECT_TRUE (main.tab<VhSoftwareTab>().softwareResults().empty());
        EXPECT_TRUE (main.viewState().isOverviewShown());
    });
    EXPECT_EQ (code, 0);
}

TEST (UiShotPoses, ShootoutPoseMeasuresBothOnItsPageAndRefusesOnePlugin)
{
    testsupport::TemporaryHome home;
    VhUiShotOptions options;
    options.slotAPath = posesEffectPath();
    // With slot B empty the shootout is refused: no page and no null result. The run still ends
    // with 0, so a refusal does not count as a failed pose.
    options.poses = { "shootout" };
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_FALSE (main.viewState().isShootoutShown());
                   EXPECT_TRUE (main.tab<VhAbTab>().nullResults().empty());
               }),
               0);

    // The options are reused, so slot A keeps its plug-in and both slots now hold the same one.
    options.slotBPath = posesEffectPath();
    options.poses = { "SHOOTOUT", "home" }; // the overview stays away while the shootout page is up
    EXPECT_EQ (runPosedShot (home, options, [] (VhMainComponent& main) {
                   EXPECT_TRUE (main.viewState().isShootoutShown());
                   EXPECT_FALSE (main.viewState().isOverviewShown());
                   // Guards the front() call below, which must not run on an empty list.
                   ASSERT_EQ (main.tab<VhAbTab>().nullResults().size(), 1u);
                   EXPECT_TRUE (main.tab<VhAbTab>().nullResults().front().error.isEmpty());
                   // One harmonics result for each of the two slots.
                   EXPECT_EQ (main.tab<VhDistortionTab>().harmonicsResults().size(), 2u);
               }),
               0);
}
