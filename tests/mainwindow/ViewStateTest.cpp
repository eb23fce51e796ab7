// The window's view state against a real settings file: what each stored value restores, what a
// save writes and what a reset leaves.
#include <gtest/gtest.h>

#include "mainwindow/VhViewState.h"
#include "support/TemporaryHome.h"

#include <limits>

namespace
{
// A settings file in a temporary home, written out and read back as the program does.
struct SettingsFile
{
    // The home is declared before the path because members are built in declaration order and the
    // path is taken from it.
    testsupport::TemporaryHome home;
    juce::File location = home.home().getChildFile ("view.settings");

    // Each call builds a new PropertiesFile, which loads from disk, so a reader sees what was
    // saved and not what another object still holds in memory.
    std::unique_ptr<juce::PropertiesFile> open() const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (location, options);
    }
    // A failed assertion here leaves this function but not the calling test. The function has to
    // return void for ASSERT_TRUE to compile.
    void write (const juce::String& key, const juce::var& value) const
    {
        auto file = open();
        file->setValue (key, value);
        ASSERT_TRUE (file->save());
    }
};

// The opened file is a temporary that is gone once restore returns, so the returned state has to
// carry its values itself.
VhViewState restoredFrom (const SettingsFile& settings)
{
    VhViewState state;
    state.restore (*settings.open());
    return state;
}
} // namespace

// Tab 8 without a layout mark counts in the old numbering and restores as yourAudio, which is now
// number 9. With layout 2 the same 8 is software. Numbers beyond either end go to the nearest tab,
// so 99 gives the last and -4 the first.
TEST (ViewState, EachStoredValueRestoresClampedAndOldTabNumbersAreCountedAgain)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, juce::var>> stored;
        std::function<bool (const VhViewState&)> holds;
    };
    // NaN compares false with both limits, so clamping to 8000 .. 384000 cannot be relied on to
    // settle it. The expected result is the 48000 default, not a limit.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases {
        { "nothing stored: the defaults, on the overview", {},
          [] (const VhViewState& s) {
              return s.currentTab() == vhTabTable().front().tab && s.isOverviewShown() && ! s.isShootoutShown()
                     && ! s.isDeckShown() && s.sampleRate() == 48000.0 && s.channelMode() == 0;
          } },
        { "the nine-tab YOUR AUDIO", { { "m.tab", 8 } }, [] (const VhViewState& s) { return s.currentTab() == VhTab::yourAudio; } },
        { "a nine-tab number below 8 stays", { { "m.tab", 7 }, { "m.tabLayout", 1 } },
          [] (const VhViewState& s) { return vhTabIndex (s.currentTab()) == 7; } },
        { "the ten-tab numbering kept", { { "m.tab", 8 }, { "m.tabLayout", 2 } },
          [] (const VhViewState& s) { return s.currentTab() == VhTab::software; } },
        { "a tab past the last", { { "m.tab", 99 }, { "m.tabLayout", 2 } },
          [] (const VhViewState& s) { return s.currentTab() == VhTab::yourAudio; } },
        { "a tab before the first", { { "m.tab", -4 }, { "m.tabLayout", 2 } },
          [] (const VhViewState& s) { return s.currentTab() == VhTab::frequency; } },
        { "the chart page and the deck", { { "m.overview", false }, { "m.deck", true } },
          [] (const VhViewState& s) { return s.isChartShown() && s.isDeckShown(); } },
        { "a rate above the RATE chip's", { { "m.sampleRate", 1.0e9 } }, [] (const VhViewState& s) { return s.sampleRate() == 384000.0; } },
        { "a rate below it", { { "m.sampleRate", 10.0 } }, [] (const VhViewState& s) { return s.sampleRate() == 8000.0; } },
        { "a rate that is no number", { { "m.sampleRate", nan } }, [] (const VhViewState& s) { return s.sampleRate() == 48000.0; } },
        { "a rate in range", { { "m.sampleRate", 88200.0 } }, [] (const VhViewState& s) { return s.sampleRate() == 88200.0; } },
        { "a channel past stereo", { { "m.channel", 12 } }, [] (const VhViewState& s) { return s.channelMode() == 4; } },
        { "a channel below left", { { "m.channel", -1 } }, [] (const VhViewState& s) { return s.channelMode() == 0; } },
    };
    for (const auto& c : cases)
    {
        // Every case gets its own home, so a key written for one case cannot reach the next.
        SettingsFile settings;
        for (const auto& [key, value] : c.stored)
            settings.write (key, value);
        EXPECT_TRUE (c.holds (restoredFrom (settings))) << c.what;
    }
}

// The raw keys are checked as well as the restored state, because the tab number and its layout
// mark have to be written together: a 9 means yourAudio under layout 2.
TEST (ViewState, ASaveReadsBackAsItWasWithAShownPageSavedAsTheOverview)
{
    SettingsFile settings;
    VhViewState state;
    state.setCurrentTab (VhTab::yourAudio);
    // The arguments are the overview and the shootout. The shootout is not restored: it is saved
    // as m.overview = true, and with both false the chart page is the one shown.
    state.showPages (false, true);
    state.setDeckShown (true);
    state.setSampleRate (96000.0);
    state.setChannelMode (3);
    state.setHeatMapSlot (1);
    {
        // The inner scope closes the writer before the file is opened again for reading.
        auto file = settings.open();
        state.save (*file);
        ASSERT_TRUE (file->save());
    }

    const auto file = settings.open();
    EXPECT_EQ (file->getIntValue ("m.tab"), 9);
    EXPECT_EQ (file->getIntValue ("m.tabLayout"), 2);
    EXPECT_TRUE (file->getBoolValue ("m.overview"));
    const auto again = restoredFrom (settings);
    EXPECT_EQ (again.currentTab(), VhTab::yourAudio);
    EXPECT_TRUE (again.isOverviewShown());
    EXPECT_FALSE (again.isShootoutShown());
    EXPECT_TRUE (again.isDeckShown());
    EXPECT_EQ (again.sampleRate(), 96000.0);
    EXPECT_EQ (again.channelMode(), 3);
    EXPECT_EQ (again.heatMapSlot(), -1) << "the heat map's slot lasts as long as the window";

    // The chart page is saved as such.
    state.showPages (false, false);
    {
        auto chart = settings.open();
        state.save (*chart);
        ASSERT_TRUE (chart->save());
    }
    EXPECT_TRUE (restoredFrom (settings).isChartShown());
}

TEST (ViewState, AResetTakesBackTheChannelAndTheRateUnlessTheRateIsKept)
{
    // The rate of 44100 differs from the 48000 default, so the two passes must end differently:
    // 48000 when the rate is not kept, 44100 when it is. The channel returns to 0 in both.
    for (const bool keepRate : { false, true })
    {
        VhViewState state;
        state.setCurrentTab (VhTab::honesty);
        state.setSampleRate (44100.0);
        state.setChannelMode (4);
        state.setHeatRangeDb (60.0);
        state.setHeatMapSlot (1);
        state.resetMeasurementSettings (keepRate);
        EXPECT_EQ (state.channelMode(), 0);
        EXPECT_EQ (state.sampleRate(), keepRate ? 44100.0 : 48000.0);
        // The tab and the heat map's span and slot are no measurement settings.
        EXPECT_EQ (state.currentTab(), VhTab::honesty);
        EXPECT_EQ (state.heatRangeDb(), 60.0);
        EXPECT_EQ (state.heatMapSlot(), 1);
    }
}
