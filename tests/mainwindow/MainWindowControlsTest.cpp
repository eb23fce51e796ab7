// The main component as a real window on the test display, over our test effect, clicked and typed
// at through the display server: LIVE, STORE and its menu, and keys while a message is up.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "panels/VhMessage.h"
#include "signal/VhResultLists.h"
#include "support/AutomaticCheckup.h"
#include "support/DesktopWindow.h"
#include "support/JackServer.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "support/XdoTool.h"
#include "uikit/ZuPopup.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopupDetail.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/VhCompareVerdict.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
struct MainWindowControls : testsupport::DesktopWindow
{
    testsupport::TemporaryHome home;

    void SetUp() override
    {
        testsupport::DesktopWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;

        juce::String error;
        ASSERT_TRUE (main->loadPluginIntoSlot (0, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error)) << error;
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
        main->selectTab (VhTab::frequency);
        main->grabKeyboardFocus();
    }

    void TearDown() override
    {
        ZuPopup::detail::closeFrom (0);
        juce::PopupMenu::dismissAllActiveMenus();
        main.reset();
    }

    /** Moves the display's pointer over a point of the window and clicks there. */
    void click (juce::Point<float> inWindow)
    {
        const auto at = main->localPointToGlobal (inWindow).roundToInt();
        testsupport::xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y) });
        testsupport::xdotool ({ "click", "1" });
    }

    /** Clicks STORE, waits for its menu and parks the pointer on the chart, away from the menu's
        entries, so that only the keys choose among them. */
    ::testing::AssertionResult openStoreMenu()
    {
        click (testsupport::buttonBox (*main, "store").getCentre());
        const ZuPopup::Opener storeMenu (main.get(), 901);
        auto opened = testsupport::waitNudgingThePointer ("STORE's menu to open", [&] { return ZuPopup::isOpen (storeMenu); });
        const auto rest = main->localPointToGlobal (juce::Point<int> (700, 400));
        testsupport::xdotool ({ "mousemove", juce::String (rest.x), juce::String (rest.y) });
        return opened;
    }

    /** Gives the display's keyboard focus to our window, as a window manager would after a click,
        and parks the pointer over its chart: other tests' windows on the shared display may have
        taken the focus since, and the pointer must be over our window for the nudges that wake
        its event loop. */
    void focusTheWindow()
    {
        const auto rest = main->localPointToGlobal (juce::Point<int> (700, 400));
        testsupport::xdotool ({ "mousemove", juce::String (rest.x), juce::String (rest.y) });
        testsupport::xdotool ({ "windowfocus", "--sync", juce::String ((juce::pointer_sized_int) main->getPeer()->getNativeHandle()) });
    }

    /** Types keys (xdotool's names) into the window that has the display's focus: ours. */
    static void keys (const juce::StringArray& names)
    {
        juce::StringArray args { "key", "--delay", "60" };
        args.addArray (names);
        testsupport::xdotool (args);
    }

    std::vector<VhStoredCurveSet> frequencySets() const
    {
        return main->tab<VhFrequencyTab>().storedCurves();
    }

    /** The titles of the messages over the window, front last: what a failed wait saw. */
    static juce::String messageTitles (juce::Component& window)
    {
        juce::StringArray titles;
        for (auto* child : window.getChildren())
            if (auto* message = dynamic_cast<VhMessage*> (child))
                titles.add ("\"" + message->titleText() + ": " + message->bodyText() + "\"");
        return "messages over the window: " + (titles.isEmpty() ? juce::String ("none") : titles.joinIntoString (", "));
    }

    /** Where the keyboard focus is, on the display and inside the program: what a failed wait for a
        key's effect saw. */
    juce::String focusState() const
    {
        const auto ours = juce::String ((juce::pointer_sized_int) main->getPeer()->getNativeHandle());
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return "display focus on window " + juce::String (testsupport::xdotool ({ "getwindowfocus" })) + " (ours " + ours
               + "), our window " + (main->getPeer()->isFocused() ? "focused" : "not focused") + ", focused component "
               + (focused == nullptr ? juce::String ("none") : juce::String (typeid (*focused).name()));
    }

    static int messagesOver (juce::Component& window)
    {
        int count = 0;
        for (auto* child : window.getChildren())
            count += dynamic_cast<VhMessage*> (child) != nullptr ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (MainWindowControls, LiveSwitchesOffAndOnAtOnceByItsButtonAndByItsKey)
{
    ASSERT_TRUE (testsupport::waitUntil ("live analysis to start on FREQUENCY", [this] { return main->liveControl().isOn(); }));

    click (testsupport::buttonBox (*main, "live").getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a click on LIVE to switch it off", [this] { return ! main->liveControl().isOn(); }));
    // Switched off by hand, it stays off where it would otherwise start by itself.
    main->selectTab (VhTab::waveform);
    main->selectTab (VhTab::frequency);
    EXPECT_FALSE (main->liveControl().isOn());

    click (testsupport::buttonBox (*main, "live").getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a click on LIVE to switch it on", [this] { return main->liveControl().isOn(); }));

    keys ({ "l" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("L to switch LIVE off", [this] { return ! main->liveControl().isOn(); }));
    keys ({ "L" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("L to switch LIVE on", [this] { return main->liveControl().isOn(); }));
}

TEST_F (MainWindowControls, StoreKeepsTheCurvesAndItsMenuRenamesAndDeletesThem)
{
    auto curveParams = main->tab<VhFrequencyTab>().curveParams();
    curveParams.sweepSeconds = 1.0;
    curveParams.tailSeconds = 0.5;
    main->tab<VhFrequencyTab>().setCurveParams (curveParams);
    main->runs().startMeasurement();
    ASSERT_TRUE (testsupport::waitUntil ("the sweep to end", [this] { return ! main->measurementRunning(); }, 120000));
    ASSERT_TRUE (testsupport::waitUntil ("the measured set", [this] { return frequencySets().size() == 1; }));
    ASSERT_EQ (frequencySets().front().label, "MEASURED");

    // With a set on the tab, STORE opens the menu; its second entry stores what the chart shows.
    ASSERT_TRUE (openStoreMenu());
    keys ({ "Down", "Return" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a stored set", [this] { return frequencySets().size() == 2; }))
        << focusState();
    EXPECT_EQ (frequencySets().back().label, "STORED 1");

    // STORED 1 is the menu's second set: its sub-menu's "Rename..." asks for the name.
    ASSERT_TRUE (openStoreMenu());
    keys ({ "Down", "Down", "Down", "Right", "Down", "Return" });
    juce::AlertWindow* dialog = nullptr;
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the rename dialog", [&] {
        dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr && dialog->isShowing();
    }));
    // A window of its own: the display's keyboard goes to it as a window manager would send it,
    // and the name field has the focus.
    testsupport::xdotool ({ "windowfocus", juce::String ((juce::pointer_sized_int) dialog->getPeer()->getNativeHandle()) });
    ASSERT_TRUE (testsupport::waitUntil ("the name to take the keys", [&] { return dialog->getTextEditor ("name")->hasKeyboardFocus (false); }));
    testsupport::xdotool ({ "type", "--delay", "60", "Ref" });
    keys ({ "Return" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the new name", [this] { return frequencySets().back().label == "Ref"; }))
        << frequencySets().back().label;
    EXPECT_EQ (frequencySets().front().label, "MEASURED");

    // Its "Delete" is the last entry of the same sub-menu.
    ASSERT_TRUE (openStoreMenu());
    keys ({ "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the set to go", [this] { return frequencySets().size() == 1; }));
    EXPECT_EQ (frequencySets().front().label, "MEASURED");
}

TEST_F (MainWindowControls, AKeyWhileAMessageIsUpReachesOnlyTheMessage)
{
    auto& window = *main->getTopLevelComponent();
    focusTheWindow();
    keys ({ "s" }); // a shootout needs both slots: a message says so
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the shootout's message", [&] { return messagesOver (window) == 1; }))
        << messageTitles (window);

    // Whatever took the focus back meanwhile, the keys behind the message stay still: no second
    // message, no checkup; Return closes the message.
    main->grabKeyboardFocus();
    focusTheWindow();
    keys ({ "s", "k", "Return" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("Return to close the message", [&] { return messagesOver (window) == 0; }))
        << messageTitles (window) << "; " << focusState();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (messagesOver (window), 0) << messageTitles (window);
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_FALSE (main->viewState().isShootoutShown());
}

namespace
{
/** The window as the display shows it: the window's own face with its buttons. */
juce::Image windowPicture (VhMainComponent& window)
{
    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

/** The LIVE button's dot is filled white while live analysis runs; off, only a thin ring is
    drawn around that point and its middle is the button's dark face. */
bool liveDotLit (VhMainComponent& window)
{
    const auto box = testsupport::buttonBox (window, "live");
    const auto centre = windowPicture (window).getPixelAt (juce::roundToInt (box.getX() + 14.5f), juce::roundToInt (box.getY() + 15.0f));
    return centre.getRed() > 0xd0 && centre.getGreen() > 0xd0 && centre.getBlue() > 0xd0;
}
} // namespace

TEST_F (MainWindowControls, LiveOnTheOverviewIsDrawnAsItRunsAndSwitchesOffThere)
{
    click (VhNavigation::overviewRowBounds().getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the overview to open", [this] { return main->viewState().isOverviewShown(); }));
    ASSERT_TRUE (testsupport::waitUntil ("live analysis to run on the overview",
                                         [this] { return main->liveControl().isOn() && main->tabContext().liveAnalysisEngine().isActive(); }));
    EXPECT_TRUE (liveDotLit (*main)) << "LIVE runs on the overview and is drawn off";

    click (testsupport::buttonBox (*main, "live").getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a click on LIVE to switch it off", [this] { return ! main->liveControl().isOn(); }));
    EXPECT_FALSE (liveDotLit (*main));
}

TEST_F (MainWindowControls, AFailedPlaybackSaysWhyAndLiveCarriesOn)
{
    // A JACK server nobody runs: no output device opens.
    const char* old = std::getenv ("JACK_DEFAULT_SERVER");
    const std::string saved = old != nullptr ? old : "";
    setenv ("JACK_DEFAULT_SERVER", ("keldara_nobody_" + std::to_string (getpid())).c_str(), 1);
    main->tabContext().settingsStore().file->setValue ("audio.device", testsupport::jackDeviceState());
    auto& window = *main->getTopLevelComponent();

    ASSERT_TRUE (testsupport::waitUntil ("live analysis to start on FREQUENCY", [this] { return main->liveControl().isOn(); }));
    focusTheWindow();
    keys ({ "space" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a message on the failed playback", [&] { return messagesOver (window) == 1; }))
        << messageTitles (window) << "; " << focusState();
    EXPECT_TRUE (messageTitles (window).contains ("Could not start playback")) << messageTitles (window);
    EXPECT_FALSE (main->tabContext().auditionPlayer().isPlaying());
    EXPECT_TRUE (main->liveControl().isOn()) << "live analysis stopped for a playback that never started";

    if (old != nullptr)
        setenv ("JACK_DEFAULT_SERVER", saved.c_str(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}

TEST_F (MainWindowControls, TheShootoutRowRunsTheShootoutWhenThereIsNoResultYet)
{
    juce::String error;
    ASSERT_TRUE (main->loadPluginIntoSlot (1, testplugins::ours ("KeldaraTestEQ").getFullPathName(), error)) << error;
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
    main->selectTab (VhTab::ab);
    ASSERT_TRUE (main->tab<VhAbTab>().nullResults().empty());

    const auto& navigation = testsupport::childWithId<VhNavigation> (*main, "navigation");
    const auto rows = navigation.stripRows();
    const auto boxes = navigation.stripRowBounds (rows);
    juce::Rectangle<float> shootoutRow;
    for (size_t i = 0; i < rows.size() && i < boxes.size(); ++i)
        if (rows[i].shootout)
            shootoutRow = boxes[i];
    ASSERT_FALSE (shootoutRow.isEmpty());

    auto& window = *main->getTopLevelComponent();
    click (shootoutRow.getCentre());
    // The run may already be over when the wait looks (a slow pointer nudge, a quick shootout): it
    // ran when it is running now or its result has arrived.
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a click on SHOOTOUT to run the shootout", [this] {
        return main->viewState().isShootoutShown() && (main->measurementRunning() || ! main->tab<VhAbTab>().nullResults().empty());
    }))
        << messageTitles (window) << "; the shootout page " << (main->viewState().isShootoutShown() ? "shown" : "not shown");
}

TEST_F (MainWindowControls, YourAudioWithoutAFileShowsWhereToDropOne)
{
    main->selectTab (VhTab::yourAudio);
    main->tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
    auto materialParams = main->tab<VhYourAudioTab>().materialParams();
    materialParams.file = home.home().getChildFile ("gone.wav");
    main->tab<VhYourAudioTab>().setMaterialParams (materialParams);
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    ASSERT_FALSE (main->hasCurrentResult());

    // The dashed box, min(chart width - 80, 620) wide and 150 high in the middle of the chart
    // frame: along its top edge dashes alternate with gaps, and its plus sign sits 20 px above the
    // middle, in the secondary text colour.
    const auto frame = main->getLayout().chartFrame.toFloat();
    const auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 620.0f), 150.0f);
    const auto picture = windowPicture (*main);
    const auto background = picture.getPixelAt ((int) box.getCentreX(), (int) box.getY() - 12);
    int lit = 0, along = 0;
    for (auto x = (int) box.getX() + 20; x < (int) box.getRight() - 20; ++x, ++along)
        for (const auto y : { (int) box.getY(), (int) box.getY() + 1 })
            if (picture.getPixelAt (x, y).getBrightness() > background.getBrightness() + 0.1f)
            {
                ++lit;
                break;
            }
    EXPECT_GT (lit, along / 5) << "no outline along the drop box's top";
    EXPECT_LT (lit, along * 9 / 10) << "the outline is not dashed";
    const auto plus = picture.getPixelAt ((int) box.getCentreX(), (int) (box.getCentreY() - 20.0f));
    EXPECT_GT (plus.getBrightness(), 0.5f) << "no plus sign in the drop box";
}

namespace
{
/** The readouts of the strip, the verdict box and the findings page once the window is drawn,
    and the picture it drew. */
std::vector<VhExplainTarget> drawnTargets (VhMainComponent& window, juce::Image* picture = nullptr)
{
    auto image = window.createComponentSnapshot (window.getLocalBounds());
    if (picture != nullptr)
        *picture = image;
    std::vector<VhExplainTarget> targets;
    for (const auto* id : { "metricsStrip", "verdictBox", "findingsPage" })
        if (const auto* surface = testsupport::readoutSurface (window, id); surface != nullptr && surface->isVisible())
            targets.insert (targets.end(), surface->readouts().begin(), surface->readouts().end());
    return targets;
}

/** The colour of a verdict cell's grade dot: 8 pixels round, after the cell's 10-pixel margin, the
    22-pixel slot badge and a 10-pixel gap, centred on the cell's height. */
juce::Colour gradeDotColour (const juce::Image& picture, const VhExplainTarget& cell)
{
    return picture.getPixelAt (juce::roundToInt (cell.area.getX() + 10.0f + 22.0f + 10.0f + 4.0f),
                               juce::roundToInt (cell.area.getCentreY()));
}

const VhExplainTarget* targetTitled (const std::vector<VhExplainTarget>& targets, const juce::String& title)
{
    for (const auto& t : targets)
        if (t.title == title)
            return &t;
    return nullptr;
}
} // namespace

TEST_F (MainWindowControls, ASilentAIsNotComparedInAvsBNorInTheShootout)
{
    juce::String error;
    ASSERT_TRUE (main->loadPluginIntoSlot (1, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error)) << error;
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
    ASSERT_TRUE (testplugins::setByText (*main->tabContext().pluginSlots().slots[0]->firstPlugin(), "Mode", "Silence"));
    if (main->liveControl().isOn())
    {
        click (testsupport::buttonBox (*main, "live").getCentre());
        ASSERT_TRUE (testsupport::waitNudgingThePointer ("LIVE to switch off", [this] { return ! main->liveControl().isOn(); }));
    }
    main->selectTab (VhTab::ab);
    click (testsupport::buttonBox (*main, "measure").getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the null test's result", [this] {
        return ! main->measurementRunning() && ! main->tab<VhAbTab>().nullResults().empty();
    })) << focusState();
    const auto nulls = main->tab<VhAbTab>().nullResults();
    ASSERT_EQ (nulls.size(), 1u);
    ASSERT_EQ (nulls.front().error, "");

    // A gives back nothing: no null depth, loudness or match is a reading, and the page says so.
    const auto targets = drawnTargets (*main);
    const auto* verdict = targetTitled (targets, "VERDICT");
    ASSERT_NE (verdict, nullptr);
    EXPECT_TRUE (verdict->value.startsWith ("Not compared: A's output is silent")) << verdict->value;
    EXPECT_EQ (verdict->grade, vhgrade::info);
    const std::pair<const char*, const char*> readouts[] = { { "NULL", "not compared" }, { "LUFS A", "silent" },
                                                              { "MATCH", "not matched" } };
    for (const auto& [title, text] : readouts)
    {
        const auto* readout = targetTitled (targets, title);
        ASSERT_NE (readout, nullptr) << title;
        EXPECT_EQ (readout->value, text) << title;
    }

    // The shootout draws the same null: its verdict and figure name no number either.
    main->viewState().setShootoutShown (true);
    main->createComponentSnapshot (main->getLocalBounds());
    EXPECT_EQ (compareVerdict (nulls.front()).headline, "Not compared: A's output is silent");
    EXPECT_EQ (nullFigureText (nulls.front(), true), "not compared");
    main->viewState().setShootoutShown (false);
}

TEST_F (MainWindowControls, AVerdictTextHasOneGradeOnTheTabAndTheOverview)
{
    // LIVE on, as a user leaves it: the verdict box holds a live verdict steady, never with the
    // grade of another.
    if (! main->liveControl().isOn())
    {
        click (testsupport::buttonBox (*main, "live").getCentre());
        ASSERT_TRUE (testsupport::waitNudgingThePointer ("LIVE to switch on", [this] { return main->liveControl().isOn(); }));
    }
    main->selectTab (VhTab::distortion);
    click (testsupport::buttonBox (*main, "measure").getCentre());
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the tone test's result", [this] {
        return ! main->measurementRunning() && findResultBySlot (main->tab<VhDistortionTab>().harmonicsResults(), 0) != nullptr;
    })) << focusState();
    const auto tones = main->tab<VhDistortionTab>().harmonicsResults();
    const auto* measured = findResultBySlot (tones, 0);
    ASSERT_NE (measured, nullptr);
    ASSERT_EQ (measured->error, "");

    // Each paint of the tab draws a verdict whose grade is the one its own text is given; the
    // overview's row for the same result gives that text the same grade.
    VhCheckupResults results;
    results.harmonics = measured;
    const auto overview = overallGrade (results).sound;
    for (int paint = 0; paint < 6; ++paint)
    {
        juce::Image picture;
        const auto targets = drawnTargets (*main, &picture);
        const auto* verdict = targetTitled (targets, "VERDICT");
        ASSERT_NE (verdict, nullptr) << paint;
        EXPECT_EQ (verdict->slot, 0);
        bool found = false;
        for (const auto& entry : main->readouts().verdicts())
            if (verdict->value.startsWith (entry.verdict.headline))
            {
                found = true;
                EXPECT_EQ (verdict->grade, entry.verdict.grade) << paint << ": " << verdict->value;
                EXPECT_EQ (gradeDotColour (picture, *verdict).toString(), ZuHouseTheme::gradeColour (entry.verdict.grade).toString())
                    << paint << ": the dot beside " << verdict->value;
            }
        EXPECT_TRUE (found) << paint << ": " << verdict->value;
        if (verdict->value.startsWith (overview.headline))
        {
            EXPECT_EQ (verdict->grade, overview.grade) << paint << ": " << verdict->value;
        }
    }
}
