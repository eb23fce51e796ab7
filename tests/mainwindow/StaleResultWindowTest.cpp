// A real window on the test display, driven through the display server: a result measured before a
// plug-in's knob moved says at which setting it was measured until it is measured again, and a
// checkup's verdicts name the levels they were measured at when the page's chips show others.
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "panels/VhParamDeck.h"
#include "signal/VhNumberFormat.h"
#include "support/AutomaticCheckup.h"
#include "support/DesktopWindow.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "support/XdoTool.h"
#include "uikit/ZuPopupDetail.h"

#include <gtest/gtest.h>

namespace
{
struct StaleResultWindow : testsupport::DesktopWindow
{
    testsupport::TemporaryHome home;

    void TearDown() override
    {
        ZuPopup::detail::closeFrom (0);
        main.reset();
    }

    void load (const juce::String& bundle)
    {
        juce::String error;
        ASSERT_TRUE (main->loadPluginIntoSlot (0, testplugins::ours (bundle).getFullPathName(), error)) << error;
    }

    juce::Point<int> onScreen (juce::Component& component, juce::Point<float> point) const
    {
        return component.localPointToGlobal (point).roundToInt();
    }

    static void pointerTo (juce::Point<int> at)
    {
        testsupport::xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y) });
    }

    void click (const juce::String& button)
    {
        pointerTo (onScreen (*main, testsupport::buttonBox (*main, button).getCentre()));
        testsupport::xdotool ({ "click", "1" });
    }

    /** Clicks MEASURE and waits for the run it starts to end. */
    ::testing::AssertionResult measure()
    {
        click ("measure");
        if (auto started = testsupport::waitNudgingThePointer ("MEASURE to start a run", [this] { return main->measurementRunning(); }); ! started)
            return started;
        return testsupport::waitUntil ("the run to end", [this] { return ! main->measurementRunning(); }, 120000);
    }

    VhSlotVerdict verdictOfA() const
    {
        for (const auto& entry : main->readouts().verdicts())
            if (entry.slot == 0)
                return entry;
        ADD_FAILURE() << "no verdict of slot A";
        return {};
    }

    VhParamDeck* deck() const
    {
        for (auto* child : main->getChildren())
            if (auto* found = dynamic_cast<VhParamDeck*> (child))
                return found;
        return nullptr;
    }
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (128) == name)
            return p;
    return nullptr;
}
} // namespace

TEST_F (StaleResultWindow, AKnobMovedAfterMeasureMarksTheResultUntilItIsMeasuredAgain)
{
    load ("KeldaraTestEQ");
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
    main->selectTab (VhTab::frequency);
    auto* peakGain = parameterNamed (*main->tabContext().pluginSlots().getSlot (0)->firstPlugin(), "Peak Gain");
    ASSERT_NE (peakGain, nullptr);

    // LIVE off: the chart and the verdict are MEASURE's.
    ASSERT_TRUE (testsupport::waitUntil ("live analysis to start on FREQUENCY", [this] { return main->liveControl().isOn(); }));
    click ("live");
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a click on LIVE to switch it off", [this] { return ! main->liveControl().isOn(); }));
    auto curveParams = main->tab<VhFrequencyTab>().curveParams();
    curveParams.sweepSeconds = 1.0;
    curveParams.tailSeconds = 0.5;
    main->tab<VhFrequencyTab>().setCurveParams (curveParams);
    ASSERT_TRUE (measure());
    EXPECT_TRUE (verdictOfA().settingsChanged.isEmpty()) << verdictOfA().settingsChanged;
    const auto measuredAt = peakGain->getCurrentValueAsText() + " " + peakGain->getLabel();

    // The knob is dragged on the parameter deck, as a hand would.
    click ("params");
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("PARAMS to show the deck", [this] { return deck() != nullptr && deck()->isShowing(); }));
    auto& list = deck()->list();
    int row = -1;
    for (size_t i = 0; i < deck()->visibleParams.size(); ++i)
        if (deck()->shownInstance()->getParameters()[deck()->visibleParams[i]] == peakGain)
            row = (int) i;
    ASSERT_GE (row, 0);
    const auto grip = onScreen (list, { 60.0f, (float) (VhParamDeck::ListComp::rowHeight * row + 16) });
    const auto before = peakGain->getValue();
    pointerTo (grip);
    testsupport::xdotool ({ "mousedown", "1" });
    for (int dx = 10; dx <= 80; dx += 10)
        pointerTo (grip + juce::Point<int> (dx, 0));
    testsupport::xdotool ({ "mouseup", "1" });
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("the drag to move Peak Gain", [&] { return peakGain->getValue() != before; }));

    const auto mark = "measured at Peak Gain " + measuredAt.trim() + " - settings changed since";
    EXPECT_EQ (verdictOfA().settingsChanged, mark);
    const auto groups = main->readouts().metrics();
    ASSERT_FALSE (groups.empty());
    ASSERT_FALSE (groups.front().metrics.empty());
    EXPECT_EQ (groups.front().metrics.front().value, mark);

    // A MEASURE cancelled before it ends replaces nothing: the mark stays.
    click ("measure");
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("MEASURE to start a run", [this] { return main->measurementRunning(); }));
    click ("measure");
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("a second click to cancel it", [this] { return ! main->measurementRunning(); }));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (verdictOfA().settingsChanged, mark);

    // Measured again at the new setting, the result holds again.
    ASSERT_TRUE (measure());
    EXPECT_TRUE (verdictOfA().settingsChanged.isEmpty()) << verdictOfA().settingsChanged;
}

TEST_F (StaleResultWindow, ACheckupAndATabMeasureAtAnotherLevelEachNameTheirLevel)
{
    // The checkup a loaded plug-in gets by itself plays its tone at the DISTORTION tab's level and
    // drives the trust checks' music at 0 dB: peaks at -1 dBFS.
    auto harmonicsParams = main->tab<VhDistortionTab>().harmonicsParams();
    harmonicsParams.levelDb = -6.0;
    main->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    load ("KeldaraTestEffect");
    ASSERT_TRUE (testsupport::waitUntil ("the automatic checkup to start", [this] { return main->measurementRunning(); }));
    ASSERT_TRUE (testsupport::waitForAutomaticCheckups (*main));
    ASSERT_FALSE (main->tab<VhHonestyTab>().checksResults().empty());

    // The user picks -12 dBFS on the LEVEL chip: it shows what the next MEASURE plays, and the
    // checkup's verdict beside it names its own level.
    main->selectTab (VhTab::distortion);
    harmonicsParams = main->tab<VhDistortionTab>().harmonicsParams();
    harmonicsParams.levelDb = -12.0;
    main->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    main->contentChanged();
    const auto levelChip = [this] {
        for (const auto& chip : testsupport::childWithId<VhChipStrip> (*main, "chips").shownChips())
            if (chip.label == "LEVEL")
                return chip.value;
        return juce::String();
    };
    EXPECT_EQ (levelChip(), "-12 dBFS");
    EXPECT_EQ (verdictOfA().conditions, "tone at -6.0 dBFS");

    ASSERT_TRUE (measure());
    EXPECT_EQ (levelChip(), "-12 dBFS");
    EXPECT_TRUE (verdictOfA().conditions.isEmpty()) << verdictOfA().conditions;
    ASSERT_FALSE (main->tab<VhDistortionTab>().harmonicsResults().empty());
    EXPECT_NEAR (main->tab<VhDistortionTab>().harmonicsResults().front().levelDb, -12.0, 1e-9);

    // HONESTY has no level chip: the checkup's verdict there names the music it was measured on.
    main->selectTab (VhTab::honesty);
    EXPECT_EQ (verdictOfA().conditions, "music at -1.0 dBFS peaks");
}
