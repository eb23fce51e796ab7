// The menu bar over the real main component: what is enabled and ticked in which state, and where
// a chosen item goes; the rest state the quit waits for.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMenu.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace
{
struct ItemState
{
    bool enabled = false;
    bool ticked = false;
};

std::map<int, ItemState> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, ItemState> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID != 0)
            items[item.itemID] = { item.isEnabled, item.isTicked };
    }
    return items;
}

class MainWindowMenu : public ::testing::Test
{
protected:
    MainWindowMenu()
    {
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
        // The flag is read at construction; later tests in this process build a normal window.
        VhSelfTestFlag::set (false);
        menu = std::make_unique<VhMenu> (*main);
    }

    std::map<int, ItemState> menuNamed (const juce::String& name) { return itemsOf (menu->getMenuForIndex (7, name)); }

    /** The View items that carry a tick, in id order. */
    std::vector<int> tickedViewItems()
    {
        std::vector<int> ticked;
        for (const auto& [id, state] : menuNamed ("View"))
            if (state.ticked)
                ticked.push_back (id);
        return ticked;
    }

    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;
    std::unique_ptr<VhMenu> menu;
};
} // namespace

TEST_F (MainWindowMenu, MenusAreChosenByNameAndHoldTheirItems)
{
    EXPECT_EQ (menu->getMenuBarNames(), (juce::StringArray { "KELDARA", "File", "View", "Help" }));

    // Items whose action is built are enabled; the others keep their place, disabled. With nothing
    // measured there is nothing to export or copy.
    const std::map<juce::String, std::map<int, bool>> expected {
        { "KELDARA", { { 1, true }, { 2, true }, { 3, true }, { 16, true } } },
        { "File", { { 10, false }, { 11, false }, { 12, true } } },
        { "Help", { { 13, true }, { 14, true }, { 15, true } } },
        { "anything", { { 1, true }, { 2, true }, { 3, true }, { 16, true } } },
    };
    for (const auto& [name, items] : expected)
    {
        const auto got = menuNamed (name);
        ASSERT_EQ (got.size(), items.size()) << name;
        for (const auto& [id, enabled] : items)
        {
            ASSERT_EQ (got.count (id), 1u) << name << " " << id;
            EXPECT_EQ (got.at (id).enabled, enabled) << name << " " << id;
            EXPECT_FALSE (got.at (id).ticked) << name << " " << id;
        }
    }

    const auto view = menuNamed ("View");
    const auto names = main->tabNames();
    ASSERT_EQ (names.size(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE (view.at (100 + k).enabled);
    for (int id : { 90, 4, 5, 6, 7, 9 })
        EXPECT_TRUE (view.at (id).enabled) << id;
}

TEST_F (MainWindowMenu, ViewTicksThePageOrExactlyTheCurrentTabAndTheDeck)
{
    main->viewState().setOverviewShown (true);
    EXPECT_EQ (tickedViewItems(), std::vector<int> { 90 });

    menu->menuItemSelected (103, 2);
    EXPECT_FALSE (main->viewState().isOverviewShown());
    EXPECT_EQ (main->viewState().currentTab(), VhTab::waveform);
    EXPECT_EQ (tickedViewItems(), std::vector<int> { 103 });

    menu->menuItemSelected (9, 2);
    EXPECT_TRUE (main->viewState().isDeckShown());
    EXPECT_EQ (tickedViewItems(), (std::vector<int> { 9, 103 }));
    menu->menuItemSelected (9, 2);
    EXPECT_FALSE (main->viewState().isDeckShown());

    main->viewState().setShootoutShown (true);
    EXPECT_EQ (tickedViewItems(), std::vector<int> { 90 });
    // Overview while the shootout page is shown leaves that page up.
    menu->menuItemSelected (90, 2);
    EXPECT_TRUE (main->viewState().isShootoutShown());
    EXPECT_FALSE (main->viewState().isOverviewShown());

    main->viewState().setShootoutShown (false);
    menu->menuItemSelected (90, 2);
    EXPECT_TRUE (main->viewState().isOverviewShown());
    EXPECT_EQ (tickedViewItems(), std::vector<int> { 90 });

    // Identifiers without an item do nothing.
    for (int id : { 8, 17, 50, 89 })
        menu->menuItemSelected (id, 0);
    EXPECT_TRUE (main->viewState().isOverviewShown());
    EXPECT_EQ (main->viewState().currentTab(), VhTab::waveform);
}

TEST_F (MainWindowMenu, ReadyToQuitWaitsUntilTheJobHasFinishedItsBlock)
{
    std::atomic<bool> inBlock { false }, blockMayEnd { false }, sawCancel { false };
    ASSERT_TRUE (main->tabContext().measurementEngine().start (
        [&] {
            inBlock = true;
            // One block that does not look at the cancel test until it is over.
            while (! blockMayEnd)
                juce::Thread::sleep (1);
            sawCancel = main->tabContext().measurementEngine().threadShouldExit();
        },
        [] {}));
    ASSERT_TRUE (testsupport::waitUntil ("the job to be inside its block", [&] { return inBlock.load(); }));

    EXPECT_FALSE (main->readyToQuit());
    EXPECT_FALSE (main->readyToQuit());
    blockMayEnd = true;
    EXPECT_TRUE (testsupport::waitUntil ("the component to come to rest", [&] { return main->readyToQuit(); }));
    EXPECT_TRUE (sawCancel) << "the quit asked the job to stop";
    EXPECT_FALSE (main->liveControl().isOn());
}

TEST_F (MainWindowMenu, RunCheckupStartsOrCancelsAndRunShootoutWaitsForTheRunningJob)
{
    // Both items are enabled in every state; what they do depends on the running job.
    juce::String error;
    ASSERT_TRUE (main->loadPluginIntoSlot (0, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error)) << error;
    for (bool running : { false, true })
    {
        const auto view = menuNamed ("View");
        EXPECT_TRUE (view.at (5).enabled && view.at (6).enabled) << running;
        if (! running)
        {
            menu->menuItemSelected (5, 2);
            ASSERT_TRUE (main->measurementRunning()) << "the checkup started";
            EXPECT_FALSE (main->pageJobs().wasLastCheckupQuick()) << "the full checkup";
        }
    }

    // While the checkup runs, the shootout item does nothing and the checkup item cancels it.
    menu->menuItemSelected (6, 2);
    EXPECT_FALSE (main->viewState().isShootoutShown());
    menu->menuItemSelected (5, 2);
    EXPECT_TRUE (main->tabContext().measurementEngine().threadShouldExit());
    ASSERT_TRUE (testsupport::waitUntil ("the checkup to end", [&] { return ! main->measurementRunning(); }));
    EXPECT_TRUE (main->tab<VhStressTab>().stressResults().empty()) << "cancelled before its lists became the current ones";

    // Idle with one plug-in: the shootout refuses with its toast and the page stays.
    menu->menuItemSelected (6, 2);
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_FALSE (main->viewState().isShootoutShown());

    // Idle with two: it runs, and while it runs "Run Checkup" cancels it instead of checking.
    ASSERT_TRUE (main->loadPluginIntoSlot (1, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error)) << error;
    menu->menuItemSelected (6, 2);
    ASSERT_TRUE (main->measurementRunning()) << "the shootout started";
    menu->menuItemSelected (5, 2);
    ASSERT_TRUE (testsupport::waitUntil ("the shootout to end", [&] { return ! main->measurementRunning(); }));
    EXPECT_TRUE (main->tab<VhAbTab>().nullResults().empty());
    EXPECT_TRUE (main->tab<VhHonestyTab>().checksResults().empty());
}
