// Real pointer clicks, through the display server, on the main window's rail and tab strip: the
// navigation child, reached by JUCE's own routing.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/AppProcess.h"
#include "support/SavedSettings.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "support/XdoTool.h"
#include "uikit/ZuFonts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace
{
constexpr int pointerStartLimitMs = 30000;

/** "KEY=value" lines of an xdotool --shell answer. */
juce::String shellValue (const std::string& answer, const juce::String& key)
{
    for (const auto& line : juce::StringArray::fromLines (juce::String (answer)))
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false);
    return {};
}

/** Clicks the window at a point of its main component. The component sits below the menu bar,
    which takes whatever the window has above the component's 900 px. The window is raised first:
    without a window manager, a window another test opens on the shared display stays above ours
    and would take the click. The pointer is moved without "--sync", which waits for a motion
    event and never returns when the pointer is already at the place. */
::testing::AssertionResult clickAt (const std::string& window, juce::Point<float> inComponent)
{
    const auto geometry = testsupport::xdotool ({ "getwindowgeometry", "--shell", window });
    const int menuBar = shellValue (geometry, "HEIGHT").getIntValue() - 900;
    const int x = shellValue (geometry, "X").getIntValue() + juce::roundToInt (inComponent.x);
    const int y = shellValue (geometry, "Y").getIntValue() + menuBar + juce::roundToInt (inComponent.y);

    testsupport::xdotool ({ "windowraise", window });
    testsupport::xdotool ({ "mousemove", juce::String (x), juce::String (y) });
    std::string at;
    const bool there = testsupport::waitUntil ("the pointer over the window", [&] {
        at = testsupport::xdotool ({ "getmouselocation", "--shell" });
        return shellValue (at, "X").getIntValue() == x && shellValue (at, "Y").getIntValue() == y
               && shellValue (at, "WINDOW") == juce::String (window);
    });
    if (! there)
        return ::testing::AssertionFailure() << "pointer not over window " << window << ": " << at;
    testsupport::xdotool ({ "click", "1" });
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (MainWindowPointer, ClicksOnTheRailAndTheTabStripReachTheWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    // Where a user clicks: the same layout, built here as a self-test component (fonts included).
    ZuFonts::load();
    VhSelfTestFlag::set (true);
    auto layout = std::make_unique<VhMainComponent>();
    VhSelfTestFlag::set (false);
    const auto& navigation = testsupport::childWithId<VhNavigation> (*layout, "navigation");
    const auto trustRow = navigation.placeOf (VhTab::honesty); // the rail, from the overview
    layout->selectTab (VhTab::honesty);
    const auto stressRow = navigation.placeOf (VhTab::stress); // the strip, on TRUST
    layout.reset();
    ASSERT_EQ (trustRow, juce::Rectangle<float> (12, 228, 148, 56));
    ASSERT_TRUE (juce::Rectangle<float> (168, 104, 1260, 30).contains (stressRow)) << stressRow.toString();

    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    testsupport::TemporaryHome home; // the window starts on the overview page
    appprocess::Running app ({});
    const auto window = testsupport::waitForWindow (app.pid(), pointerStartLimitMs);
    ASSERT_FALSE (window.empty()) << "no window titled KELDARA";

    // Each tab change saves the view state at once, which is how the test sees it from outside.
    ASSERT_TRUE (clickAt (window, trustRow.getCentre()));
    EXPECT_TRUE (testsupport::waitNudgingThePointer ("TRUST to show HONESTY", [&] {
        return testsupport::settingsValue (home, "m.tab") == "6" && testsupport::settingsValue (home, "m.overview") == "0";
    })) << "m.tab " << testsupport::settingsValue (home, "m.tab") << ", m.overview " << testsupport::settingsValue (home, "m.overview");
    ASSERT_TRUE (clickAt (window, stressRow.getCentre()));
    EXPECT_TRUE (testsupport::waitNudgingThePointer ("the strip to show STRESS", [&] { return testsupport::settingsValue (home, "m.tab") == "7"; }))
        << "m.tab " << testsupport::settingsValue (home, "m.tab");

    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    const auto ending = app.waitForEnd (20000);
    EXPECT_TRUE (ending.exited);
    EXPECT_EQ (ending.exitCode, 0);
}
