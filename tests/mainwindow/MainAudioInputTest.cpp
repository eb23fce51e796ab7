// The YOUR AUDIO input, its key, file drops and listening on the real main component: what a
// drop, a picker choice or a chooser's answer changes, and that listening moves the play head on
// a JACK server of the test's own.
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhDroppedFiles.h"
#include "mainwindow/VhMainComponent.h"
#include "tabs/VhPageActionCodes.h"
#include "panels/VhMessage.h"
#include "support/AutomaticCheckup.h"
#include "support/AudioFiles.h"
#include "support/JackServer.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "support/WindowPointer.h"
#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

namespace
{
// Feeds the main component's drop, picker, file and listening entry points directly, then reads
// back what changed in the tabs, settings, plug-in slots and toasts. The fixture swaps the chip
// strip's popup for a seam that keeps the picker in shown and its callback in choose. A picker
// test therefore calls click(), looks an entry up with chosenId() and hands that id to choose(),
// in that order, because the last two work on what the click left behind. The listening tests save
// an audio device before they toggle playback.
struct MainAudioInput : ::testing::Test
{
    MainAudioInput()
    {
        component = std::make_unique<VhMainComponent>();
        EXPECT_TRUE (testsupport::deliverQueuedMessages());
        testsupport::childWithId<VhChipStrip> (*component, "chips").setPickerSeam ([this] (const ZuPopup::Picker& picker, std::function<void (int)> chosen) {
            shown = picker;
            choose = std::move (chosen);
        });
    }

    ~MainAudioInput() override
    {
        // The seam's lambda writes to shown and choose, which plain reverse member destruction
        // would end before the component. Resetting the component here keeps both alive until it
        // is gone, and lets messages it left behind be delivered while the temporary home still
        // exists.
        component.reset();
        EXPECT_TRUE (testsupport::deliverQueuedMessages());
    }

    juce::String effectPath() const { return testplugins::ours ("KeldaraTestEffect").getFullPathName(); }

    // A slot counts as loaded once its chain has a member. Slot 0 is A and 1 is B; the pointer
    // from getSlot() is used unchecked, so pass only an index that exists.
    bool slotLoaded (int slot) const { return component->tabContext().pluginSlots().getSlot (slot)->memberCount() > 0; }

    juce::StringArray toastTitles() const
    {
        // Toasts are direct children of the component, so one pass over the children finds them. A
        // title that is shown twice is listed twice, which the test without a server uses to
        // count.
        juce::StringArray titles;
        for (auto* child : component->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
                titles.add (toast->titleText());
        return titles;
    }

    /** Clicks the chip of the shown tab and returns the picker it asked for. */
    const ZuPopup::Picker& click (const juce::String& label)
    {
        // Cleared first, so a chip that is missing or opens nothing yields an empty picker instead
        // of the previous one. The result refers to the member itself: the next click overwrites
        // it.
        shown = {};
        for (const auto& chip : component->windowChips().allChips())
            if (chip.label == label && chip.onClick)
                chip.onClick();
        return shown;
    }

    int chosenId (const juce::String& label) const
    {
        // Searches the picker of the latest click, so click() has to come first. An unknown label
        // records a failure but does not stop the test, and the caller goes on with -1.
        for (const auto& c : shown.choices)
            if (c.label == label)
                return c.id;
        ADD_FAILURE() << "no entry " << label;
        return -1;
    }

    // Declared before the component so that the temporary home is in place when the component is
    // built and is removed after it.
    testsupport::TemporaryHome home;
    audiofiles::TempFolder folder;
    std::unique_ptr<VhMainComponent> component;
    ZuPopup::Picker shown;
    std::function<void (int)> choose;
};
} // namespace

TEST (DroppedFiles, KindsByExtension)
{
    // The kind follows from what stands after the last dot of the file name, in either case. So
    // take.x.flac is audio, take.wav.bak is not, and the dot in the folder x.wav does not make the
    // file take audio. None of these paths has to exist.
    struct Case
    {
        const char* path;
        bool audio, plugin;
    };
    const Case cases[] = {
        { "/music/loop.wav", true, false },
        { "/music/LOOP.WAV", true, false },
        { "/music/take.x.flac", true, false },
        { "/music/take.wav.bak", false, false },
        { "/music/x.wav/take", false, false },
        { "/music/x.wav", true, false },
        { "/music/noextension", false, false },
        { "/plugins/Comp.vst3", false, true },
        { "/plugins/Comp.VST3", false, true },
        { "/plugins/Comp.component", false, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isAudioFile (c.path), c.audio) << c.path;
        EXPECT_EQ (isPluginFile (c.path), c.plugin) << c.path;
    }
}

TEST_F (MainAudioInput, DropsLoadPluginsOrBecomeTheMaterial)
{
    const auto wav = audiofiles::makeToneFile (folder, "tone.wav", 48000, 1);
    ASSERT_TRUE (wav.existsAsFile());

    // A plug-in and audio together: the audio wins and no slot is touched.
    const juce::StringArray both { effectPath(), wav.getFullPathName() };
    EXPECT_TRUE (component->isInterestedInFileDrag (both));
    component->fileDragEnter (both, 10, 10);
    EXPECT_TRUE (testsupport::dropVeil (*component).carriesAudio());
    EXPECT_TRUE (testsupport::dropVeil (*component).carriesPlugin());
    // The drop itself has to clear the veil: no fileDragExit() is sent between this call and the
    // check below.
    component->filesDropped (both, 10, 10);
    EXPECT_FALSE (testsupport::dropVeil (*component).carriesAudio() || testsupport::dropVeil (*component).carriesPlugin());
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialParams().file, wav);
    // The test has not selected a tab so far, so the drop brought YOUR AUDIO to the front.
    EXPECT_EQ (component->viewState().currentTab(), VhTab::yourAudio);
    EXPECT_FALSE (slotLoaded (0) || slotLoaded (1));

    // Two plug-ins: only the first, into A.
    const juce::StringArray two { effectPath(), effectPath() };
    component->filesDropped (two, 10, 10);
    EXPECT_TRUE (slotLoaded (0));
    EXPECT_FALSE (slotLoaded (1));

    // A file that is no plug-in: the clear error, and nothing is lost.
    const auto broken = folder.file ("Broken.vst3");
    ASSERT_TRUE (broken.replaceWithText ("not a plug-in"));
    // The .vst3 ending gets the file past the kind check, so it fails while loading and reaches
    // the toast. A is full and B is free here, and both have to stay as they were.
    component->filesDropped ({ broken.getFullPathName() }, 10, 10);
    EXPECT_TRUE (toastTitles().contains ("COULD NOT LOAD THAT PLUGIN")) << toastTitles().joinIntoString (", ");
    EXPECT_TRUE (slotLoaded (0));
    EXPECT_FALSE (slotLoaded (1));
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialParams().file, wav);

    // Both slots full: a plug-in drag is refused and its drop changes nothing.
    component->filesDropped ({ effectPath() }, 10, 10);
    // A was taken, so this drop filled B. The refusal checks that follow mean nothing unless both
    // slots are full, hence the ASSERT.
    ASSERT_TRUE (slotLoaded (1));
    EXPECT_FALSE (component->isInterestedInFileDrag ({ effectPath() }));
    component->fileDragEnter ({ effectPath() }, 10, 10);
    EXPECT_FALSE (testsupport::dropVeil (*component).carriesPlugin());
    // Full slots refuse plug-ins but not audio, because audio becomes the material and needs no
    // slot.
    EXPECT_TRUE (component->isInterestedInFileDrag ({ wav.getFullPathName() }));

    // A vanished audio path is ignored; a leaving drag clears the veil.
    component->filesDropped ({ folder.file ("gone.wav").getFullPathName() }, 10, 10);
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialParams().file, wav);
    component->fileDragEnter ({ wav.getFullPathName() }, 10, 10);
    EXPECT_TRUE (testsupport::dropVeil (*component).carriesAudio());
    component->fileDragExit ({ wav.getFullPathName() });
    EXPECT_FALSE (testsupport::dropVeil (*component).carriesAudio() || testsupport::dropVeil (*component).carriesPlugin());
}

TEST_F (MainAudioInput, KeyPickerWritesTheSavedKey)
{
    component->selectTab (VhTab::yourAudio);
    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::pitch);
    const auto& picker = click ("KEY");
    // AUTO, twelve major keys, twelve minor keys and CHROMATIC make 26. The ASSERT also protects
    // the fixed indexes below, the highest being 25.
    ASSERT_EQ (picker.choices.size(), 26u);
    EXPECT_EQ (picker.title, "WHAT KEY THE NOTES ARE READ IN");
    EXPECT_EQ (picker.choices[0].label, "AUTO");
    EXPECT_EQ (picker.choices[0].explanation, "read from the singer once rendered");
    EXPECT_EQ (picker.choices[1].label, "C MAJOR");
    EXPECT_EQ (picker.choices[24].label, "B MINOR");
    EXPECT_EQ (picker.choices[25].label, "CHROMATIC");

    // The key is saved as mode * 12 + tonic, with major 0, minor 1, chromatic 2 and C as tonic 0;
    // AUTO is saved as -1. The default of -99 keeps a key that was not written apart from AUTO.
    const auto savedKey = [this] { return component->tabContext().settingsStore().file->getIntValue ("m.material.key", -99); };
    choose (chosenId ("B MINOR"));
    // Minor is mode 1 and B is tonic 11, which gives 23.
    EXPECT_EQ (savedKey(), 1 * 12 + 11);
    click ("KEY");
    choose (chosenId ("D MAJOR"));
    EXPECT_EQ (savedKey(), 0 * 12 + 2);
    click ("KEY");
    choose (chosenId ("CHROMATIC")); // keeps the tonic D
    EXPECT_EQ (savedKey(), 2 * 12 + 2);
    click ("KEY");
    choose (chosenId ("AUTO"));
    EXPECT_EQ (savedKey(), -1);

    // Automatic without a render reads C chromatic.
    const auto key = component->tab<VhYourAudioTab>().readingKey();
    EXPECT_EQ (key.tonic, 0);
    EXPECT_EQ (key.mode, 2);
    // The flag is true although nothing has been rendered, so it tells that the key is left to the
    // singer, not that a key was found.
    EXPECT_TRUE (key.readFromSinger);
}

TEST_F (MainAudioInput, ChooserStartsInTheMaterialFolderAndItsAnswerBecomesTheMaterial)
{
    auto& yourAudio = component->tab<VhYourAudioTab>();
    // In a fresh home no material folder is saved yet, so the chooser falls back on the user's
    // music folder.
    EXPECT_EQ (yourAudio.chooserFolder(), juce::File::getSpecialLocation (juce::File::userMusicDirectory));

    // What the chooser's answer does (the answer itself is followed in tests/tabs).
    const auto wav = audiofiles::makeToneFile (folder, "take.wav", 48000, 2);
    ASSERT_TRUE (wav.existsAsFile());
    // The file and its parent folder go into two separate settings; chooserFolder() then answers
    // with the saved folder.
    yourAudio.setFile (wav, true);
    EXPECT_EQ (component->tabContext().settingsStore().file->getValue ("material.file"), wav.getFullPathName());
    EXPECT_EQ (component->tabContext().settingsStore().file->getValue ("material.dir"), folder.folder.getFullPathName());
    EXPECT_EQ (yourAudio.chooserFolder(), folder.folder);
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialParams().file, wav);

    // Anything but an existing file changes nothing.
    yourAudio.setFile (juce::File(), true);
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialParams().file, wav);

    // Pink noise through the input picker switches to SPECTRUM; YOUR FILE returns to the file.
    component->selectTab (VhTab::yourAudio);
    // Starting from another view makes the switch to SPECTRUM below a visible change.
    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::beforeAfter);
    const auto& picker = click ("INPUT");
    // With a file loaded the picker has five entries; the test without a file finds four. The
    // first entry explains itself with the file's name, without its folder.
    ASSERT_EQ (picker.choices.size(), 5u);
    EXPECT_EQ (picker.choices[0].explanation, "take.wav");
    choose (chosenId ("PINK NOISE"));
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::pinkNoise);
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::spectrum);
    click ("INPUT");
    choose (chosenId ("YOUR FILE"));
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::yourFile);
}

namespace
{
/** The file chooser dialogs on the screen. */
int fileChoosersOnScreen()
{
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    // Counts the framework's own dialog boxes among the desktop's top-level components; a native
    // system dialog is not of this class and would not be counted. isShowing() leaves out a box
    // that exists but is hidden.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)); box != nullptr && box->isShowing())
            ++count;
    return count;
}
} // namespace

TEST_F (MainAudioInput, YourFileWithoutAFileOpensTheChooser)
{
    component->selectTab (VhTab::yourAudio);
    // Starts on pink noise so that YOUR FILE is a real change of signal. The count of 0 below
    // shows that neither this nor the click opened a dialog.
    component->tab<VhYourAudioTab>().setSignal (VhYourAudioTab::Signal::pinkNoise, false);
    const auto& picker = click ("INPUT");
    ASSERT_EQ (picker.choices.size(), 4u);
    EXPECT_EQ (fileChoosersOnScreen(), 0);
    choose (chosenId ("YOUR FILE"));
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::yourFile);
    EXPECT_EQ (fileChoosersOnScreen(), 1);
}

TEST_F (MainAudioInput, RenderPlaybackMovesThePlayHeadAndStopsAtTheEnd)
{
    testsupport::JackServer jack (512);
    ASSERT_TRUE (jack.isRunning());
    // The window's device closes before its server ends: a server that ends under an open client
    // makes the framework close that device from the server's thread, racing the window's own close.
    struct DeviceClosedFirst
    {
        juce::AudioDeviceManager& devices;
        // Declared after jack and so destroyed before it, also when an ASSERT_ leaves the test
        // early.
        ~DeviceClosedFirst() { devices.closeAudioDevice(); }
    } deviceClosedFirst { component->tabContext().auditionPlayer().getDeviceManager() };
    // The stock device state names 256 while this server was started with 512. The quotes are part
    // of the search so that only a whole quoted value is replaced. This has to be saved before
    // listening opens the device.
    component->tabContext().settingsStore().file->setValue ("audio.device", testsupport::jackDeviceState().replace ("\"256\"", "\"512\""));

    const auto wav = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 1, "1.5", { "sine", "440" });
    ASSERT_TRUE (wav.existsAsFile());
    juce::String error;
    ASSERT_TRUE (component->tabContext().pluginSlots().getSlot (0)->loadFromPath (effectPath(), error, -1)) << error;
    // A loaded plug-in sets off an automatic checkup. It is ended here so that the run waited for
    // below is the one started by startMeasurement().
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));

    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::pitch);
    component->tab<VhYourAudioTab>().setFile (wav, false);
    component->selectTab (VhTab::yourAudio);
    component->runs().startMeasurement();
    ASSERT_TRUE (testsupport::waitUntil ("the render to end", [this] { return ! component->measurementRunning(); }, 120000));
    // The end of the run can leave messages in the queue; they are delivered before the tab is
    // asked for its results.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    ASSERT_TRUE (component->tab<VhYourAudioTab>().hasKeyReading()) << (component->tab<VhYourAudioTab>().renderResults().empty() ? juce::String ("no render")
                                                                                      : component->tab<VhYourAudioTab>().renderResults()[0].error);

    component->tabContext().toggleListening();
    ASSERT_TRUE (component->tabContext().auditionPlayer().isPlayingRender()) << toastTitles().joinIntoString (", ");
    EXPECT_EQ (component->tabContext().auditionPlayer().getSource(), 1) << "the render of A plays";
    ASSERT_TRUE (testsupport::waitUntil ("the play head to move", [this] {
        const auto t = component->tabContext().auditionPlayer().playPosition();
        // A position of NaN fails the comparison by itself, but an infinite one would pass as
        // "greater than 0.1" without the finite check.
        return std::isfinite (t) && t > 0.1;
    }));
    // Nothing in the test stops playback, so reaching the end of the render has to do it; the play
    // head then reads exactly 0 again.
    ASSERT_TRUE (testsupport::waitUntil ("playback to stop at the end", [this] { return ! component->tabContext().auditionPlayer().isPlaying(); },
                                         20000));
    EXPECT_EQ (component->listening().playheadSeconds(), 0.0);
}

TEST_F (MainAudioInput, ListeningWithoutAServerSaysWhy)
{
    juce::String error;
    ASSERT_TRUE (component->tabContext().pluginSlots().getSlot (0)->loadFromPath (effectPath(), error, -1)) << error;
    const char* old = std::getenv ("JACK_DEFAULT_SERVER");
    // The pointer from getenv() may stop being valid once setenv() changes the variable, so the
    // text is copied now. Later, old is only compared with null.
    const std::string saved = old != nullptr ? old : "";
    // The process id in the name makes it very unlikely that a running server answers to it.
    setenv ("JACK_DEFAULT_SERVER", ("keldara_nobody_" + std::to_string (getpid())).c_str(), 1);
    component->tabContext().settingsStore().file->setValue ("audio.device", testsupport::jackDeviceState());
    component->selectTab (VhTab::ab);
    component->tabContext().toggleListening();
    EXPECT_FALSE (component->tabContext().auditionPlayer().isPlaying());
    EXPECT_TRUE (toastTitles().contains ("Could not start playback")) << toastTitles().joinIntoString (", ");

    // The shootout page's LISTEN button is the same toggle: it tries again and says why again.
    component->runPageCommand (VhPageCommand::openShootoutPage);
    component->runPageAction (VhPageAction::of (VhPageCommand::listen).toCode());
    EXPECT_FALSE (component->tabContext().auditionPlayer().isPlaying());
    // removeString() takes out every equal title, so the difference in size is the number of such
    // toasts: one from the toggle above and one from the page's button.
    auto titles = toastTitles();
    titles.removeString ("Could not start playback");
    EXPECT_EQ (toastTitles().size() - titles.size(), 2) << "the shootout page's LISTEN button";
    // The checks since setenv() use EXPECT_, so this point is reached even when they fail. An
    // ASSERT_ among them could return early and leave the made-up server name to later tests in
    // the process.
    if (old != nullptr)
        setenv ("JACK_DEFAULT_SERVER", saved.c_str(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}

TEST_F (MainAudioInput, DropVeilCoversTheChartAndSaysWhatADropDoes)
{
    component->viewState().setOverviewShown (false);
    component->contentChanged();
    testsupport::welcomeCard (*component).markSeen(); // the welcome card would cover the veil's texts
    const auto frame = component->getLayout().chartFrame.toFloat();
    ASSERT_FALSE (frame.isEmpty());
    // A quarter of the height below the centre is three quarters down the frame: with a top of 100
    // and a height of 400, the probe sits at 400.
    const auto probe = frame.getCentre().translated (0.0f, frame.getHeight() / 4.0f).toInt();
    component->fileDragEnter ({ "/music/loop.wav" }, 10, 10);
    // A scale of 1 makes one image pixel one component pixel, so the layout's coordinates can be
    // used to read pixels.
    auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    kitprobes::savePng (image, "drop-veil-audio");
    // Below the two text rows the veil is its backdrop, 0xff1b1b1b at 0.9 over whatever was there.
    const auto veil = image.getPixelAt (probe.x, probe.y);
    // 0x1b is 27, and 0.9 of it is 24.3; a tenth of whatever lies below is added. The tolerance of
    // 6 accepts up to 33, which allows for an underlying value of about 87.
    EXPECT_NEAR (veil.getRed(), 0x1b, 6);
    EXPECT_NEAR (veil.getGreen(), 0x1b, 6);
    EXPECT_NEAR (veil.getBlue(), 0x1b, 6);
    // The outline, 1.5 px of 0xffb0b0b0 at 0.9, one pixel inside the frame's left edge, halfway down.
    const auto edge = image.getPixelAt ((int) frame.getX() + 1, (int) frame.getCentreY());
    // The full outline would read about 158, the bare veil about 27. The line may cover this pixel
    // only in part, so the limit of 96 lies between the two.
    EXPECT_GT (edge.getRed(), 0x60);
    component->fileDragExit ({ "/music/loop.wav" });
}
