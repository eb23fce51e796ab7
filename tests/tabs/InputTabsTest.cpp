// The tabs with an input of their own, through the tab's interface against a fake window: A vs B's
// test signal and YOUR AUDIO's file and test inputs, the file chooser's answer and what LISTEN plays.
#include "signal/VhNullResult.h"
#include "tabs/FakeTabContext.h"
#include "tabs/VhAbTab.h"
#include "tabs/VhYourAudioTab.h"

#include <gtest/gtest.h>

namespace
{
/** A folder of its own with a file in it; the tabs only ask that a chosen file exists. */
struct ChosenFiles
{
    ChosenFiles() { folder.createDirectory(); }
    ~ChosenFiles() { folder.deleteRecursively(); }
    juce::File make (const juce::String& name) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("not read");
        return file;
    }
    juce::File folder = juce::File::createTempFile ("chosen-files");
};

int idOf (const std::vector<ZuPopup::Choice>& choices, const juce::String& label)
{
    for (const auto& choice : choices)
        if (choice.label == label)
            return choice.id;
    return -100;
}
} // namespace

TEST (InputTabs, AbSignalTakesTheChosenTestSignalAndPinkNoiseAgain)
{
    FakeTabContext window;
    VhAbTab ab (window);
    ChosenFiles files;

    auto chips = chipsOf (ab);
    ASSERT_GE (chips.size(), 3u);
    EXPECT_EQ (chips[0].label, "CHANNEL");
    EXPECT_EQ (chips[1].label, "SIGNAL");
    EXPECT_EQ (chips[1].value, "pink noise");
    EXPECT_EQ (chips[2].label, "LISTEN");
    EXPECT_EQ (chips[2].value, "off");
    chips[2].onClick();
    EXPECT_EQ (window.listenToggles, 1);

    // Without a file: pink noise is current and a file can be chosen.
    chipNamed (chips, "SIGNAL")->onClick();
    ASSERT_EQ (window.shownChoices.size(), 2u);
    EXPECT_TRUE (window.shownChoices[0].current);
    window.choose (idOf (window.shownChoices, "CHOOSE A FILE..."));
    ASSERT_TRUE (window.chooserKind.has_value());
    EXPECT_EQ (*window.chooserKind, VhAudioFileKind::testSignal);

    const auto loop = files.make ("drum loop.wav");
    window.chooseFile (loop);
    EXPECT_EQ (ab.nullParams().file, loop);
    EXPECT_EQ (window.followUpsAsked.back(), VhChipKit::followLive);
    EXPECT_EQ (chipNamed (chipsOf (ab), "SIGNAL")->value, "drum loop");

    // A cancelled chooser keeps the file; live analysis is told all the same.
    const auto asked = window.followUpsAsked.size();
    window.chooseFile (juce::File());
    EXPECT_EQ (ab.nullParams().file, loop);
    EXPECT_EQ (window.followUpsAsked.size(), asked + 1);

    // With a file, YOUR FILE is the current row; PINK NOISE drops the file.
    chipNamed (chipsOf (ab), "SIGNAL")->onClick();
    ASSERT_EQ (window.shownChoices.size(), 3u);
    EXPECT_FALSE (window.shownChoices[0].current);
    EXPECT_TRUE (window.shownChoices[1].current);
    EXPECT_EQ (window.shownChoices[1].explanation, "drum loop.wav");
    window.choose (idOf (window.shownChoices, "PINK NOISE"));
    EXPECT_EQ (ab.nullParams().file, juce::File());
    EXPECT_EQ (chipNamed (chipsOf (ab), "SIGNAL")->value, "pink noise");
}

TEST (InputTabs, ListeningPlaysWhatEachTabMakesOfItsInput)
{
    FakeTabContext window;
    VhAbTab ab (window);
    VhYourAudioTab yourAudio (window);
    ChosenFiles files;
    const auto loop = files.make ("loop.wav");
    auto nullParams = ab.nullParams();
    nullParams.file = loop;
    ab.setNullParams (nullParams);

    // A vs B monitors its signal with B matched to A by the last null test that worked.
    VhNullResult matched;
    matched.gainMatchDb = -1.5;
    matched.offsetSamples = 12.0;
    VhNullResult failed = matched;
    failed.error = "B did not load";
    struct Case
    {
        std::vector<VhNullResult> nulls;
        double gainDb, offsetSamples;
    };
    for (const auto& c : { Case { {}, 0.0, 0.0 }, Case { { matched }, -1.5, 12.0 }, Case { { failed }, 0.0, 0.0 } })
    {
        ab.takeMeasured (c.nulls);
        const auto plan = ab.listenPlan();
        ASSERT_TRUE (plan.has_value());
        EXPECT_FALSE (plan->refused);
        EXPECT_FALSE (plan->playsRenders);
        EXPECT_EQ (plan->monitored, loop);
        EXPECT_EQ (plan->gainDb, c.gainDb);
        EXPECT_EQ (plan->offsetSamples, c.offsetSamples);
    }

    // YOUR AUDIO monitors its file unmatched, plays its renders on the pitch view once one kept
    // its audio, and has nothing to play with a test input.
    auto materialParams = yourAudio.materialParams();
    materialParams.file = loop;
    yourAudio.setMaterialParams (materialParams);
    VhMaterialResult render;
    render.dryLeft = { 0.1f };
    render.wetLeft = { 0.1f };
    VhMaterialResult silentRender = render;
    silentRender.wetLeft.clear();
    using View = VhYourAudioTab::View;
    using Signal = VhYourAudioTab::Signal;
    struct Row
    {
        Signal signal;
        View view;
        std::vector<VhMaterialResult> renders;
        bool refused, playsRenders;
    };
    for (const auto& r : { Row { Signal::yourFile, View::beforeAfter, { render }, false, false },
                           Row { Signal::yourFile, View::pitch, { render }, false, true },
                           Row { Signal::yourFile, View::pitch, { silentRender }, false, false },
                           Row { Signal::yourFile, View::pitch, {}, false, false },
                           Row { Signal::pinkNoise, View::spectrum, {}, true, false } })
    {
        yourAudio.setMaterialSignal (r.signal);
        yourAudio.setMaterialView (r.view);
        yourAudio.takeMeasured (r.renders);
        const auto plan = yourAudio.listenPlan();
        ASSERT_TRUE (plan.has_value());
        EXPECT_EQ (plan->refused, r.refused) << (int) r.signal << " " << (int) r.view;
        EXPECT_EQ (plan->playsRenders, r.playsRenders) << (int) r.signal << " " << (int) r.view;
        EXPECT_EQ (plan->monitored, loop);
        EXPECT_EQ (plan->gainDb, 0.0);
    }
}

TEST (InputTabs, YourAudioAsksForAFileBeforeMeasuringAndTakesTheChoosersAnswer)
{
    FakeTabContext window;
    VhYourAudioTab yourAudio (window);
    ChosenFiles files;
    auto& settings = *window.settingsStore().file;

    // The chooser starts in the folder of the last file taken, when that still is a folder.
    settings.removeValue ("material.dir");
    EXPECT_EQ (yourAudio.chooserFolder(), juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    settings.setValue ("material.dir", files.folder.getChildFile ("gone").getFullPathName());
    EXPECT_EQ (yourAudio.chooserFolder(), juce::File::getSpecialLocation (juce::File::userMusicDirectory));

    // A test input needs no file; the user's file does, and MEASURE asks for it first.
    yourAudio.setMaterialSignal (VhYourAudioTab::Signal::pinkNoise);
    EXPECT_FALSE (yourAudio.askForMissingInput());
    EXPECT_FALSE (window.chooserKind.has_value());
    yourAudio.setMaterialSignal (VhYourAudioTab::Signal::yourFile);
    EXPECT_TRUE (yourAudio.askForMissingInput());
    ASSERT_TRUE (window.chooserKind.has_value());
    EXPECT_EQ (*window.chooserKind, VhAudioFileKind::renderAudio);

    // A cancelled chooser changes nothing and measures nothing.
    window.chooseFile (juce::File());
    EXPECT_EQ (yourAudio.materialParams().file, juce::File());
    EXPECT_EQ (window.measurementsStarted, 0);
    EXPECT_FALSE (window.currentTab.has_value());

    // A picked file becomes the input, is remembered with its folder, shows the tab and measures.
    const auto take = files.make ("take.wav");
    window.chooseFile (take);
    EXPECT_EQ (yourAudio.materialParams().file, take);
    EXPECT_EQ (settings.getValue ("material.file"), take.getFullPathName());
    EXPECT_EQ (settings.getValue ("material.dir"), files.folder.getFullPathName());
    EXPECT_EQ (yourAudio.chooserFolder(), files.folder);
    EXPECT_EQ (window.currentTab, VhTab::yourAudio);
    EXPECT_EQ (window.measurementsStarted, 1);
    ASSERT_FALSE (window.liveViewsAsked.empty());
    EXPECT_FALSE (window.liveViewsAsked.back()) << "a file view stops live analysis";
    EXPECT_FALSE (yourAudio.askForMissingInput());
    EXPECT_EQ (chipNamed (chipsOf (yourAudio), "INPUT")->value, "take");
}

TEST (InputTabs, YourAudioTestInputsShowTheSpectrumAndASuppressorGetsWhiteNoise)
{
    FakeTabContext window;
    VhYourAudioTab yourAudio (window);
    using Signal = VhYourAudioTab::Signal;
    using View = VhYourAudioTab::View;

    // INPUT's rows are the inputs in their saved order; a test input switches to the spectrum,
    // keeps live analysis and measures at once.
    chipNamed (chipsOf (yourAudio), "INPUT")->onClick();
    ASSERT_EQ (window.shownChoices.size(), 4u);
    window.choose (1);
    EXPECT_EQ (yourAudio.materialSignal(), Signal::pinkNoise);
    EXPECT_EQ (yourAudio.materialView(), View::spectrum);
    EXPECT_EQ (window.currentTab, VhTab::yourAudio);
    EXPECT_EQ (window.liveViewsAsked, std::vector<bool> { true });
    EXPECT_EQ (window.measurementsStarted, 1);
    // No file to cut or to listen to with a test input.
    const auto testInput = chipsOf (yourAudio);
    EXPECT_EQ (chipNamed (testInput, "INPUT")->value, "pink noise");
    EXPECT_EQ (chipNamed (testInput, "LENGTH"), nullptr);
    EXPECT_EQ (chipNamed (testInput, "LISTEN"), nullptr);

    // YOUR FILE without a file goes back to the file and opens the chooser, measuring nothing.
    chipNamed (testInput, "INPUT")->onClick();
    window.choose (0);
    EXPECT_EQ (yourAudio.materialSignal(), Signal::yourFile);
    EXPECT_TRUE (window.chooserKind.has_value());
    EXPECT_EQ (window.measurementsStarted, 1);

    // Chosen, the tab sets a resonance suppressor up with white noise while no file is there.
    struct Case
    {
        int testType;
        bool withFile;
        Signal signal;
    };
    juce::TemporaryFile file (".wav");
    ASSERT_TRUE (file.getFile().replaceWithText ("x"));
    for (const auto& c : { Case { 6, false, Signal::whiteNoise }, Case { 6, true, Signal::yourFile },
                           Case { 0, false, Signal::yourFile } })
    {
        window.testTypeOfSlots = c.testType;
        yourAudio.setMaterialSignal (Signal::yourFile);
        yourAudio.setMaterialView (View::beforeAfter);
        auto materialParams = yourAudio.materialParams();
        materialParams.file = c.withFile ? file.getFile() : juce::File();
        yourAudio.setMaterialParams (materialParams);
        yourAudio.aboutToBeChosen();
        EXPECT_EQ (yourAudio.materialSignal(), c.signal) << c.testType << " " << c.withFile;
        EXPECT_EQ (yourAudio.materialView(), c.signal == Signal::whiteNoise ? View::spectrum : View::beforeAfter);
    }
}

TEST (InputTabs, RenderPlaybackPlaysEachSlotsRenderAtItsMatchGainAndLastsAsTheLongest)
{
    FakeTabContext window;
    VhAbTab ab (window);
    VhYourAudioTab yourAudio (window);
    // A vs B's plan is the one SPACE plays on a tab without one of its own; YOUR AUDIO has its own.
    EXPECT_TRUE (ab.listensForOtherTabs());
    EXPECT_FALSE (yourAudio.listensForOtherTabs());
    EXPECT_FALSE (ab.renderPlayback().has_value());

    VhMaterialResult a;
    a.slot = 0;
    a.sampleRate = 44100.0;
    a.dryLeft = { 0.1f, 0.2f };
    a.wetLeft = { 0.3f, 0.4f };
    a.wetRight = { 0.5f, 0.6f };
    a.matchGainDb = -20.0;
    VhMaterialResult b;
    b.slot = 1;
    b.sampleRate = 44100.0;
    b.dryLeft = { 0.7f, 0.7f, 0.7f, 0.7f };
    b.wetLeft = { 0.8f, 0.8f, 0.8f, 0.8f, 0.8f };
    b.matchGainDb = 20.0;
    VhMaterialResult failed = b;
    failed.error = "the plugin did not load";
    failed.wetLeft.assign (100, 0.9f);

    yourAudio.takeMeasured ({ failed, a, b });
    const auto set = yourAudio.renderPlayback();
    ASSERT_TRUE (set.has_value());
    EXPECT_EQ (set->sampleRate, 44100.0);
    // The dry signal is the first playable render's input; a mono channel plays on both sides.
    EXPECT_EQ (set->dryLeft, a.dryLeft);
    EXPECT_EQ (set->dryRight, a.dryLeft);
    EXPECT_EQ (set->aLeft, a.wetLeft);
    EXPECT_EQ (set->aRight, a.wetRight);
    EXPECT_EQ (set->bLeft, b.wetLeft);
    EXPECT_EQ (set->bRight, b.wetLeft);
    // A level in dB is a factor of 10^(dB / 20).
    EXPECT_NEAR (set->gainA, 0.1, 1e-12);
    EXPECT_NEAR (set->gainB, 10.0, 1e-12);
    // The failed render's hundred samples do not count.
    EXPECT_DOUBLE_EQ (yourAudio.renderPlaybackSeconds(), 5.0 / 44100.0);

    yourAudio.takeMeasured ({ failed });
    EXPECT_FALSE (yourAudio.renderPlayback().has_value());
    EXPECT_EQ (yourAudio.renderPlaybackSeconds(), 0.0);
}
