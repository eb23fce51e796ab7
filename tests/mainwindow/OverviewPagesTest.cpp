// The overview cards, the overview page (home screen and plug-in lanes) and the shootout page of
// the real main component at 1440 x 900. Pictures land in the build folder's ui-shots.
#include <gtest/gtest.h>

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhNullAnalyzer.h"
#include "bench/VhBenchFrame.h"
#include "charts/exports/VhCardExports.h"
#include "core/VhPluginType.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhOverviewPage.h"
#include "mainwindow/VhShootoutPage.h"
#include "tabs/VhShootoutRows.h"
#include "support/Appended.h"
#include "support/AutomaticCheckup.h"
#include "support/RenderSettings.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WindowPointer.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"
#include "tabs/VhOtherTabMetrics.h"
#include "uikit/ZuFonts.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/report/VhReportSections.h"

namespace
{
using FRect = juce::Rectangle<float>;
// Only the three colour channels of this are compared in the pixel counts below, so its alpha
// plays no part.
const juce::Colour pureWhite { 0xffffffff };

// Counts the pixels whose worst channel is within the tolerance of the colour; alpha is not looked
// at. Against white with the default 24, a pixel with red 231 still counts and one with 230 does
// not. A single channel too far off rules the pixel out, however close the other two are.
int overviewPixelsNear (const juce::Image& image, FRect area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    // Layout areas are fractional, so they are rounded to whole pixels and clipped to the image
    // before any pixel is read. An area wholly outside the image counts 0.
    const auto r = area.toNearestInt().getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::max ({ std::abs (p.getRed() - colour.getRed()), std::abs (p.getGreen() - colour.getGreen()),
                            std::abs (p.getBlue() - colour.getBlue()) })
                <= tolerance)
                ++count;
        }
    return count;
}

// Runs the real main component with its settings in a temporary home. A test plants results or
// type plans straight into the tabs and the slot record store, calls render() so the page takes
// them up and is painted, then reads the picture and the page's hotspots. The hotspots describe
// the last content the page was given, so planting without a render() afterwards leaves the old
// ones to be read.
struct OverviewPages : ::testing::Test
{
    // Declared before the component so that it is built first and destroyed last: the component
    // must find the temporary home in place for its whole life.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;

    // Also called by hand from ShootoutSaysWhatWasNotCompared, once per case, so it has to work on
    // a fixture that already holds a component. The assignment destroys the earlier one, after the
    // new one has been built.
    void SetUp() override
    {
        ZuFonts::load();
        component = std::make_unique<VhMainComponent>();
        // An unseen welcome card veils the whole chart frame, and every pixel probe here reads
        // that frame.
        testsupport::welcomeCard (*component).markSeen();
        component->viewState().setOverviewShown (true);
        component->setSize (1440, 900);
        // setSize() lays out only when the size really changes; the explicit call makes sure the
        // layout takes in the overview flag set just before.
        component->resized();
    }

    // Safe to run twice: after a test that has already torn down by hand, this resets an empty
    // pointer.
    void TearDown() override { component.reset(); }

    /** The page as the window shows it after the state the test planted straight into it. */
    juce::Image render (const juce::String& name)
    {
        // Switched off before the content is refreshed, so that no live reading stands in for a
        // planted result.
        component->liveControl().setOn (false);
        component->contentChanged();
        // At scale 1 one image pixel is one component pixel, so rectangles from the layout and the
        // hotspots can index the picture directly. A snapshot of an opaque component comes without
        // an alpha channel; the conversion gives one format either way.
        auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                         .convertedToFormat (juce::Image::ARGB);
        kitprobes::savePng (image, name);
        return image;
    }

    // Loads the test effect as a user's load would end up, but without the checkup that would
    // start by itself and bring results the test did not plant. The ASSERTs leave only this
    // helper: the calling test carries on after a failed load.
    void loadOurEffect (int slot)
    {
        juce::String error;
        ASSERT_TRUE (component->tabContext().pluginSlots().slots[(size_t) slot]->loadFromPath (
            testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
            << error;
        // The slot was filled behind the window's back, so the window has to be told; only then is
        // there an automatic checkup to cancel.
        component->onSlotsChanged();
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
        // Set again after the load, so that the overview is up whatever the slot change did to the
        // view.
        component->viewState().setOverviewShown (true);
        component->resized();
    }

    /** The shown page's elements: the shootout page's own, or the overview's. */
    const std::vector<VhHotspot>& pageHotspots() const
    {
        // The shootout flag is asked first and wins if both flags are set. The returned reference
        // is to the page's own list, and the casts are to references, so a child of another type
        // under that ID throws instead of giving an empty list.
        if (component->viewState().isShootoutShown())
            return dynamic_cast<VhShootoutPage&> (*component->findChildWithID (VhShootoutPage::componentId)).hotspots();
        return dynamic_cast<VhOverviewPage&> (*component->findChildWithID (VhOverviewPage::componentId)).hotspots();
    }

    // The codes in the order the page registered its elements, one for each hotspot, so an index
    // into this list is also an index into pageHotspots(). Several elements may share one code.
    std::vector<int> actions() const
    {
        std::vector<int> codes;
        for (const auto& spot : pageHotspots())
            codes.push_back (spot.action);
        return codes;
    }

    bool hasAction (int code) const
    {
        const auto codes = actions();
        return std::find (codes.begin(), codes.end(), code) != codes.end();
    }

    // The first element with that code, or null when there is none. The pointer goes into the
    // page's own list, so look it up again after each render() and don't keep it across one.
    const VhHotspot* hotspot (int code) const
    {
        for (const auto& spot : pageHotspots())
            if (spot.action == code)
                return &spot;
        return nullptr;
    }

    /** A flat, clean measurement of slot s: what a plug-in that leaves the sound alone gives. */
    void addUntouchedResults (int s, double gainAt1kDb = 0.0)
    {
        // Fields not set here keep their defaults, which stand for a flat response. The gain at 1
        // kHz is the one figure a caller can vary, to make two slots differ in level.
        VhCurveResult curve;
        curve.slot = s;
        curve.pluginName = component->tabContext().pluginSlots().getSlot (s)->getDisplayName();
        curve.gainAt1kDb = gainAt1kDb;
        // takeMeasured() is given the whole list, not just the new entry; appending to the tab's
        // present results keeps those planted for the other slot.
        component->tab<VhFrequencyTab>().takeMeasured (testsupport::appended (component->tab<VhFrequencyTab>().curveResults(), curve));
        VhHarmonicsResult harmonics;
        harmonics.slot = s;
        harmonics.pluginName = curve.pluginName;
        harmonics.thdDb = -140.0;
        harmonics.aliasSpurDb = -130.0;
        harmonics.floorDb = -150.0;
        // 2000 ns for each sample is a tenth of the time a sample lasts at 50 kHz (20000 ns),
        // which is why a test sets that rate to get a round load figure.
        harmonics.cpuNsPerSample = 2000.0;
        component->tab<VhDistortionTab>().takeMeasured (testsupport::appended (component->tab<VhDistortionTab>().harmonicsResults(), harmonics));
    }
};

// Finds a card by title where its position depends on which other cards are there. A card that is
// not found comes back with an empty text and action 0, so the comparison in the test fails with a
// readable message instead of reading past the end.
VhOverviewCard cardTitled (const std::vector<VhOverviewCard>& cards, const juce::String& title)
{
    for (const auto& card : cards)
        if (card.title == title)
            return card;
    return { "(missing)", {}, 0, false };
}
} // namespace

TEST_F (OverviewPages, CardsFollowTheTypePlanAndTheResults)
{
    auto& c = *component;
    EXPECT_TRUE (c.pageJobs().overviewCards (0).empty()); // General
    EXPECT_TRUE (c.pageJobs().overviewCards (2).empty());

    // A compressor whose curve was measured but whose attack was not.
    auto plans = c.slotRecordStore().typePlans();
    // The list is a copy: nothing edited in it reaches the cards until promoteTypePlans() hands it
    // back to the store.
    plans[0].type = VhPluginType::Compressor;
    // Input and output levels pair up by index: -20 dB in gives -22 dB out, and 0 dB in gives -10
    // dB out.
    plans[0].dynamics.inDb = { -40.0f, -20.0f, 0.0f };
    plans[0].dynamics.outDb = { -40.0f, -22.0f, -10.0f };
    plans[0].dynamics.ratio = 4.0;
    // A negative attack marks it as not measured. The release below is filled in, yet the shared
    // card must still count as unmeasured: it needs both times.
    plans[0].dynamics.attackMs = -1.0;
    plans[0].dynamics.releaseMs = 120.0;
    c.slotRecordStore().promoteTypePlans (plans);
    auto cards = c.pageJobs().overviewCards (0);
    // An ASSERT because the lines below index the list. There is no card about the mix yet, as no
    // checks result has been planted.
    ASSERT_EQ (cards.size(), 3u);
    EXPECT_EQ (cards[0].title, "THE CURVE");
    EXPECT_TRUE (cards[0].measured);
    EXPECT_EQ (cards[0].action, -40);
    EXPECT_EQ (cards[1].title, "ATTACK / RELEASE");
    EXPECT_FALSE (cards[1].measured);
    EXPECT_EQ (cards[1].text, "how fast it grabs and lets go");
    EXPECT_EQ (cards[2].text, "drop a loop or a mix on the window");

    // Chosen to show the rounding: 12.34 is written with one decimal as 12.3, and 150.6 as the
    // whole number 151.
    plans[0].dynamics.attackMs = 12.34;
    plans[0].dynamics.releaseMs = 150.6;
    c.slotRecordStore().promoteTypePlans (plans);
    VhChecksResult checks;
    checks.slot = 0;
    // The tested flag is what brings the ITS MIX card in, between the timing card and the audio
    // card, so the count goes from three to four. The notches found decide its wording.
    checks.mixTested = true;
    checks.mixNotches = 3;
    c.tab<VhHonestyTab>().takeMeasured (testsupport::appended (c.tab<VhHonestyTab>().checksResults(), checks));
    cards = c.pageJobs().overviewCards (0);
    ASSERT_EQ (cards.size(), 4u);
    EXPECT_EQ (cards[1].text, "attack 12.3 ms, release 151 ms");
    EXPECT_TRUE (cards[1].measured);
    EXPECT_EQ (cards[2].title, "ITS MIX");
    EXPECT_EQ (cards[2].action, vhTabIndex (VhTab::honesty));
    EXPECT_EQ (cards[2].text, "out of time with the dry signal - it combs");

    // A folder as material is no file; a real file is named without its extension, and a render
    // of pink noise does not count as a measurement on the user's audio.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("x.wav");
    // The folder's name ends like an audio file's, so a check of the extension alone would accept
    // it; only asking whether it is a file turns it down.
    folder.createDirectory();
    auto materialParams = c.tab<VhYourAudioTab>().materialParams();
    materialParams.file = folder;
    c.tab<VhYourAudioTab>().setMaterialParams (materialParams);
    EXPECT_EQ (cardTitled (c.pageJobs().overviewCards (0), "ON YOUR AUDIO").text, "drop a loop or a mix on the window");
    // Two dots in the name: just the last part is the extension, so the card has to say "my.loop"
    // and not "my".
    const auto loop = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("my.loop.wav");
    // The card needs the file to exist and takes its name; the contents need not be audio for
    // that.
    loop.replaceWithText ("not audio");
    materialParams = c.tab<VhYourAudioTab>().materialParams();
    materialParams.file = loop;
    c.tab<VhYourAudioTab>().setMaterialParams (materialParams);
    // This render stays in the tab's results and is the one the table of cases below edits through
    // front().
    VhMaterialResult render;
    render.slot = 0;
    c.tab<VhYourAudioTab>().takeMeasured (testsupport::appended (c.tab<VhYourAudioTab>().renderResults(), render));
    c.tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::pinkNoise);
    auto yours = cardTitled (c.pageJobs().overviewCards (0), "ON YOUR AUDIO");
    EXPECT_EQ (yours.text, "play my.loop through it");
    EXPECT_FALSE (yours.measured);
    // The render itself is unchanged. It is the tab's signal, now the user's file, that lets it
    // count as a measurement on the user's audio.
    c.tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
    EXPECT_TRUE (cardTitled (c.pageJobs().overviewCards (0), "ON YOUR AUDIO").measured);
    // Only EXPECTs stand between creating the two paths and this point, so the clean-up is reached
    // even when one of those checks fails.
    folder.deleteRecursively();
    loop.deleteFile();

    struct Case
    {
        int type;
        // The change at the planted resonances in dB, negative when they were taken down. It
        // matters to the ResonanceSuppressor rows only: -0.5 is too little to count as taking them
        // down, -2.0 is enough.
        double planted;
        const char* title;
        const char* text;
        int action;
        bool measured;
    };
    const Case cases[] = {
        { VhPluginType::ResonanceSuppressor, -0.5, "RESONANCE TEST", "leaves the planted resonances in", -32, true },
        { VhPluginType::ResonanceSuppressor, -2.0, "RESONANCE TEST", "takes the planted resonances down by 2.0 dB", -32, true },
        { VhPluginType::ResonanceSuppressor, 0.0, "IS IT WORKING", "not known yet", -48, false },
        { VhPluginType::ReverbDelay, 0.0, "THE TAIL", "no tail could be timed at these settings", -30, false },
        { VhPluginType::PitchCorrection, 0.0, "ITS TUNING", "shows on a voice, not on test tones - drop a vocal", -31, false },
        { VhPluginType::Clipper, 0.0, "HIGH NOTES", "junk shows on high notes - sweep it", -42, false },
        { VhPluginType::Clipper, 0.0, "CLIP POINT", "could not be measured", -49, false },
        { VhPluginType::EQ, 0.0, "LOUD AND QUIET", "does the curve move with the level? (a dynamic EQ does)", -43, false },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.text);
        plans = c.slotRecordStore().typePlans();
        // Wipes what the case before left in the plan, so that each row starts from defaults and
        // only its type and the failed decay differ.
        plans[0] = {};
        plans[0].type = testCase.type;
        // Set for all the cases, though only the ReverbDelay row expects a card about the tail.
        plans[0].decay.error = "no tail";
        c.slotRecordStore().promoteTypePlans (plans);
        // A copy again: the scored resonance goes into the first render and the whole list is
        // handed back, which keeps one render in the tab however many cases run.
        auto renders = c.tab<VhYourAudioTab>().renderResults();
        renders.front().resonanceScored = true;
        renders.front().resonance.plantedTogetherDb = testCase.planted;
        c.tab<VhYourAudioTab>().takeMeasured (renders);
        const auto card = cardTitled (c.pageJobs().overviewCards (0), testCase.title);
        EXPECT_EQ (card.text, testCase.text);
        EXPECT_EQ (card.action, testCase.action);
        EXPECT_EQ (card.measured, testCase.measured);
    }

    // The clipper's LEVEL + CEILING card selects the HONESTY tab; an EQ's linear-phase switch.
    plans = c.slotRecordStore().typePlans();
    plans[0].type = VhPluginType::Clipper;
    c.slotRecordStore().promoteTypePlans (plans);
    EXPECT_EQ (cardTitled (c.pageJobs().overviewCards (0), "LEVEL + CEILING").action, vhTabIndex (VhTab::honesty));
    plans[0].type = VhPluginType::EQ;
    c.slotRecordStore().promoteTypePlans (plans);
    // Edits the checks result planted for the mix card above, so slot 0 keeps a single result that
    // now carries both findings.
    auto checkRuns = c.tab<VhHonestyTab>().checksResults();
    auto& eqChecks = checkRuns.front();
    eqChecks.linearPhaseTested = true;
    // The switch's name goes into the card's sentence as it stands: "its Linear is linear phase".
    eqChecks.linearPhaseControl = "Linear";
    eqChecks.isLinear = true;
    // A fractional latency, to show that the card rounds to whole samples: 1023.6 is written as
    // 1024.
    eqChecks.linearOnLatency = 1023.6;
    c.tab<VhHonestyTab>().takeMeasured (checkRuns);
    const auto phase = cardTitled (c.pageJobs().overviewCards (0), "PHASE");
    EXPECT_EQ (phase.text, "its Linear is linear phase, 1024 samples late");
    EXPECT_TRUE (phase.measured);
}

TEST_F (OverviewPages, HomeScreenWithNothingLoaded)
{
    const auto image = render ("overview-home");
    const auto frame = component->getLayout().chartFrame.toFloat();
    // The drop box is capped at 720 x 330 and shrinks only in a frame narrower than 800 or lower
    // than 390. At the fixture's window size both caps hold, hence the fixed rectangle below,
    // centred on (798, 468).
    const auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 720.0f),
                                                  std::min (frame.getHeight() - 60.0f, 330.0f));
    EXPECT_EQ (box.getWidth(), 720.0f);
    EXPECT_EQ (box, FRect (438, 303, 720, 330));
    // With nothing loaded the page offers nothing to click.
    EXPECT_TRUE (pageHotspots().empty());
    // The white title in the top 24 px band, the dashed drop box from 46 px down (132 high) and
    // the gold step numbers 22 px under it; the dashes are dim at partial alpha over the panel.
    EXPECT_GT (overviewPixelsNear (image, box.withHeight (24), pureWhite), 30);
    // The four pixel rows right under the title band hold no white, which pins the title's height
    // from below.
    EXPECT_EQ (overviewPixelsNear (image, box.withTrimmedTop (24).withHeight (4), pureWhite), 0);
    // Two narrow strips fix the outline: the three pixels at the left edge must hold dashes, and
    // the three that start 8 px further in must hold none. The second uses a tighter tolerance so
    // that the panel's own shades are not taken for dashes.
    EXPECT_GT (overviewPixelsNear (image, box.withTrimmedTop (46).withHeight (132).withWidth (3), juce::Colour (0xff50555f), 24), 20);
    EXPECT_EQ (overviewPixelsNear (image, box.withTrimmedTop (46).withHeight (132).withTrimmedLeft (8).withWidth (3), juce::Colour (0xff50555f), 8), 0);
    EXPECT_GT (overviewPixelsNear (image, box.withTrimmedTop (218).withHeight (20), juce::Colour (0xffedcc8b), 30), 10);
}

TEST_F (OverviewPages, LanesOfOurEffect)
{
    loadOurEffect (0);
    auto image = render ("overview-not-measured");
    // The same steps the page takes from the chart frame to its first lane: margins, 30 px off the
    // top for the header, then a height of at most 470.
    const auto area = component->getLayout().chartFrame.toFloat().reduced (16.0f, 14.0f).withTrimmedTop (30.0f);
    const auto lane = area.withHeight (std::min (area.getHeight(), 470.0f));
    // An unmeasured lane is one single element, the whole of it asking for the checkup.
    ASSERT_EQ (pageHotspots().size(), 1u);
    EXPECT_EQ (pageHotspots()[0].action, -1);
    EXPECT_EQ (pageHotspots()[0].area, lane);

    // Measured, type neither detected nor chosen: the type question with its nine buttons.
    addUntouchedResults (0);
    // Results alone are not enough for a verdict: with no type chosen, the lane asks for one
    // first.
    component->slotRecordStore().setTypeChosen (0, false);
    image = render ("overview-type-question");
    // Each type button's code is -(1000 + type), from -1000 for type 0 down to -1008 for type 8.
    for (int type = 0; type <= 8; ++type)
        EXPECT_TRUE (hasAction (-(1000 + type))) << type;
    const auto* clipper = hotspot (-1001);
    ASSERT_NE (clipper, nullptr);
    const auto inner = lane.reduced (18.0f, 14.0f);
    // The nine buttons share one row: each gets a ninth of the inner width that is left after 28
    // and 48 px are taken off.
    EXPECT_FLOAT_EQ (clipper->area.getWidth(), (inner.getWidth() - 28.0f - 48.0f) / 9.0f);
    EXPECT_FLOAT_EQ (clipper->area.getHeight(), 30.0f);
    // The set-up box must wait for the type; the same code is expected once the type has been
    // chosen.
    EXPECT_FALSE (hasAction (-1020));

    // Typed General and flat and clean: it did nothing, the set-up box offers its two buttons and
    // IN A SESSION offers the checkup; a 2000 ns/sample load at 50 kHz is exactly 10 per cent.
    component->slotRecordStore().setTypeChosen (0, true);
    component->viewState().setSampleRate (50000.0);
    image = render ("overview-did-nothing");
    // ASSERTs, because the pointers are followed in the next lines. They are looked up afresh
    // after the render that rebuilt the elements.
    ASSERT_NE (hotspot (-1020), nullptr);
    ASSERT_NE (hotspot (-1021), nullptr);
    EXPECT_EQ (hotspot (-1020)->area.getWidth(), 150.0f);
    EXPECT_EQ (hotspot (-1021)->area.getHeight(), 30.0f);
    EXPECT_EQ (pageHotspots().back().action, -1); // the IN A SESSION row, registered last
    EXPECT_TRUE (hasAction (-45));
    EXPECT_TRUE (hasAction (vhTabIndex (VhTab::distortion)));
    EXPECT_TRUE (hasAction (vhTabIndex (VhTab::honesty)));
    // The grey info dot of the verdict line, and the ITS JOB row's dot 14 px into the row.
    EXPECT_GT (overviewPixelsNear (image, { inner.getX(), inner.getY() + 30.0f + 8.0f, 12.0f, 12.0f }, juce::Colour (0xffaab7d6), 40), 4);
    const auto distortionRow = hotspot (vhTabIndex (VhTab::distortion))->area;
    EXPECT_GT (overviewPixelsNear (image, { distortionRow.getX() + 14.0f, distortionRow.getCentreY() - 5.0f, 10.0f, 10.0f },
                           juce::Colour (0xffa9c455), 30),
               30);

    // A compressor's lane: its cards sit in a strip of the ITS JOB row, registered before the row
    // so that a click on a card opens the card's view.
    auto plans = component->slotRecordStore().typePlans();
    // A reference into the local copy, so the edits below count only once the list is promoted.
    auto& plan = plans[0];
    plan.type = VhPluginType::Compressor;
    plan.dynamics.inDb = { -40.0f, -20.0f, 0.0f };
    plan.dynamics.outDb = { -40.0f, -22.0f, -10.0f };
    plan.dynamics.ratio = 4.0;
    plan.dynamics.attackMs = 5.0;
    plan.dynamics.releaseMs = 80.0;
    component->slotRecordStore().promoteTypePlans (plans);
    render ("overview-compressor-cards");
    const auto codes = actions();
    // Finds the first of two elements with this code. The card is registered before the row that
    // holds it, so the first is the card and the one three places on is the row.
    const auto curveCard = std::find (codes.begin(), codes.end(), -40);
    ASSERT_NE (curveCard, codes.end());
    EXPECT_EQ (*(curveCard + 1), -41);
    EXPECT_EQ (*(curveCard + 2), -45);
    EXPECT_EQ (*(curveCard + 3), -40); // the row itself opens its first card's view
    // actions() runs parallel to the hotspots, so the distance from its start is the card's index
    // there; adding 3 skips the three cards and lands on the row.
    const auto cardArea = pageHotspots()[(size_t) (curveCard - codes.begin())].area;
    const auto rowArea = pageHotspots()[(size_t) (curveCard - codes.begin() + 3)].area;
    EXPECT_TRUE (rowArea.contains (cardArea));
    EXPECT_FLOAT_EQ (cardArea.getX(), rowArea.getX() + 38.0f);
}

// The page alone in a parent: an element lights only while the pointer is over it, and nothing
// stays lit once the pointer has left.
TEST (OverviewPage, AnElementLightsOnlyWhileThePointerIsOverIt)
{
    // This test has no fixture behind it, so it loads the fonts itself before anything is painted.
    ZuFonts::load();
    juce::Component parent;
    parent.setSize (1000, 700);
    VhOverviewPage page;
    parent.addAndMakeVisible (page);
    VhOverviewContent content;
    // The page shows what the content says and works nothing out itself: the shootout button
    // appears with just one lane, because the flag asks for it.
    content.nothingLoaded = false;
    content.shootoutButton = true;
    VhOverviewLane lane;
    lane.name = "A PLUG-IN";
    content.lanes = { lane };
    page.setArea ({ 20.0f, 20.0f, 960.0f, 660.0f });
    page.setContent (content);
    ASSERT_EQ (page.hotspots().size(), 2u); // the shootout button, then the lane that asks for the checkup
    // Copies of the rectangles, which stay valid if hovering makes the page rebuild its elements.
    const auto button = page.hotspots()[0].area, laneArea = page.hotspots()[1].area;

    testsupport::WindowPointer pointer (parent);
    const auto snapshot = [&parent] {
        return parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    };
    // Counts pixels that differ at all, alpha included and with no tolerance, so that even a faint
    // highlight left behind shows up. Both images have to be of the same size.
    const auto differing = [] (const juce::Image& a, const juce::Image& b, FRect area) {
        int count = 0;
        const auto r = area.toNearestInt().getIntersection (a.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    // The picture with no pointer on the page, which each later one is measured against.
    const auto plain = snapshot();
    pointer.hover (button.getCentre());
    const auto buttonLit = snapshot();
    EXPECT_GT (differing (plain, buttonLit, button), 50);
    EXPECT_EQ (differing (plain, buttonLit, laneArea), 0);

    // Moves straight from the button to the lane, without leaving the page between: the button has
    // to go dark by itself as the lane lights up.
    pointer.hover (laneArea.getCentre());
    const auto laneLit = snapshot();
    EXPECT_EQ (differing (plain, laneLit, button), 0);
    EXPECT_GT (differing (plain, laneLit, laneArea), 50);

    // Compared over the whole parent, not just the two elements, so that a highlight left anywhere
    // is caught.
    pointer.leave();
    EXPECT_EQ (differing (plain, snapshot(), parent.getLocalBounds().toFloat()), 0);
}

TEST_F (OverviewPages, ShootoutButtonAndPage)
{
    loadOurEffect (0);
    loadOurEffect (1);
    addUntouchedResults (0, 0.0);
    // One decibel lower at 1 kHz than slot 0, so that the two lanes differ in level and in nothing
    // else.
    addUntouchedResults (1, -1.0);
    render ("overview-two-lanes");
    // Two measured slots without a null test between them get this code; once the null result is
    // planted below, the page has to offer -11.
    ASSERT_NE (hotspot (-10), nullptr);
    const auto area = component->getLayout().chartFrame.toFloat().reduced (16.0f, 14.0f);
    // The button takes the bottom 44 px of the page's area, across its full width.
    EXPECT_EQ (hotspot (-10)->area, area.withTrimmedTop (area.getHeight() - 44.0f));

    VhNullResult ab;
    ab.fullBandNullDb = -20.0;
    ab.sampleRate = 48000.0;
    for (int i = 0; i < 64; ++i)
    {
        // 64 points evenly spaced on a logarithmic axis: the first is 20 Hz, the last 20 * 1000 =
        // 20000 Hz. The residual falls by half a decibel a point, from -60 to -91.5 dB, which
        // gives the trace a slope to draw.
        ab.spectrumHz.push_back (20.0f * std::pow (1000.0f, (float) i / 63.0f));
        ab.spectrumResidualDb.push_back (-60.0f - (float) i * 0.5f);
    }
    component->tab<VhAbTab>().takeMeasured (testsupport::appended (component->tab<VhAbTab>().nullResults(), ab));
    render ("overview-shootout-ready");
    EXPECT_TRUE (hasAction (-11));

    // The window shows one page at a time here: the overview goes off before the shootout comes
    // on, and resized() lays the new page out before it is painted.
    component->viewState().setOverviewShown (false);
    component->viewState().setShootoutShown (true);
    component->resized();
    const auto image = render ("shootout-page");
    const auto frame = component->getLayout().chartFrame.toFloat();
    // Comes to 44 px above the frame's bottom. The buttons are 190, 190 and 150 wide with 8 px
    // between them, hence the offsets 0, 198 and 396.
    const auto buttonsTop = frame.getBottom() - 12.0f - 40.0f + 8.0f;
    const auto* listen = hotspot (-20);
    ASSERT_NE (listen, nullptr);
    EXPECT_EQ (listen->area, FRect (frame.getX() + 18.0f, buttonsTop, 190.0f, 32.0f));
    EXPECT_EQ (hotspot (-21)->area, FRect (frame.getX() + 18.0f + 198.0f, buttonsTop, 190.0f, 32.0f));
    EXPECT_EQ (hotspot (-22)->area, FRect (frame.getX() + 18.0f + 396.0f, buttonsTop, 150.0f, 32.0f));
    // The difference box, then the rows: three DISTORTION rows, four FREQUENCY rows and CPU,
    // then the spectrum card (all with the A vs B code).
    const auto codes = actions();
    // Two elements share the A vs B code, the difference box at the top and the spectrum card at
    // the bottom.
    EXPECT_EQ (std::count (codes.begin(), codes.end(), vhTabIndex (VhTab::ab)), 2);
    EXPECT_EQ (std::count (codes.begin(), codes.end(), vhTabIndex (VhTab::distortion)), 3);
    EXPECT_EQ (std::count (codes.begin(), codes.end(), vhTabIndex (VhTab::frequency)), 4);
    EXPECT_EQ (std::count (codes.begin(), codes.end(), vhTabIndex (VhTab::cpu)), 1);
    // The residual trace (white) inside the spectrum card at the bottom.
    const auto* spectrum = &pageHotspots().back();
    EXPECT_EQ (spectrum->action, vhTabIndex (VhTab::ab));
    // The inset keeps the card's edges out of the count, so the white pixels found are those of
    // the plot.
    EXPECT_GT (overviewPixelsNear (image, spectrum->area.reduced (30.0f, 40.0f), pureWhite, 40), 50);
}

// Our effect in Silence mode gives back zeros, a wire gives back its input sample for sample: with
// a silent side nothing is compared, and two wires leave nothing to plot. Measured for real, then
// shown on the shootout page.
TEST_F (OverviewPages, ShootoutSaysWhatWasNotCompared)
{
    // One case for a silent side A and one for two equal wires; B is set to Wire in both.
    struct Case
    {
        const char* modeA;
        bool silentA;
    };
    for (const auto& c : { Case { "Silence", true }, Case { "Wire", false } })
    {
        SCOPED_TRACE (c.modeA);
        // Each case needs a window of its own, or the second would add its results to the first
        // one's. The first pass replaces the component the framework has already set up.
        SetUp();
        loadOurEffect (0);
        loadOurEffect (1);
        component->liveControl().setOn (false); // live readings would take the measured ones' place
        auto& slots = component->tabContext().pluginSlots();
        ASSERT_TRUE (testplugins::setByText (*slots.slots[0]->firstPlugin(), "Mode", c.modeA));
        ASSERT_TRUE (testplugins::setByText (*slots.slots[1]->firstPlugin(), "Mode", "Wire"));
        // Indexed by slot, A at 0 and B at 1, and kept outside the loop because the rows below are
        // built from both sides at once.
        std::array<VhCurveResult, 2> curves;
        std::array<VhChecksResult, 2> checks;
        for (int s = 0; s < 2; ++s)
        {
            auto& slot = *slots.getSlot (s);
            // The order counts: the mode is chosen, the slot prepared and the pending messages
            // delivered before the analyzers run, as they must measure the chosen mode and not the
            // one before it.
            slot.prepare (testsupport::sampleRate, 512);
            // The mode reaches the plug-in with its next blocks.
            applyParamArgs (slot, {});
            deliverPendingMessages();
            auto curve = VhCurveAnalyzer::run (slot, {}, nullptr, {});
            // An ASSERT because everything below reads figures from these results, and a failed
            // run has none worth comparing.
            ASSERT_EQ (curve.error, "");
            curve.slot = s;
            curve.pluginName = slot.getDisplayName();
            component->tab<VhFrequencyTab>().takeMeasured (testsupport::appended (component->tab<VhFrequencyTab>().curveResults(), curve));
            curves[(size_t) s] = curve;
            checks[(size_t) s] = VhChecksAnalyzer::run (slot, {}, nullptr, {});
            ASSERT_EQ (checks[(size_t) s].error, "");
        }
        const auto stereo = stereoPathsRow (checks[0], checks[1]);
        const auto ab = VhNullAnalyzer::run (*slots.getSlot (0), *slots.getSlot (1), {}, nullptr, {});
        ASSERT_EQ (ab.error, "");
        // The page reads the measured result from the tab, while the sentences below are checked
        // on the same result directly, so both speak of one measurement.
        component->tab<VhAbTab>().takeMeasured (testsupport::appended (component->tab<VhAbTab>().nullResults(), ab));

        const auto metrics = nullMetrics (ab, false);
        // Looks a figure up by its label, so the checks do not depend on the order of the metrics.
        const auto metric = [&metrics] (const juce::String& label)
        {
            for (const auto& m : metrics)
                if (m.label == label)
                    return m.value;
            return juce::String ("(missing)");
        };
        const auto rows = responseRows (curves[0], curves[1], { "A", "B" });
        EXPECT_EQ (component->tab<VhFrequencyTab>().curveResults().size(), 2u);
        ASSERT_EQ (rows.size(), 4u);
        if (c.silentA)
        {
            EXPECT_EQ (compareVerdict (ab).headline, "Not compared: A's output is silent");
            EXPECT_EQ (nullFigureText (ab), "not compared");
            EXPECT_EQ (metric ("NULL"), "not compared");
            EXPECT_EQ (metric ("LUFS A"), "silent");
            EXPECT_NE (metric ("LUFS B"), "silent");
            EXPECT_EQ (metric ("MATCH"), "not matched");
            EXPECT_EQ (ab.gainMatchDb, 0.0) << "B is heard and drawn at its own level, not raised to a silent A";

            // The exported report says the same, and no dB figure of the null or the match.
            VhReportInput input;
            // A named list, because the report input only points at it: it has to outlive the call
            // that writes the sections.
            const std::vector<VhNullResult> nulls { ab };
            input.nulls = &nulls;
            VhReportOut out;
            appendNullSections (out, input);
            const auto report = out.toString();
            EXPECT_TRUE (report.contains ("Null depth not compared")) << report;
            EXPECT_TRUE (report.contains ("Loudness A silent")) << report;
            EXPECT_FALSE (report.contains ("dB applied to B")) << report;
            EXPECT_FALSE (report.contains ("residual peak")) << report;
            // And so does the scoreboard picture's difference column.
            const auto difference = shootoutDifference (ab);
            ASSERT_EQ (difference.metrics.size(), 2u);
            EXPECT_EQ (difference.metrics[0].value, "not compared");
            EXPECT_EQ (difference.metrics[1].value, "not matched");
            for (const auto& row : rows)
            {
                EXPECT_TRUE (row.verdict.startsWith ("not compared - A's output is silent")) << row.label << ": " << row.verdict;
                // A silent output still leaves a latency to show, so that row's A text is left
                // alone; its verdict must say "not compared" like the others.
                if (row.label != "LATENCY")
                {
                    EXPECT_EQ (row.aText, "silent") << row.label;
                }
            }
            EXPECT_EQ (rows[1].bText, "0.00 dB") << "a wire passes 1 kHz at unity gain";
            EXPECT_EQ (stereo.aText, "silent");
            EXPECT_EQ (stereo.bText, "bit-exact");
            EXPECT_EQ (stereo.verdict, "not compared - A's output is silent");
        }
        else
        {
            // Equal sample for sample: the residual is all zeros.
            EXPECT_TRUE (ab.bitExact);
            EXPECT_EQ (nullFigureText (ab), "bit-exact");
            EXPECT_EQ (metric ("MATCH"), "0.00 dB");
            EXPECT_EQ (rows[0].verdict, "same amount of shaping");
            EXPECT_EQ (rows[1].verdict, "level-matched - the difference is not loudness");
            // A wire passes each channel untouched: its paths cannot differ.
            EXPECT_EQ (stereo.verdict, "both treat left and right alike");
        }

        component->viewState().setOverviewShown (false);
        component->viewState().setShootoutShown (true);
        component->resized();
        const auto image = render (juce::String ("shootout-") + c.modeA + "-against-wire");
        // No residual trace is drawn for a pair that left nothing to plot.
        const auto* spectrum = &pageHotspots().back();
        // The card is registered last even when there is nothing to plot, so its area can be
        // probed for the missing trace. This is the same probe that finds more than 50 white
        // pixels for a real residual in ShootoutButtonAndPage.
        ASSERT_EQ (spectrum->action, vhTabIndex (VhTab::ab));
        EXPECT_EQ (overviewPixelsNear (image, spectrum->area.reduced (30.0f, 40.0f), pureWhite, 40), 0);
        // Done by hand so that the next case starts without this window; the framework's own call
        // after the last case finds nothing left to reset.
        TearDown();
    }
}

TEST (ShootoutRows, Sentences)
{
    // The side with the lower figure is the one named. The third argument is the smallest
    // difference worth naming, and reaching it is enough: -60 against -61 differs by exactly 1.0
    // and is reported, while half a decibel is not.
    EXPECT_EQ (compareRowVerdict (-60.0, -61.0, 1.0, "adds less", "practically the same"), "B adds less by 1.0 dB");
    EXPECT_EQ (compareRowVerdict (-60.0, -60.5, 1.0, "adds less", "practically the same"), "practically the same");
    EXPECT_EQ (compareRowVerdict (-90.0, -80.0, 3.0, "is quieter", "same"), "A is quieter by 10.0 dB");

    // A difference this far down is written as bit-exact and not as a figure; -150 dB is still a
    // figure.
    EXPECT_EQ (stereoDifferenceText (-299.5), "bit-exact");
    EXPECT_EQ (stereoDifferenceText (-150.0), "-150.0 dB");

    // The worst leak is the highest of the readings. The left against right reading joins in only
    // when it stands more than 6 dB above what a plain repeat gives: at -95 it is 5 dB above and
    // dropped, leaving the crosstalk of -110; at -97 it is 7 dB above and its -90 wins.
    VhChecksResult checks;
    checks.sameInputSideDb = -120.0;
    checks.crosstalkLeftToRightDb = -110.0;
    checks.crosstalkRightToLeftDb = -130.0;
    checks.leftVsRightDb = -90.0;
    checks.repeatDb = -95.0; // within 6 dB of a repeat: not counted
    EXPECT_DOUBLE_EQ (worstStereoLeakDb (checks), -110.0);
    checks.repeatDb = -97.0;
    EXPECT_DOUBLE_EQ (worstStereoLeakDb (checks), -90.0);

    VhCurveResult curve;
    EXPECT_EQ (phaseDesignText (curve), "flat");
    curve.inverted = true;
    EXPECT_EQ (phaseDesignText (curve), "INVERTED, flat");
    // The inverted flag is still set from the line before: with no direct path the polarity prefix
    // has to go, and the phase character is given alone.
    curve.noDirectPath = true;
    curve.phaseCharacter = "minimum";
    EXPECT_EQ (phaseDesignText (curve), "minimum");
}
