// The setting chips of the real main component: which chips each tab shows, what a choice in a
// chip's picker writes, and where the picker opens. The pickers are caught through the component's
// picker seam, except where a real popup is asked for.
#include "analyzers/VhHarmonicMaths.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "signal/VhChannelMode.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WindowPointer.h"
#include "support/WaitUntil.h"
#include "uikit/ZuPopupDetail.h"
#include "verdicts/VhDistortionVerdict.h"

#include <gtest/gtest.h>

namespace
{
// Sets the main component's state, reads its chips back as text, and makes choices through the
// pickers they ask for. Chips are seen in two ways: shownChips() is the strip as drawn, where
// rarer settings can be folded into SETUP, and allChips() is the full list that chipOf(), click()
// and pick() search. A seam stores the latest picker in shown and its callback in choose, so a
// choice has to follow a click. MainChipsWithTwoSlots adds a plug-in in both slots for the tests
// on chains, heat maps, live analysis and verdicts.
struct MainChips : ::testing::Test
{
    MainChips()
    {
        component = std::make_unique<VhMainComponent>();
        EXPECT_TRUE (testsupport::deliverQueuedMessages());
        chipStrip().setPickerSeam ([this] (const ZuPopup::Picker& picker, std::function<void (int)> chosen) {
            shown = picker;
            choose = std::move (chosen);
            // The count lets a test tell "no picker was opened" from "the same picker is still in
            // shown".
            ++pickersShown;
        });
    }

    ~MainChips() override
    {
        // Real popups are closed from the first one up and waited for while the component still
        // exists. The result of the wait is dropped on purpose: a slow popup does not fail the
        // test.
        ZuPopup::detail::closeFrom (0);
        (void) testsupport::waitUntil ("every popup to close", [] { return ZuPopup::detail::openPopups().entries.empty(); });
        // Reset by hand because the seam's lambda writes to members that are declared after the
        // component and would be destroyed before it.
        component.reset();
    }

    void showTab (VhTab tab)
    {
        // The overview and the shootout page would take the place of the tab's own view, so both
        // are switched off after the tab is selected.
        component->selectTab (tab);
        component->viewState().setOverviewShown (false);
        component->viewState().setShootoutShown (false);
    }

    VhChipStrip& chipStrip() { return testsupport::childWithId<VhChipStrip> (*component, "chips"); }

    /** The drawn chips as LABEL=value, a locked chip as LABEL=[locked text]. */
    juce::String drawn()
    {
        juce::StringArray texts;
        for (const auto& c : chipStrip().shownChips())
            texts.add (c.label + "=" + (c.isLocked() ? "[" + c.lockedText + "]" : c.value));
        return texts.joinIntoString (" | ");
    }

    VhChip chipOf (const juce::String& label)
    {
        // Searches the full list, so a chip folded into SETUP is found too. The chip is returned
        // as a copy: call again after a change to see the new value. A missing label records a
        // failure and returns a default chip.
        for (const auto& c : component->windowChips().allChips())
            if (c.label == label)
                return c;
        ADD_FAILURE() << "no chip " << label;
        return {};
    }

    /** Clicks the chip (from the full list) and returns the picker it asked for. */
    const ZuPopup::Picker& click (const juce::String& label)
    {
        // Only shown is cleared. When a chip opens nothing, choose keeps the callback of the
        // picker before it.
        shown = {};
        const auto chip = chipOf (label);
        if (chip.onClick)
            chip.onClick();
        return shown;
    }

    /** Clicks the chip and chooses the entry with this label. */
    void pick (const juce::String& chipLabel, const juce::String& entry)
    {
        // The picker is a reference to shown, and a choice may make the seam overwrite shown.
        // Returning right after choose() keeps the loop from going on over replaced entries.
        const auto& picker = click (chipLabel);
        for (const auto& c : picker.choices)
            if (c.label == entry)
            {
                choose (c.id);
                return;
            }
        ADD_FAILURE() << chipLabel << " has no entry " << entry;
    }

    juce::String currentEntries()
    {
        // Gives an empty text when no entry is marked, which is how the tests see a value that is
        // not among the picker's entries.
        juce::StringArray current;
        for (const auto& c : shown.choices)
            if (c.current)
                current.add (c.label);
        return current.joinIntoString (",");
    }

    // Comes before the component so that the settings are read from and written to the temporary
    // home for the component's whole life.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;
    ZuPopup::Picker shown;
    std::function<void (int)> choose;
    int pickersShown = 0;
};
} // namespace

TEST_F (MainChips, EachTabAndModeShowsItsChipsInOrder)
{
    using C = VhMainComponent;
    // setUp runs after the common reset in the loop, so a row states just what differs from it. An
    // empty setUp, as in the FREQUENCY row, checks the reset state itself.
    struct Case
    {
        const char* name;
        std::function<void (C&)> setUp;
        const char* chips;
    };
    // Brackets mark a chip whose value the mode dictates, such as LEVEL in a multi-level run. The
    // rows without SETUP draw RATE, and on HONESTY also CHANNEL, as chips of their own.
    const Case cases[] = {
        { "overview", [] (C& c) { c.viewState().setOverviewShown (true); }, "RATE=48 kHz" },
        { "FREQUENCY", [] (C&) {}, "MODE=single | LEVEL=-12 dBFS | VIEW=magnitude | SETUP=stereo, 48 kHz" },
        { "FREQUENCY multi-level", [] (C& c) { c.tab<VhFrequencyTab>().setCurveMulti (true); },
          "MODE=multi-level | LEVEL=[SET BY MODE] | VIEW=magnitude | SETUP=stereo, 48 kHz" },
        { "FREQUENCY decay waterfall",
          [] (C& c) {
              c.tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
              c.tab<VhFrequencyTab>().setDecayWaterfall (true);
          },
          "MODE=single | LEVEL=-12 dBFS | VIEW=decay (reverb) | TAIL=6 s | DISPLAY=waterfall | RANGE=200 dB | SETUP=stereo, 48 kHz" },
        { "HONESTY", [] (C& c) { c.selectTab (VhTab::honesty); }, "CHANNEL=stereo | RATE=48 kHz" },
        { "CPU", [] (C& c) { c.selectTab (VhTab::cpu); }, "RATE=48 kHz" },
        { "DISTORTION single tone", [] (C& c) { c.selectTab (VhTab::distortion); },
          "MODE=single tone | VIEW=spectrum | FREQ=1 kHz | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "DISTORTION THD vs freq",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::thdAgainstFrequency);
          },
          "MODE=THD vs freq | VIEW=totals | FREQ=[SWEPT] | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "DISTORTION THD vs level",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::thdAgainstLevel);
              c.tab<VhDistortionTab>().setHarmThdView (true);
          },
          "MODE=THD vs level | VIEW=H2..H5 | FREQ=1 kHz | LEVEL=[SWEPT] | SETUP=stereo, 48 kHz" },
        { "DISTORTION IMD SMPTE",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdSmpte);
          },
          "MODE=IMD SMPTE | FREQ=[60 Hz + 7 kHz] | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "DISTORTION IMD CCIF",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdCcif);
          },
          "MODE=IMD CCIF | FREQ=[19 + 20 kHz] | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "DISTORTION ESS kernels",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::exponentialSweep);
              c.tab<VhDistortionTab>().setEssKernelView (true);
          },
          "MODE=ESS sweep | VIEW=kernels G1..G5 | FREQ=[SWEPT] | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "DISTORTION 2D sweep",
          [] (C& c) {
              c.selectTab (VhTab::distortion);
              c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
          },
          "MODE=2D sweep | F1=10 Hz | F2=Nyquist | SWEEP=exp | RANGE=200 dB | FREQ=[SWEPT] | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "WAVEFORM", [] (C& c) { c.selectTab (VhTab::waveform); },
          "WAVE=sine | VIEW=time | FREQ=1 kHz | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "WAVEFORM waveshaper",
          [] (C& c) {
              c.selectTab (VhTab::waveform);
              // The saw is set so that the row can show the view overriding it: the locked chip
              // reads SINE (VIEW), not saw.
              c.tab<VhWaveformTab>().setWaveShape (VhWaveformTab::Shape::saw);
              c.tab<VhWaveformTab>().setWaveView (VhWaveformTab::View::waveshaper);
          },
          "WAVE=[SINE (VIEW)] | VIEW=waveshaper | FREQ=1 kHz | LEVEL=-6 dBFS | SETUP=stereo, 48 kHz" },
        { "COMPRESSION", [] (C& c) { c.selectTab (VhTab::compression); }, "VIEW=transfer | SIDECHAIN=off | SETUP=stereo, 48 kHz" },
        { "A vs B", [] (C& c) { c.selectTab (VhTab::ab); }, "SIGNAL=pink noise | LISTEN=off | SETUP=stereo, 48 kHz" },
        { "YOUR AUDIO with noise",
          [] (C& c) {
              c.selectTab (VhTab::yourAudio);
              c.tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::pinkNoise);
          },
          "INPUT=pink noise | TEMPO=120 BPM | RATE=48 kHz" },
        { "YOUR AUDIO without a file", [] (C& c) { c.selectTab (VhTab::yourAudio); },
          "INPUT=drop audio | LISTEN=off | SETUP=48 kHz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The rows share one component, so what an earlier row changed is put back first;
        // otherwise the decay view of one row would show up in the next FREQUENCY state. The wave
        // shape is not reset, so a row that expects WAVE=sine has to stand before the waveshaper
        // row.
        showTab (VhTab::frequency);
        auto& m = *component;
        m.viewState().setChannelMode (VhChannelMode::stereo);
        m.viewState().setSampleRate (48000.0);
        m.tab<VhFrequencyTab>().setCurveMulti (false);
        m.tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::magnitude);
        m.tab<VhFrequencyTab>().setDecayWaterfall (false);
        m.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
        m.tab<VhDistortionTab>().setHarmThdView (false);
        m.tab<VhDistortionTab>().setEssKernelView (false);
        m.tab<VhWaveformTab>().setWaveView (VhWaveformTab::View::time);
        m.tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
        // The parameters are edited as a copy and handed back as a whole, so the other fields keep
        // their values.
        auto curveParams = m.tab<VhFrequencyTab>().curveParams();
        curveParams.levelDb = -12.0;
        m.tab<VhFrequencyTab>().setCurveParams (curveParams);
        auto harmonicsParams = m.tab<VhDistortionTab>().harmonicsParams();
        harmonicsParams.frequency = 1000.0;
        harmonicsParams.levelDb = -6.0;
        m.tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
        c.setUp (m);
        // drawn() reads the chips held by the strip, so the strip is brought up to date with the
        // new state first.
        m.contentChanged();
        EXPECT_EQ (drawn(), c.chips);
    }
}

TEST_F (MainChips, TheFoldedChipsAreTheRareOnesAndWaveformHasNoPrecision)
{
    showTab (VhTab::distortion);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::exponentialSweep);
    component->tab<VhDistortionTab>().setEssKernelView (true);
    juce::StringArray rare;
    for (const auto& c : component->windowChips().allChips())
        if (c.rare)
            rare.add (c.label);
    // The order matters as well as the set. WAVEFORM below has DELAY in its list and neither SCALE
    // nor PRECISION.
    EXPECT_EQ (rare.joinIntoString (","), "CHANNEL,SCALE,PRECISION,RATE,SPEED");

    showTab (VhTab::waveform);
    rare.clear();
    for (const auto& c : component->windowChips().allChips())
        if (c.rare)
            rare.add (c.label);
    EXPECT_EQ (rare.joinIntoString (","), "CHANNEL,DELAY,RATE,SPEED");
}

TEST_F (MainChips, ValueTextsOfTheFormatters)
{
    showTab (VhTab::distortion);
    struct Case
    {
        double hz;
        const char* text;
    };
    // The text drops the fraction instead of rounding: 999.9 stays "999 Hz" and the change to kHz
    // comes at exactly 1000. A fraction of a kHz is kept, as in 2.5 kHz.
    for (const auto& c : { Case { 999.9, "999 Hz" }, Case { 1000.0, "1 kHz" }, Case { 2500.0, "2.5 kHz" }, Case { 100.0, "100 Hz" } })
    {
        auto harmonicsParams = component->tab<VhDistortionTab>().harmonicsParams();
        harmonicsParams.frequency = c.hz;
        component->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
        EXPECT_EQ (component->tab<VhDistortionTab>().toneFrequencyText(), c.text);
    }
    auto harmonicsParams = component->tab<VhDistortionTab>().harmonicsParams();
    harmonicsParams.levelDb = -6.5;
    component->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    // The chip shows whole decibels: -6.5 reads -6, not -7.
    EXPECT_EQ (chipOf ("LEVEL").value, "-6 dBFS");

    // Positions follow the numeric values of Kind, so reordering that type breaks this table.
    // Value 7 lies beyond 2D sweep at 6 and reads as single tone again.
    const char* const kinds[] = { "single tone", "THD vs freq", "THD vs level", "IMD SMPTE", "IMD CCIF", "ESS sweep", "2D sweep", "single tone" };
    for (int kind = 0; kind < 8; ++kind)
    {
        component->tab<VhDistortionTab>().setKind (static_cast<VhDistortionTab::Kind> (kind));
        EXPECT_EQ (component->tab<VhDistortionTab>().kindName(), kinds[kind]);
    }
}

TEST_F (MainChips, TheSetupPickerOpensTheChosenChipsPickerAtTheSetupChip)
{
    showTab (VhTab::frequency);
    // MID is set so that the CHANNEL entry below can be seen to begin with the current value.
    component->viewState().setChannelMode (VhChannelMode::mid);
    component->contentChanged();
    const auto chips = chipStrip().shownChips();
    ASSERT_EQ (chips.back().label, "SETUP");
    // Calls the callback directly instead of clicking on the strip, which is why getOpenChip()
    // still answers -1 further down.
    chips.back().onClick();
    EXPECT_EQ (shown.title, "THIS VIEW'S SETUP");
    ASSERT_EQ (shown.choices.size(), 3u);
    EXPECT_EQ (shown.choices[0].label, "CHANNEL");
    EXPECT_EQ (shown.choices[0].explanation, "mid   -   which side of the plugin is measured");
    EXPECT_EQ (shown.choices[1].label, "RATE");
    EXPECT_EQ (shown.choices[2].label, "SPEED");

    // A dismissal does nothing; a choice opens RATE's own picker after the SETUP picker is gone.
    choose (0);
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (pickersShown, 1);
    EXPECT_EQ (chipStrip().getOpenChip(), -1); // no chip was clicked
    choose (2);
    // The count is still 1 right after the choice: the second picker is opened later, not from
    // inside the callback of the first, so it has to be waited for.
    EXPECT_EQ (pickersShown, 1);
    ASSERT_TRUE (testsupport::waitUntil ("the RATE picker", [this] { return pickersShown == 2; }));
    EXPECT_EQ (shown.title, "WHICH RATE THE PLUGIN RUNS AT");
    // RATE is folded and has no place of its own on the strip, so its picker belongs to SETUP, the
    // last chip.
    EXPECT_EQ (chipStrip().getOpenChip(), (int) chips.size() - 1);
}

TEST_F (MainChips, ALockedChipCannotBeOpenedFromSetupOrByItsLabel)
{
    showTab (VhTab::frequency);
    component->tab<VhFrequencyTab>().setCurveMulti (true);
    component->contentChanged();
    // Multi-level mode locks LEVEL, and the request by label is ignored. The same call after
    // unlocking opens the picker, which shows that the lock was the reason.
    chipStrip().openFromSetup ("LEVEL");
    EXPECT_EQ (pickersShown, 0);
    component->tab<VhFrequencyTab>().setCurveMulti (false);
    component->contentChanged();
    chipStrip().openFromSetup ("LEVEL");
    EXPECT_EQ (pickersShown, 1);
    EXPECT_EQ (shown.title, "HOW LOUD THE SWEEP PLAYS");
}

TEST_F (MainChips, AChoiceChangesTheViewStateAndWhatItsRowSaves)
{
    showTab (VhTab::frequency);
    // workGeneration() is compared before and after a choice to see whether the live engine took
    // up new work.
    const auto generation = component->tabContext().liveAnalysisEngine().workGeneration();

    pick ("SPEED", "FASTER");
    EXPECT_EQ (component->liveControl().speed(), 1);
    EXPECT_EQ (chipOf ("SPEED").value, "faster");
    // SPEED saves the view state at once; read the file back from the temporary home.
    const auto xml = juce::parseXML (component->tabContext().settingsStore().file->getFile());
    ASSERT_NE (xml, nullptr);
    juce::String savedSpeed;
    // The framework's settings file holds one element per setting, with the key in the attribute
    // "name" and the content in "val".
    for (auto* value : xml->getChildIterator())
        if (value->getStringAttribute ("name") == "m.live.speed")
            savedSpeed = value->getStringAttribute ("val");
    EXPECT_EQ (savedSpeed, "1");
    EXPECT_EQ (component->tabContext().liveAnalysisEngine().workGeneration(), generation); // pacing changes, nothing restarts

    pick ("RATE", "96 kHz");
    EXPECT_EQ (component->viewState().sampleRate(), 96000.0);
    EXPECT_EQ (chipOf ("RATE").value, "96 kHz");

    pick ("VIEW", "GROUP DELAY");
    EXPECT_EQ (component->tab<VhFrequencyTab>().curveView(), VhFrequencyTab::View::groupDelay);
    pick ("MODE", "MULTI-LEVEL");
    EXPECT_TRUE (component->tab<VhFrequencyTab>().curveMulti());
    EXPECT_TRUE (chipOf ("LEVEL").isLocked());

    // CHANNEL hands MID to the live engine at once, without a restart; the same mode again is no change.
    component->viewState().setChannelMode (VhChannelMode::stereo);
    // The click only opens the picker so that its marked entry can be read; nothing is chosen.
    click ("CHANNEL");
    EXPECT_EQ (currentEntries(), "STEREO");
    // Read afresh, because the RATE, VIEW and MODE choices above may have moved the counter. From
    // here MID has to add exactly one and the repeated MID nothing.
    const auto beforeMid = component->tabContext().liveAnalysisEngine().workGeneration();
    pick ("CHANNEL", "MID");
    EXPECT_EQ (component->viewState().channelMode(), VhChannelMode::mid);
    EXPECT_EQ (component->tabContext().liveAnalysisEngine().workGeneration(), beforeMid + 1);
    pick ("CHANNEL", "MID");
    EXPECT_EQ (component->tabContext().liveAnalysisEngine().workGeneration(), beforeMid + 1);

    showTab (VhTab::distortion);
    pick ("MODE", "THD VS LEVEL");
    EXPECT_EQ (component->tab<VhDistortionTab>().kind(), VhDistortionTab::Kind::thdAgainstLevel);
    // A sweep over level needs a fixed frequency, so FREQ stays open while LEVEL is locked.
    EXPECT_FALSE (chipOf ("FREQ").isLocked());
    EXPECT_EQ (chipOf ("LEVEL").lockedText, "SWEPT");
    pick ("MODE", "IMD SMPTE");
    // A choice does not refresh shown, so the chip is clicked again before the marked entry is
    // read.
    click ("MODE");
    EXPECT_EQ (currentEntries(), "IMD SMPTE");
    EXPECT_EQ (chipOf ("FREQ").lockedText, "60 Hz + 7 kHz");
}

TEST_F (MainChips, PickersMarkOnlyValuesInsideTheirRanges)
{
    showTab (VhTab::frequency);
    // A row sets a value, then states what the chip shows and which entry the picker marks; an
    // empty current means that no entry may be marked.
    struct Case
    {
        VhTab tab;
        std::function<void (VhMainComponent&)> set;
        const char* chip;
        const char* value;
        const char* current;
    };
    // Speeds are clamped, so 7 shows ULTRA and -3 REALTIME, and an unknown curve view, detector or
    // wave shape falls back to a marked entry. A usable value that is not on offer, such as 50 kHz
    // or -5 samples, is shown but not marked. The unknown A/R preset and spectrum view show a
    // fallback name with no mark.
    const Case cases[] = {
        { VhTab::frequency, [] (VhMainComponent& c) { c.liveControl().setSpeed (7); }, "SPEED", "ultra", "ULTRA" },
        { VhTab::frequency, [] (VhMainComponent& c) { c.liveControl().setSpeed (-3); }, "SPEED", "realtime", "REALTIME" },
        { VhTab::frequency, [] (VhMainComponent& c) { c.tab<VhFrequencyTab>().setCurveView (static_cast<VhFrequencyTab::View> (9)); }, "VIEW", "magnitude", "MAGNITUDE" },
        { VhTab::frequency, [] (VhMainComponent& c) { c.viewState().setSampleRate (50000.0); }, "RATE", "50 kHz", "" },
        { VhTab::compression, [] (VhMainComponent& c) {
              auto params = c.tab<VhCompressionTab>().dynamicsParams();
              params.detector = 9;
              c.tab<VhCompressionTab>().setDynamicsParams (params);
          }, "DETECT", "RMS", "RMS" },
        { VhTab::compression, [] (VhMainComponent& c) { c.tab<VhCompressionTab>().applyArPreset (7); }, "A/R", "auto", "" },
        { VhTab::waveform, [] (VhMainComponent& c) { c.tab<VhWaveformTab>().setWaveShape (static_cast<VhWaveformTab::Shape> (-2)); }, "WAVE", "sine", "SINE" },
        { VhTab::waveform, [] (VhMainComponent& c) { c.tab<VhWaveformTab>().setWaveDelaySamples (1); }, "DELAY", "+1 smp", "+1 smp" },
        { VhTab::waveform, [] (VhMainComponent& c) { c.tab<VhWaveformTab>().setWaveDelaySamples (-5); }, "DELAY", "-5 smp", "" },
        { VhTab::distortion, [] (VhMainComponent& c) { c.tab<VhDistortionTab>().setSpectrumView (static_cast<VhDistortionTab::SpectrumView> (5)); }, "VIEW", "spectrum", "" },
        { VhTab::distortion, [] (VhMainComponent& c) {
              auto params = c.tab<VhDistortionTab>().harmonicsParams();
              params.frequency = 2000.0;
              c.tab<VhDistortionTab>().setHarmonicsParams (params);
          }, "FREQ", "2 kHz", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chip) + " " + c.value);
        showTab (c.tab);
        c.set (*component);
        EXPECT_EQ (chipOf (c.chip).value, c.value);
        click (c.chip);
        EXPECT_EQ (currentEntries(), c.current);
    }

    showTab (VhTab::waveform);
    click ("DELAY");
    EXPECT_EQ (shown.choices.size(), 9u);
    // Nine entries in four columns take three rows, the last with a single entry.
    EXPECT_EQ (shown.columns, 4);
    EXPECT_EQ (shown.choices.front().label, "-16 smp");
    EXPECT_EQ (shown.choices.back().label, "+16 smp");
    pick ("DELAY", "-4 smp");
    EXPECT_EQ (component->tab<VhWaveformTab>().waveDelaySamples(), -4);

    showTab (VhTab::distortion);
    click ("FREQ");
    juce::StringArray labels;
    for (const auto& ch : shown.choices)
        labels.add (ch.label);
    // 2 kHz is not on this list, which is why the last row of the table marks nothing.
    EXPECT_EQ (labels.joinIntoString (","), "100 Hz,500 Hz,1 kHz,5 kHz,10 kHz");

    // F2 belongs to the 2D sweep, so the kind is switched before the click.
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
    click ("F2");
    EXPECT_EQ (shown.choices.front().label, "Nyquist");
    EXPECT_TRUE (shown.choices.front().current);
    // This picker writes plain Hz, unlike FREQ, which writes 5 kHz.
    EXPECT_EQ (shown.choices.back().label, "5000 Hz");
    choose (shown.choices.back().id);
    EXPECT_EQ (component->tab<VhDistortionTab>().sweepParams().endHz, 5000.0);
    // choose still holds the F2 picker's callback, so it can be called a second time without
    // another click.
    choose (99); // an id past the presets changes nothing
    EXPECT_EQ (component->tab<VhDistortionTab>().sweepParams().endHz, 5000.0);
}

TEST_F (MainChips, AttackReleasePresetsAndTheBurstChip)
{
    showTab (VhTab::compression);
    // Returns a new copy at each call, so the checks after a choice read the current parameters.
    const auto p = [this] { return component->tab<VhCompressionTab>().dynamicsParams(); };

    pick ("A/R", "CLASSIC");
    EXPECT_EQ (chipOf ("BURST").value, "0 dBFS");
    EXPECT_EQ (p().burstLowDb, -20.0);
    // CLASSIC returns to the level the burst started from: both are -20 dB.
    EXPECT_EQ (p().afterDb, -20.0);
    pick ("A/R", "AUTO");
    EXPECT_TRUE (p().autoBurst);
    // 0.4 s before the burst, 2 s of burst and 2.5 s of recovery add up to 4.9 s.
    EXPECT_EQ (p().baselineSeconds, 0.4);
    EXPECT_EQ (p().burstSeconds, 2.0);
    EXPECT_EQ (p().recoverySeconds, 2.5);
    // NaN is unequal to itself, so EXPECT_EQ could not check this field.
    EXPECT_TRUE (std::isnan (p().afterDb));
    EXPECT_EQ (p().burstLowDb, -20.0);
    EXPECT_EQ (p().burstDb, 0.0);

    pick ("BURST", "6 dBFS");
    // Choosing a fixed burst level switches the automatic burst off; the A/R preset FAST further
    // down switches it on again.
    EXPECT_FALSE (p().autoBurst);
    EXPECT_EQ (chipOf ("BURST").value, "6 dBFS");
    click ("BURST");
    EXPECT_EQ (currentEntries(), "6 dBFS");
    EXPECT_EQ (shown.columns, 4);
    pick ("A/R", "FAST");
    EXPECT_EQ (chipOf ("BURST").value, "auto");
    click ("BURST");
    EXPECT_EQ (currentEntries(), "auto");
    click ("A/R");
    EXPECT_EQ (currentEntries(), "FAST");
    // FAST shortens the burst to 0.5 s, against 2 s for AUTO.
    EXPECT_EQ (p().burstSeconds, 0.5);
}

TEST_F (MainChips, AttackReleaseViewGivesTheHeldMeasuredResultsBack)
{
    showTab (VhTab::compression);
    // The names serve as labels to tell the two results apart; the other fields stay at their
    // defaults.
    VhDynamicsResult live, measured;
    live.pluginName = "live";
    measured.pluginName = "measured";
    // The order matters: the live result arrives second, takes the screen and pushes the measured
    // one into the held list.
    component->tab<VhCompressionTab>().takeMeasured ({ measured });
    component->tab<VhCompressionTab>().takeLive ({ live });

    pick ("VIEW", "TRANSFER"); // already shown: nothing at all
    EXPECT_TRUE (component->tab<VhCompressionTab>().dynamicsLive());

    pick ("VIEW", "ATTACK/RELEASE");
    EXPECT_EQ (component->tab<VhCompressionTab>().dynamicsView(), VhCompressionTab::View::attackRelease);
    // Leaving TRANSFER drops the live result and puts the held one back. It is moved, not copied,
    // so the held list is empty afterwards.
    EXPECT_FALSE (component->tab<VhCompressionTab>().dynamicsLive());
    ASSERT_EQ (component->tab<VhCompressionTab>().dynamicsResults().size(), 1u);
    EXPECT_EQ (component->tab<VhCompressionTab>().dynamicsResults()[0].pluginName, "measured");
    EXPECT_TRUE (component->tab<VhCompressionTab>().heldDynamicsResults().empty());
    EXPECT_EQ (chipOf ("VIEW").value, "attack/release");
}

TEST_F (MainChips, TheHeatMapRangeChip)
{
    showTab (VhTab::frequency);
    // The colour range is a chip of the waterfall display, so the decay view and the waterfall are
    // both set before RANGE is looked up.
    component->tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
    component->tab<VhFrequencyTab>().setDecayWaterfall (true);
    EXPECT_EQ (chipOf ("RANGE").value, "200 dB");
    click ("RANGE");
    EXPECT_EQ (shown.title, "HOW MANY dB THE COLOURS SPAN");
    EXPECT_EQ (shown.columns, 4);
    EXPECT_EQ (currentEntries(), "200 dB");
    pick ("RANGE", "140 dB");
    EXPECT_EQ (component->viewState().heatRangeDb(), 140.0);
    EXPECT_EQ (chipOf ("RANGE").value, "140 dB");
    for (const auto& c : component->windowChips().allChips())
        EXPECT_NE (c.label, "MAP"); // one slot or none: no MAP
}

TEST_F (MainChips, TheStripIsLaidOutFromTheDrawnChips)
{
    // Too narrow for one row: the layout takes a second row and the chip band grows.
    showTab (VhTab::compression);
    component->setSize (800, 900);
    EXPECT_EQ (chipStrip().getRows(), 2);
    EXPECT_EQ (component->getLayout().chipBand.getHeight(), 104);
    // SETUP stays the last chip even when the strip wraps to a second row.
    EXPECT_EQ (chipStrip().shownChips().back().label, "SETUP");
    EXPECT_TRUE (chipStrip().layOut (chipStrip().shownChips()).fits);

    for (const auto width : { 1440, 1100 })
    {
        component->setSize (width, 900);
        for (const auto tab : { VhTab::frequency, VhTab::distortion, VhTab::compression })
        {
            showTab (tab);
            // Matters on DISTORTION, where the 2D sweep gives eight chips, from MODE to SETUP, the
            // longest row in the table of the first test. On the other two tabs it has no bearing
            // on the strip.
            component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
            component->contentChanged();
            // Lays the drawn chips out once more and compares the outcome with the strip's own
            // bounds, so the strip may not keep rectangles from an earlier width or tab.
            const auto layout = chipStrip().layOut (chipStrip().shownChips());
            for (size_t i = 0; i < layout.rects.size(); ++i)
                EXPECT_EQ (chipStrip().chipBounds ((int) i), layout.rects[i]);
            EXPECT_EQ (chipStrip().getRows(), layout.rows);
            EXPECT_TRUE (layout.fits);
            for (const auto& r : layout.rects)
                EXPECT_TRUE (chipStrip().getPanel().contains (r)) << width << " " << tabTitle (tab);
        }
    }
}

namespace
{
// The base constructor has already built the component and set the seam when this one runs. The
// same effect goes into both slots, and one cancel after both loads ends the automatic checkup,
// which would otherwise lock chips while a test reads them.
struct MainChipsWithTwoSlots : MainChips
{
    MainChipsWithTwoSlots()
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            juce::String error;
            EXPECT_TRUE (component->tabContext().pluginSlots().getSlot (slot)->loadFromPath (
                testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
                << error;
        }
        EXPECT_TRUE (testsupport::cancelAutomaticCheckup (*component));
    }
};
} // namespace

TEST_F (MainChipsWithTwoSlots, ChainsSwitchesTheDifferenceModeUnlessAMeasurementRuns)
{
    showTab (VhTab::frequency);
    // With two slots loaded the strip gains CHAINS. SETUP reads left because this test does not
    // set the channel, whereas the table of the first test sets stereo.
    EXPECT_EQ (drawn(), "MODE=single | LEVEL=-12 dBFS | VIEW=magnitude | CHAINS=A | B | SETUP=left, 48 kHz");

    pick ("CHAINS", "A | B"); // the mode it already has: nothing
    EXPECT_FALSE (component->tabContext().pluginSlots().differenceMode);
    pick ("CHAINS", "A - B");
    EXPECT_TRUE (component->tabContext().pluginSlots().differenceMode);
    EXPECT_EQ (chipOf ("CHAINS").value, "A - B");
    click ("CHAINS");
    EXPECT_EQ (currentEntries(), "A - B");

    // While a job runs the chip is locked, and a choice made in a picker opened before does nothing.
    std::atomic<bool> release { false };
    ASSERT_TRUE (component->tabContext().measurementEngine().start ([&release] {
        while (! release.load())
            juce::Thread::sleep (1);
    }, {}));
    EXPECT_EQ (chipOf ("CHAINS").lockedText, "MEASURING");
    // chipOf() reads a chip without opening it, so choose is still the callback of the CHAINS
    // picker clicked before the job began.
    choose (1);
    EXPECT_TRUE (component->tabContext().pluginSlots().differenceMode);
    release = true;
    // The switch to A - B changed slot A's chain, so a quick checkup waited for the job: end it too.
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
    EXPECT_FALSE (chipOf ("CHAINS").isLocked());
}

TEST_F (MainChipsWithTwoSlots, TheHeatMapShowsAMapChipForTheSlotItDraws)
{
    showTab (VhTab::distortion);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
    // A is the starting choice although both slots are loaded and neither has been measured.
    EXPECT_EQ (chipOf ("MAP").value, "A");
    click ("MAP");
    EXPECT_EQ (shown.title, "WHICH SLOT'S MAP IS DRAWN");
    EXPECT_EQ (currentEntries(), "A");
    pick ("MAP", "B");
    EXPECT_EQ (component->viewState().heatMapSlot(), 1);
    EXPECT_EQ (chipOf ("MAP").value, "B");
}

namespace
{
/** A 2 x 2 map per slot whose cells tell the slots apart. */
std::vector<float> plantedCells (int slot)
{
    // The eight values are all different, so a drawn grid can come from just one slot. The loudest
    // cell also sits in a different place: -3 first in A, -9 second in B.
    return slot == 0 ? std::vector<float> { -3.0f, -20.0f, -40.0f, -60.0f } : std::vector<float> { -50.0f, -9.0f, -80.0f, -30.0f };
}

VhSweepResult plantedSweepMap (int slot)
{
    VhSweepResult map;
    map.slot = slot;
    map.pluginName = "KeldaraTestEffect";
    // frames times rows has to equal the number of planted cells, here 2 * 2 = 4.
    map.frames = 2;
    map.rows = 2;
    map.db = plantedCells (slot);
    // Taken from the cells so that the two cannot disagree: -3 for slot 0 and -9 for slot 1.
    map.maxDb = *std::max_element (map.db.begin(), map.db.end());
    return map;
}

VhDecayResult plantedDecayMap (int slot)
{
    VhDecayResult decay;
    decay.slot = slot;
    decay.pluginName = "KeldaraTestEffect";
    decay.gridFrames = 2;
    decay.gridRows = 2;
    decay.gridSeconds = 0.5;
    // The same cells as in the sweep map, so one expected grid serves both views of the test
    // below.
    decay.gridDb = plantedCells (slot);
    decay.gridMaxDb = *std::max_element (decay.gridDb.begin(), decay.gridDb.end());
    return decay;
}
} // namespace

TEST_F (MainChipsWithTwoSlots, TheHeatMapDrawsTheGridOfTheSlotTheMapChipNames)
{
    using C = VhMainComponent;
    using Slots = std::vector<int>;
    struct Case
    {
        const char* name;
        VhTab tab;
        std::function<void (C&)> showMap;
        std::function<void (C&, const Slots&)> plantMaps; // one planted map per slot listed, in that order
    };
    const Case cases[] = {
        { "DISTORTION 2D sweep", VhTab::distortion,
          [] (C& c) { c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d); },
          [] (C& c, const Slots& slots) {
              std::vector<VhSweepResult> maps;
              for (auto slot : slots)
                  maps.push_back (plantedSweepMap (slot));
              c.tab<VhDistortionTab>().takeMeasured (std::move (maps));
          } },
        { "FREQUENCY waterfall", VhTab::frequency,
          [] (C& c) {
              c.tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
              c.tab<VhFrequencyTab>().setDecayWaterfall (true);
          },
          [] (C& c, const Slots& slots) {
              std::vector<VhDecayResult> decays;
              for (auto slot : slots)
                  decays.push_back (plantedDecayMap (slot));
              c.tab<VhFrequencyTab>().takeMeasured (std::move (decays));
          } },
    };
    // Compares the chart model's cells, not pixels, so colours and scaling play no part.
    const auto drawnCells = [this] { return component->chart().getModel().grid.cells; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The first case leaves a chosen map slot and a selected slot behind; -1 clears both
        // before the next one.
        component->viewState().setHeatMapSlot (-1);
        component->viewState().setSelectedSlot (-1);
        showTab (c.tab);
        c.showMap (*component);
        c.plantMaps (*component, { 0, 1 });
        // Called because the maps are planted from outside. After pick() there is no such call:
        // the choice has to redraw the chart by itself.
        component->rebuildChart();
        EXPECT_EQ (chipOf ("MAP").value, "A");
        EXPECT_EQ (drawnCells(), plantedCells (0)) << "before any choice the chip names A";

        pick ("MAP", "B");
        EXPECT_EQ (chipOf ("MAP").value, "B");
        EXPECT_EQ (drawnCells(), plantedCells (1));

        // The slot the single-result views show first does not decide the map.
        component->viewState().setSelectedSlot (1);
        pick ("MAP", "A");
        EXPECT_EQ (chipOf ("MAP").value, "A");
        EXPECT_EQ (drawnCells(), plantedCells (0));

        // With one slot's map only, that map is drawn whatever the chip names.
        c.plantMaps (*component, { 1 });
        component->rebuildChart();
        EXPECT_EQ (drawnCells(), plantedCells (1));
    }
}

TEST_F (MainChipsWithTwoSlots, TheAttackReleaseViewStopsLiveAnalysisAndTransferStartsItAgain)
{
    showTab (VhTab::compression);
    // Live analysis has to be on before the view changes, or its being off afterwards would prove
    // nothing; the ASSERT makes sure of that.
    component->liveControl().maybeStart();
    ASSERT_TRUE (component->liveControl().isOn());

    pick ("VIEW", "ATTACK/RELEASE");
    EXPECT_FALSE (component->liveControl().isOn());
    EXPECT_FALSE (component->tab<VhCompressionTab>().dynamicsLive());

    pick ("VIEW", "TRANSFER");
    EXPECT_EQ (component->tab<VhCompressionTab>().dynamicsView(), VhCompressionTab::View::transfer);
    // The test does not call maybeStart() again, so returning to TRANSFER has to restart live
    // analysis.
    EXPECT_TRUE (component->liveControl().isOn());
}

TEST_F (MainChipsWithTwoSlots, ChipsOfAShownResultNameItsToneAndRateWhileLevelIsTheNextMeasuresAndTheVerdictNamesItsOwn)
{
    // The checkup played slot A's tone at +5.9 dBFS and 997 Hz at 96 kHz, and its sweep at
    // -24 dBFS, while the controls still hold -6 dBFS, 1 kHz, -12 dBFS and 48 kHz. LEVEL shows the
    // level the next MEASURE plays; the verdict beside it names the one its result was played at.
    VhHarmonicsResult tone;
    tone.slot = 0;
    tone.levelDb = 5.9;
    tone.frequency = 997.0;
    tone.sampleRate = 96000.0;
    VhCurveResult sweep;
    sweep.slot = 0;
    sweep.levelDb = -24.0;
    sweep.sampleRate = 96000.0;
    // Its THD against frequency at +2 dBFS and its SMPTE two tones at -3 dBFS, at the controls' rate.
    VhThdSweepResult thd;
    thd.slot = 0;
    thd.levelDb = 2.0;
    thd.sampleRate = 48000.0;
    VhImdResult imd;
    imd.slot = 0;
    imd.standard = "SMPTE";
    imd.levelDb = -3.0;
    imd.sampleRate = 48000.0;
    // The overload is chosen by the result's type. The tab keeps the three results side by side,
    // and the kind set in the loop decides which one is on screen.
    component->tab<VhDistortionTab>().takeMeasured ({ tone });
    component->tab<VhDistortionTab>().takeMeasured ({ thd });
    component->tab<VhDistortionTab>().takeMeasured ({ imd });
    component->tab<VhFrequencyTab>().takeMeasured ({ sweep });

    using Kind = VhDistortionTab::Kind;
    // A null freq means that FREQ is not compared: the SMPTE tones lock that chip, and the
    // FREQUENCY tab has none.
    struct Case { VhTab tab; Kind kind; const char *level, *freq, *rate, *verdictLevel; };
    const Case cases[] = {
        { VhTab::distortion, Kind::singleTone, "-6 dBFS", "997 Hz", "96 kHz", "tone at +5.9 dBFS" },
        // THD against frequency shows no single-tone result: the chips show the controls.
        { VhTab::distortion, Kind::thdAgainstFrequency, "-6 dBFS", "1 kHz", "48 kHz", "tones at +2.0 dBFS" },
        { VhTab::distortion, Kind::imdSmpte, "-6 dBFS", nullptr, "48 kHz", "two tones at -3.0 dBFS" },
        { VhTab::frequency, Kind::singleTone, "-12 dBFS", nullptr, "96 kHz", "sweep at -24.0 dBFS" },
    };
    for (const auto& c : cases)
    {
        // Set for the FREQUENCY row too, where the kind only fills the column and has no effect on
        // the chips checked.
        component->tab<VhDistortionTab>().setKind (c.kind);
        showTab (c.tab);
        EXPECT_EQ (chipOf ("LEVEL").value, c.level) << tabTitle (c.tab) << " " << (int) c.kind;
        if (c.freq != nullptr)
        {
            EXPECT_EQ (chipOf ("FREQ").value, c.freq) << tabTitle (c.tab) << " " << (int) c.kind;
        }
        EXPECT_EQ (chipOf ("RATE").value, c.rate) << tabTitle (c.tab) << " " << (int) c.kind;
        if (c.verdictLevel != nullptr)
        {
            const auto verdicts = component->readouts().verdicts();
            // Guards front() below. Results were planted for slot A alone, so the first verdict is
            // the one for A.
            ASSERT_FALSE (verdicts.empty()) << tabTitle (c.tab);
            // The verdict writes the played level with a sign and one decimal, +5.9, next to a
            // chip that still shows the controls' -6.
            EXPECT_EQ (verdicts.front().conditions, c.verdictLevel) << tabTitle (c.tab);
        }
    }

    // Without a result on screen the chips show the controls again.
    component->clearAllResults();
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
    showTab (VhTab::distortion);
    EXPECT_EQ (chipOf ("LEVEL").value, "-6 dBFS");
    EXPECT_EQ (chipOf ("FREQ").value, "1 kHz");
    EXPECT_EQ (chipOf ("RATE").value, "48 kHz");
}

TEST_F (MainChipsWithTwoSlots, TheFreqChipAndTheVerdictNameThePlayedToneAlike)
{
    // 1 kHz at 48 kHz with N 65536 plays on bin 1365: 999.76 Hz, which both round to 1000 Hz.
    VhHarmonicsResult tone;
    tone.slot = 0;
    tone.levelDb = -6.0;
    tone.sampleRate = 48000.0;
    // 1000 * 65536 / 48000 is 1365.33, so the nearest bin is 1365, and 1365 * 48000 / 65536 gives
    // 999.756 Hz.
    tone.frequency = coherentBin (1000.0, 65536, 48000.0) * 48000.0 / 65536.0;
    ASSERT_NEAR (tone.frequency, 999.76, 0.01);
    component->tab<VhDistortionTab>().takeMeasured ({ tone });
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
    showTab (VhTab::distortion);
    // The tone of a shown result is rounded to whole Hz before it is written, so 999.76 becomes 1
    // kHz. The text of the control's own setting cuts the fraction off instead, as
    // ValueTextsOfTheFormatters shows with 999.9.
    EXPECT_EQ (chipOf ("FREQ").value, "1 kHz");
    EXPECT_TRUE (distortionVerdict (tone).detail.contains ("tone at 1000 Hz")) << distortionVerdict (tone).detail;
}
