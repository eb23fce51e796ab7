// The view state read back from the settings file: migration, clamping, and what a save writes.
#include <gtest/gtest.h>

#include "charts/exports/VhMethodologyLine.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <map>

namespace
{
using Values = std::map<juce::String, juce::var>;

// Writes the values into the settings file of a temporary home, then builds the component.
struct Restored
{
    // The home is declared before the component, so it is set up first and taken down last: the
    // component never outlives the directory its settings file lives in.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;

    explicit Restored (const Values& values)
    {
        {
            // The inner block ends this writer's life before the component is built, so the
            // component starts from what is on disk and not from values still held in memory.
            VhSettings settings;
            for (const auto& [key, value] : values)
                settings.file->setValue (key, value);
            settings.file->saveIfNeeded();
        }
        component = std::make_unique<VhMainComponent>();
    }
    ~Restored()
    {
        // The component goes first, while the temporary home still stands, so whatever it does on
        // its way out stays inside that home.
        component.reset();
    }
    VhMainComponent& operator*() { return *component; }
    VhMainComponent* operator->() { return component.get(); }
};

// Looks at direct children only and returns the first message in child order, or null when there
// is none. The parent's child list is unchanged.
VhMessage* toastOf (juce::Component& c)
{
    for (auto* child : c.getChildren())
        if (auto* toast = dynamic_cast<VhMessage*> (child))
            return toast;
    return nullptr;
}

juce::String takeToastTitle (juce::Component& c)
{
    // Takes the message away as well as reading it, so that the next call can only find a newer
    // one. Without a message the title is empty, which fails a comparison with any expected title.
    auto* toast = toastOf (c);
    if (toast == nullptr)
        return {};
    // The title is copied before the delete; a JUCE component removes itself from its parent when
    // it is destroyed.
    const auto title = toast->titleText();
    delete toast;
    return title;
}

juce::File existingFileIn (const testsupport::TemporaryHome& home)
{
    // One letter of text is enough, as these tests ask only whether the path is an existing file.
    // The file lasts as long as the home passed in.
    auto file = home.home().getChildFile ("noise.wav");
    file.replaceWithText ("x");
    return file;
}
} // namespace

TEST (MainStateRestore, TabMigratesFromTheNineTabNumberingAndIsClamped)
{
    struct Case
    {
        // A void layout means that the key is left out of the file, as opposed to being stored
        // with some value.
        juce::var tab, layout;
        int shown;
    };
    const juce::var missing;
    // A stored 8 opens tab 9 when the layout is absent or 1, but stays 8 under layout 2. An old 7
    // is below the shift and keeps its number, and an old 9 does not run past the end. Under
    // layout 2, -3 becomes 0 and 40 becomes 9.
    for (const auto& c : { Case { 8, missing, 9 }, Case { 8, 1, 9 }, Case { 8, 2, 8 }, Case { 9, 1, 9 }, Case { 7, 1, 7 },
                           Case { -3, 2, 0 }, Case { 40, 2, 9 } })
    {
        Values values { { "m.tab", c.tab } };
        if (! c.layout.isVoid())
            values["m.tabLayout"] = c.layout;
        // Each case gets its own home and component, so no value carries over from the case
        // before.
        Restored r (values);
        EXPECT_EQ (vhTabIndex (r->viewState().currentTab()), c.shown) << "m.tab " << c.tab.toString() << ", layout " << c.layout.toString();
    }
}

TEST (MainStateRestore, ChoicesAreClampedIntoTheirRanges)
{
    // Each number lies outside its choice's range and must land on the nearest end: channel 7
    // becomes 4, speed 11 becomes 3, and the curve view -2 becomes magnitude.
    Restored r ({ { "m.channel", 7 }, { "m.harm.mode", 9 }, { "m.curve.view", -2 }, { "m.harm.specView", 5 },
                  { "m.live.speed", 11 }, { "m.material.view", 6 }, { "m.material.signal", 4 } });
    EXPECT_EQ (r->viewState().channelMode(), 4);
    EXPECT_EQ (r->tab<VhDistortionTab>().kind(), VhDistortionTab::Kind::map2d);
    EXPECT_EQ (r->tab<VhFrequencyTab>().curveView(), VhFrequencyTab::View::magnitude);
    EXPECT_EQ (r->tab<VhDistortionTab>().spectrumView(), VhDistortionTab::SpectrumView::mirrorAB);
    EXPECT_EQ (r->liveControl().speed(), 3);
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::spectrum);
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::resonances);
    // The signal shown by the tab and the source in the measurement's parameters must agree after
    // clamping, so both are checked.
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialParams().source, 3);
}

TEST (MainStateRestore, NumbersOutsideTheChipsRangesOrNotFiniteNeverReachAMeasurement)
{
    struct Case
    {
        juce::var stored;
        double expected;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Finite rates are clamped to 8000 to 384000, but a value that is not finite falls back to
    // 48000: "inf" does not become the upper limit. NaN needs its own check, because every
    // ordering comparison with it is false. The text forms matter because a settings file holds
    // text.
    for (const auto& c : { Case { nan, 48000.0 }, Case { "nan", 48000.0 }, Case { "inf", 48000.0 }, Case { 1.0e12, 384000.0 },
                           Case { 100.0, 8000.0 }, Case { 44100.0, 44100.0 } })
    {
        Restored r ({ { "m.sampleRate", c.stored } });
        EXPECT_EQ (r->viewState().sampleRate(), c.expected) << "stored " << c.stored.toString();
    }

    // The tone's upper limit depends on the restored sample rate: at 44100 it is 0.45 * 44100 =
    // 19845 Hz, so 30000 comes down to that. The infinite burst level gives -6 dB, while the
    // finite values stop at the ends of their ranges.
    Restored r ({ { "m.sampleRate", 44100.0 }, { "m.harm.freq", 30000.0 }, { "m.harm.level", 40.0 },
                  { "m.curve.level", -500.0 }, { "m.dyn.burst", "inf" }, { "m.dyn.settle", 0.0 },
                  { "m.material.length", 1.0e6 } });
    EXPECT_DOUBLE_EQ (r->tab<VhDistortionTab>().harmonicsParams().frequency, 0.45 * 44100.0);
    EXPECT_EQ (r->tab<VhDistortionTab>().harmonicsParams().levelDb, 6.0);
    EXPECT_EQ (r->tab<VhFrequencyTab>().curveParams().levelDb, -60.0);
    EXPECT_EQ (r->tab<VhCompressionTab>().dynamicsParams().burstDb, -6.0);
    EXPECT_EQ (r->tab<VhCompressionTab>().dynamicsParams().settleSeconds, 0.05);
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialParams().maxSeconds, 600.0);

    Restored low ({ { "m.harm.freq", 2.0 } });
    EXPECT_EQ (low->tab<VhDistortionTab>().harmonicsParams().frequency, 10.0);
}

namespace
{
/** Picks a key in YOUR AUDIO's KEY chip, as the user does on the pitch view; the view stays. */
void pickKey (VhMainComponent& window, const juce::String& label)
{
    auto& yourAudio = window.tab<VhYourAudioTab>();
    const auto view = yourAudio.materialView();
    // The KEY chip is looked up on the pitch view, so that view is set before the chips are
    // gathered and the caller's view is put back at the end.
    yourAudio.setMaterialView (VhYourAudioTab::View::pitch);
    ZuPopup::Picker shown;
    std::function<void (int)> choose;
    // The seam receives the choices and the callback in place of a popup, so the pick needs no
    // pointer or open menu. Both are kept for use after the chip's click has returned.
    testsupport::childWithId<VhChipStrip> (window, "chips").setPickerSeam ([&] (const ZuPopup::Picker& picker, std::function<void (int)> chosen) {
        shown = picker;
        choose = std::move (chosen);
    });
    std::vector<VhChip> chips;
    yourAudio.addChips (chips);
    for (const auto& chip : chips)
        if (chip.label == "KEY")
            chip.onClick();
    // The label is turned into the choice's id, which the callback expects. An unknown label picks
    // nothing, and calling an empty std::function would throw, hence the second condition.
    for (const auto& choice : shown.choices)
        if (choice.label == label && choose)
            choose (choice.id);
    // The seam's lambda refers to locals of this function, so it must be removed before they go
    // out of scope.
    testsupport::childWithId<VhChipStrip> (window, "chips").setPickerSeam (nullptr);
    yourAudio.setMaterialView (view);
}
} // namespace

TEST (MainStateRestore, KeyOfThePitchView)
{
    // Code 14 is 12 + 2: the minor scale on tonic 2. G MAJOR, picked in the save test below, is
    // stored as 7.
    Restored dMinor ({ { "m.material.key", 14 } });
    const auto read = dMinor->tab<VhYourAudioTab>().readingKey();
    EXPECT_FALSE (read.readFromSinger);
    EXPECT_EQ (read.mode, (int) VhYourAudioTab::KeyScale::minor);
    EXPECT_EQ (read.tonic, 2);
    EXPECT_EQ (dMinor->tab<VhYourAudioTab>().keyCode(), 14);

    // A code out of range is not clamped to the nearest key, which would be a key nobody picked.
    // 36 and -7 both end as -1, the code for reading the key from the singer.
    for (const int stored : { 36, -7, -1 })
    {
        Restored r ({ { "m.material.key", stored } });
        EXPECT_TRUE (r->tab<VhYourAudioTab>().readingKey().readFromSinger) << stored;
        EXPECT_EQ (r->tab<VhYourAudioTab>().keyCode(), -1) << stored;
    }
}

TEST (MainStateRestore, FilesAreTakenOnlyWhenTheyExist)
{
    testsupport::TemporaryHome scratch;
    const auto present = existingFileIn (scratch);
    Restored kept ({ { "m.null.file", present.getFullPathName() }, { "material.file", present.getFullPathName() },
                     { "material.bpm", 96.0 } });
    EXPECT_EQ (kept->tab<VhAbTab>().nullParams().file, present);
    EXPECT_EQ (kept->tab<VhYourAudioTab>().materialParams().file, present);
    EXPECT_EQ (kept->tab<VhYourAudioTab>().materialParams().bpm, 96.0);

    // The second path exists but is a directory, so existence alone is not enough. The negative
    // tempo gives 120.
    Restored gone ({ { "m.null.file", "/nowhere/noise.wav" }, { "material.file", scratch.home().getFullPathName() },
                     { "material.bpm", -5.0 } });
    EXPECT_EQ (gone->tab<VhAbTab>().nullParams().file, juce::File());
    EXPECT_EQ (gone->tab<VhYourAudioTab>().materialParams().file, juce::File());
    EXPECT_EQ (gone->tab<VhYourAudioTab>().materialParams().bpm, 120.0);
}

TEST (MainStateRestore, CompressionOpensOnItsTransferViewAndOtherTabsKeepTheScope)
{
    Restored compression ({ { "m.tab", 2 }, { "m.tabLayout", 2 }, { "m.dyn.scopeView", true } });
    EXPECT_EQ (compression->tab<VhCompressionTab>().dynamicsView(), VhCompressionTab::View::transfer);
    // The same stored flag gives the attack and release view here, so it is the tab being opened
    // that decides on the transfer view above.
    Restored frequency ({ { "m.tab", 0 }, { "m.tabLayout", 2 }, { "m.dyn.scopeView", true } });
    EXPECT_EQ (frequency->tab<VhCompressionTab>().dynamicsView(), VhCompressionTab::View::attackRelease);
}

TEST (MainStateRestore, SaveWritesTheNewNumberingAndTheShootoutAsTheOverview)
{
    Restored r ({});
    r->viewState().setCurrentTab (VhTab::yourAudio);
    // The overview is switched off explicitly, so the true value read from the file below can only
    // come from the shootout.
    r->viewState().setOverviewShown (false);
    r->viewState().setShootoutShown (true);
    pickKey (*r, "G MAJOR");
    auto harmonicsParams = r->tab<VhDistortionTab>().harmonicsParams();
    harmonicsParams.frequency = 3150.0;
    r->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    r->saveMainState();

    VhSettings reread;
    EXPECT_EQ (reread.file->getIntValue ("m.tab"), 9);
    // The layout must be saved along with the tab: without it, a saved 8 would be taken for an old
    // number and open as 9.
    EXPECT_EQ (reread.file->getIntValue ("m.tabLayout"), 2);
    EXPECT_TRUE (reread.file->getBoolValue ("m.overview"));
    EXPECT_EQ (reread.file->getIntValue ("m.material.key"), 7);
    EXPECT_EQ (reread.file->getDoubleValue ("m.harm.freq"), 3150.0);

    // ... and reading it back restores the same state, on the overview page.
    r.component = std::make_unique<VhMainComponent>();
    // The home is still the same one, so the new component read the file just saved. It was built
    // before the assignment destroyed the old component, so nothing the old one does at its end
    // can have helped.
    auto& again = r;
    EXPECT_EQ (again->viewState().currentTab(), VhTab::yourAudio);
    EXPECT_TRUE (again->viewState().isOverviewShown());
    EXPECT_FALSE (again->viewState().isShootoutShown());
    EXPECT_EQ (again->tab<VhYourAudioTab>().keyCode(), 7);
}

TEST (MainStateRestore, ASelfTestLeavesTheSettingsFileAsItWas)
{
    testsupport::TemporaryHome home;
    {
        VhSettings settings;
        settings.file->setValue ("m.tab", 5);
        settings.file->setValue ("m.tabLayout", 2);
        settings.file->saveIfNeeded();
    }
    const auto file = VhSettings::settingsFileLocation();
    const auto before = file.loadFileAsString();

    // The flag is set before the component is built, because the constructor is what restores the
    // state, and cleared only after the component is gone.
    VhSelfTestFlag::set (true);
    {
        VhMainComponent component;
        EXPECT_EQ (component.viewState().currentTab(), VhTab::frequency); // not restored
        component.selectTab (VhTab::waveform);
        component.saveMainState();
        // Writes to the store directly as well, so the check covers more than the component's own
        // save.
        component.tabContext().settingsStore().file->setValue ("onboard.seen", true);
        component.tabContext().settingsStore().saveNowIfNeeded();
        // Delivers what is still queued, so that a save put off until later would also show in the
        // file.
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }
    VhSelfTestFlag::set (false);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST (MainStateReset, RestoresEveryMeasurementSettingButFilesAndIsRefusedWhileAJobRuns)
{
    testsupport::TemporaryHome scratch;
    const auto present = existingFileIn (scratch);
    Restored r ({ { "m.harm.mode", 3 }, { "m.channel", 4 }, { "m.sampleRate", 96000.0 }, { "m.live.speed", 0 },
                  { "m.material.key", 14 }, { "m.curve.level", -20.0 }, { "m.null.file", present.getFullPathName() },
                  { "material.file", present.getFullPathName() }, { "material.bpm", 90.0 }, { "m.tab", 6 }, { "m.tabLayout", 2 } });
    // Neither value comes from the file above. The reset must return the delay to 0 but leave the
    // heat map span at 80.
    r->tab<VhWaveformTab>().setWaveDelaySamples (12);
    r->viewState().setHeatRangeDb (80.0);

    // A job that runs until the test lets it go.
    std::atomic<bool> release { false };
    // The job holds a reference to the flag and runs while this test goes on, so the flag is
    // atomic and must outlive the job.
    ASSERT_TRUE (r->tabContext().measurementEngine().start ([&] { while (! release.load()) juce::Thread::sleep (1); }, {}));
    r->resetMeasurementSettings();
    EXPECT_EQ (takeToastTitle (*r), "A measurement is running");
    EXPECT_EQ (r->tab<VhDistortionTab>().kind(), VhDistortionTab::Kind::imdSmpte);
    EXPECT_EQ (r->viewState().sampleRate(), 96000.0);
    release = true;
    // The reset is refused for as long as a measurement runs, so the second attempt has to wait
    // for the job's real end and not just for its release.
    ASSERT_TRUE (testsupport::waitUntil ("the job to end", [&] { return ! r->measurementRunning(); }));

    r->resetMeasurementSettings();
    EXPECT_EQ (takeToastTitle (*r), "Settings reset");
    EXPECT_EQ (r->tab<VhDistortionTab>().kind(), VhDistortionTab::Kind::singleTone);
    EXPECT_EQ (r->viewState().channelMode(), 0);
    EXPECT_EQ (r->viewState().sampleRate(), 48000.0);
    EXPECT_EQ (r->liveControl().speed(), 2);
    EXPECT_TRUE (r->tab<VhYourAudioTab>().readingKey().readFromSinger);
    EXPECT_EQ (r->tab<VhYourAudioTab>().pickedKey().mode, (int) VhYourAudioTab::KeyScale::chromatic);
    EXPECT_EQ (r->tab<VhFrequencyTab>().curveParams().levelDb, -12.0);
    EXPECT_EQ (r->tab<VhWaveformTab>().waveDelaySamples(), 0);
    // Files, tempo, the tab and the heat map span are not measurement settings.
    EXPECT_EQ (r->tab<VhAbTab>().nullParams().file, present);
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialParams().file, present);
    EXPECT_EQ (r->tab<VhYourAudioTab>().materialParams().bpm, 90.0);
    EXPECT_EQ (r->viewState().currentTab(), VhTab::honesty);
    EXPECT_EQ (r->viewState().heatRangeDb(), 80.0);
    // ... and the reset is saved.
    VhSettings reread;
    // The file held 3 at the start and the test never calls a save itself, so the reset did the
    // writing.
    EXPECT_EQ (reread.file->getIntValue ("m.harm.mode"), 0);
}

TEST (MainStateRestore, RateTextInKilohertz)
{
    EXPECT_EQ (formatRateKHz (44100.0), "44.1 kHz");
    EXPECT_EQ (formatRateKHz (176400.0), "176.4 kHz");
    // 48.005 rounds to 48.0 at one decimal, and a zero decimal is dropped.
    EXPECT_EQ (formatRateKHz (48005.0), "48 kHz");
    EXPECT_EQ (formatRateKHz (192000.0), "192 kHz");
}
