// The rows of the tab strip for each rail group, as the view state decides them.
#include <gtest/gtest.h>

#include "mainwindow/VhTabRows.h"

namespace
{
// Sets the rail group alone, so each test states the other facts it relies on and all the rest
// keep the struct's defaults.
VhTabRowFacts factsFor (int group)
{
    VhTabRowFacts facts;
    facts.group = group;
    return facts;
}

// Reduces the rows to tab indices so that a whole strip compares in one expectation. A row without
// a tab becomes -1, which no tab can have because the indices start at 0.
std::vector<int> tabsOf (const std::vector<VhTabRow>& rows)
{
    std::vector<int> tabs;
    for (const auto& row : rows)
        tabs.push_back (row.tab.has_value() ? vhTabIndex (*row.tab) : -1);
    return tabs;
}
} // namespace

TEST (TabRows, TheTabTableHoldsEveryTabOnceInTabOrderWithItsTitle)
{
    // The titles stand in tab index order. The loop reads one for each index below vhTabCount, so
    // a tab added to or moved in the table needs the same change here.
    const char* titles[] = { "FREQUENCY", "DISTORTION", "COMPRESSION", "WAVEFORM", "A vs B",
                             "CPU",       "HONESTY",    "STRESS",      "SOFTWARE", "YOUR AUDIO" };
    for (int index = 0; index < vhTabCount; ++index)
    {
        const auto& entry = vhTabTable()[(size_t) index];
        // Table position, vhTabAt and vhTabIndex have to agree in both directions, or an index
        // turned into a tab and back would name another tab.
        EXPECT_EQ (vhTabAt (index), entry.tab) << index;
        EXPECT_EQ (vhTabIndex (entry.tab), index);
        EXPECT_EQ (tabTitle (entry.tab), titles[index]);
    }
    // -1 and 10 are the first indices outside the valid range 0 to 9. vhTabAt answers them with an
    // empty optional, while vhTabNearest below clamps: -5 becomes the first tab and 12 the last.
    for (const int outside : { -1, 10, 11, -1000, 1 << 30 })
        EXPECT_FALSE (vhTabAt (outside).has_value()) << outside;
    EXPECT_EQ (vhTabNearest (-5), VhTab::frequency);
    EXPECT_EQ (vhTabNearest (12), VhTab::yourAudio);

    // Every rail group with measuring tabs lists them once, and the four groups hold all ten.
    std::vector<VhTab> railed;
    for (int group = 0; group < 4; ++group)
        for (const auto tab : vhRailGroupTabs (group))
            railed.push_back (tab);
    EXPECT_EQ (railed.size(), (size_t) vhTabCount);
    EXPECT_EQ (vhRailGroupTabs (3), std::vector<VhTab> { VhTab::yourAudio });
    EXPECT_EQ (vhTabEntry (VhTab::waveform).railGroup, 0);
    EXPECT_EQ (vhTabEntry (VhTab::software).railGroup, 1);
    EXPECT_EQ (vhTabEntry (VhTab::ab).railGroup, 2);
}

TEST (TabRows, EachGroupListsItsTabsInOrderWithTheCurrentOneActive)
{
    auto sound = factsFor (0);
    sound.currentTab = VhTab::compression;
    const auto soundRows = buildTabRows (sound);
    EXPECT_EQ (tabsOf (soundRows), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (soundRows[2].title, "COMPRESSION");
    EXPECT_EQ (soundRows[2].hint, "when and how hard it compresses");
    // Comparing each row's flag with i == 2 catches a second highlighted row as well as a missing
    // one.
    for (size_t i = 0; i < soundRows.size(); ++i)
        EXPECT_EQ (soundRows[i].active, i == 2) << i;

    // TRUST puts HONESTY first and CPU last.
    auto trust = factsFor (1);
    trust.currentTab = VhTab::cpu;
    const auto trustRows = buildTabRows (trust);
    // The indices 6, 7, 8, 5 are HONESTY, STRESS, SOFTWARE and CPU. This group does not follow
    // index order, which is why the active CPU row is looked for at the back.
    EXPECT_EQ (tabsOf (trustRows), (std::vector<int> { 6, 7, 8, 5 }));
    EXPECT_TRUE (trustRows.back().active);
    EXPECT_EQ (trustRows.front().hint, "latency, bypass, polarity and noise - does it tell the truth?");
}

TEST (TabRows, TheShootoutRowSaysWhyItCannotRun)
{
    struct Case
    {
        int loaded;
        bool instrument;
        const char* reason;
    };
    // An empty reason means that the shootout can run, which here takes two loaded slots and no
    // instrument. No case combines too few slots with an instrument, so the table does not settle
    // which reason would win.
    const Case cases[] = {
        { 0, false, "load a plugin into both slots first" },
        { 1, false, "load a plugin into both slots first" },
        { 2, true, "an instrument has no audio input to compare" },
        { 2, false, "" },
    };
    for (const auto& c : cases)
    {
        auto facts = factsFor (2);
        facts.currentTab = VhTab::ab;
        facts.loadedSlots = c.loaded;
        facts.anySlotIsInstrument = c.instrument;
        const auto rows = buildTabRows (facts);
        // An assertion rather than an expectation, because the lines below index rows 0 and 1.
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[0].tab, VhTab::ab);
        EXPECT_TRUE (rows[0].active);
        EXPECT_TRUE (rows[1].shootout);
        EXPECT_EQ (rows[1].title, "SHOOTOUT");
        EXPECT_EQ (rows[1].disabledReason, c.reason) << c.loaded << " " << c.instrument;
    }

    // On the shootout page the SHOOTOUT row is the chosen one, not A vs B.
    auto page = factsFor (2);
    // The current tab stays A vs B while the page is shown, so shootoutShown has to override it;
    // otherwise both rows could be highlighted.
    page.currentTab = VhTab::ab;
    page.shootoutShown = true;
    page.loadedSlots = 2;
    const auto rows = buildTabRows (page);
    EXPECT_FALSE (rows[0].active);
    EXPECT_TRUE (rows[1].active);
}

TEST (TabRows, YourAudioViewsNeedTheUsersOwnFileExceptTheSpectrum)
{
    auto file = factsFor (3);
    using View = VhAudioView;
    file.materialView = View::spectrum;
    // The input signal keeps its default here, and under that default all six views are enabled.
    const auto rows = buildTabRows (file);
    const std::vector<juce::String> titles { "BEFORE / AFTER", "OVERLAID", "WHAT IT ADDED", "TONE CHANGE", "SPECTRUM", "PITCH" };
    const std::vector<View> views { View::beforeAfter, View::overlaid, View::whatItAdded, View::toneChange, View::spectrum, View::pitch };
    ASSERT_EQ (rows.size(), titles.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].title, titles[i]);
        EXPECT_EQ (rows[i].view, views[i]);
        // These rows pick a view inside one tab, so they carry a view and no tab.
        EXPECT_FALSE (rows[i].tab.has_value());
        EXPECT_FALSE (rows[i].isDisabled());
        EXPECT_EQ (rows[i].active, views[i] == View::spectrum) << i;
    }

    using Signal = VhAudioSignal;
    const std::pair<Signal, const char*> signals[] = { { Signal::pinkNoise, "pink noise" }, { Signal::whiteNoise, "white noise" },
                                                       { Signal::resonances, "resonances" } };
    for (const auto& [signal, name] : signals)
    {
        auto facts = factsFor (3);
        facts.materialSignal = signal;
        facts.materialView = View::beforeAfter; // a view the input cannot show is not drawn as chosen
        for (const auto& row : buildTabRows (facts))
        {
            if (row.view == View::spectrum)
            {
                EXPECT_FALSE (row.isDisabled());
            }
            else
            {
                // The signal's name ends the reason: for pinkNoise the row says "this view needs
                // your own file - INPUT is pink noise".
                EXPECT_EQ (row.disabledReason, juce::String ("this view needs your own file - INPUT is ") + name);
            }
            // This holds for the spectrum row too: it is enabled, but it is not highlighted in
            // place of the chosen view that the input cannot show.
            EXPECT_FALSE (row.active) << row.title;
        }
    }
}
