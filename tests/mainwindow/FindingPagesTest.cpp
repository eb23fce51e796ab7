// The SOFTWARE and STRESS pages of the real main component at 1440 x 900: result cards from
// records whose findings are known, and from real software-test runs of our test plug-in in its
// crash and hang behaviours. The pictures land in the build folder's ui-shots.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhResultCards.h"
#include "softwaretests/VhSoftwareHarness.h"
#include "support/Appended.h"
#include "support/CardPictures.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WindowOverlays.h"
#include "support/WindowPointer.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"

#include <cstdlib>

namespace
{
using FRect = juce::Rectangle<float>;

const juce::Colour goodColour { 0xffa9c455 }, badColour { 0xffc25a44 }, dimColour { 0xff6a7285 }, slotAColour { 0xffe0ad48 },
    slotBColour { 0xff5b9fd6 };

/** Chooses our software test plug-in's behaviour for the instances made while it lives, the
    test children's too (they inherit the environment). */
struct Behaviour
{
    explicit Behaviour (const char* word) { ::setenv ("KELDARA_TEST_SOFTWARE", word, 1); }
    ~Behaviour() { ::unsetenv ("KELDARA_TEST_SOFTWARE"); }
};

VhSoftwareResult cleanSoftware (int slot, const juce::String& name)
{
    VhSoftwareResult r;
    r.slot = slot;
    r.pluginName = name;
    r.testsRun = 127;
    r.rtTested = true;
    r.rtBlocks = 1000;
    r.freshTested = r.instTested = r.saveTested = r.tpTested = r.bigTested = true;
    r.freshNullDb = r.instAudioDb = r.saveNullDb = r.bigWorstDb = -250.0;
    r.freshRepeatDb = r.instRepeatDb = r.saveRepeatDb = -250.0;
    r.saveCount = 40;
    r.saveWorstMs = r.saveBaselineWorstMs = 1.0;
    r.saveBudgetMs = 10.7;
    r.testFailure = { "", "", "", "", "", "", "" };
    return r;
}

VhStressResult stress (int slot, double bufferDiffDb)
{
    VhStressResult r;
    r.slot = slot;
    r.pluginName = "Keldara Test Effect";
    r.buffersTested = r.ratesTested = r.recallTested = true;
    r.buffersRepeatDb = r.recallNullDb = r.recallRepeatDb = -250.0;
    r.buffersDiffDb = bufferDiffDb;
    r.buffersWorstCase = "64";
    r.knobs = r.knobsMoved = 3;
    r.worstEdgeDb = -999.0;
    r.loudestDb = -6.0;
    return r;
}

struct FindingPages : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;

    void SetUp() override
    {
        ZuFonts::load();
        component = std::make_unique<VhMainComponent>();
        testsupport::welcomeCard (*component).markSeen();
        for (int slot : { 0, 1 })
        {
            juce::String error;
            ASSERT_TRUE (component->tabContext().pluginSlots().slots[(size_t) slot]->loadFromPath (
                testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
                << error;
        }
        component->onSlotsChanged();
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
        component->viewState().setOverviewShown (false);
        component->liveControl().setOn (false);
        component->viewState().setCurrentTab (VhTab::software);
        component->contentChanged();
    }

    void TearDown() override { component.reset(); }

    juce::Image render (const juce::String& name)
    {
        auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                         .convertedToFormat (juce::Image::ARGB);
        kitprobes::savePng (image, name);
        return image;
    }

    /** The page's readouts as it laid them out for the last paint. */
    const std::vector<VhExplainTarget>& readouts() const
    {
        return testsupport::readoutSurface (*component, "findingsPage")->readouts();
    }

    const VhExplainTarget* target (const juce::String& title, int slot = 0) const
    {
        for (const auto& t : readouts())
            if (t.title == title && t.slot == slot)
                return &t;
        return nullptr;
    }

    /** The dot of a finding row: an 8 x 8 circle 6 px into the row's inner area. */
    static FRect dotOf (const VhExplainTarget& row)
    {
        return { row.area.getX() + 7.0f, row.area.getCentreY() - 3.0f, 6, 6 };
    }
};
} // namespace

TEST (ResultCardColumn, CardsShareTheColumnUpTo400High)
{
    // Two results in a 600 px frame: (600 - 28 - 10) / 2 = 281 each, nothing left for a glossary.
    auto column = resultCardColumn ({ 100, 50, 800, 600 }, 2);
    ASSERT_EQ (column.cards.size(), 2u);
    EXPECT_EQ (column.cards[0], FRect (118, 64, 764, 281));
    EXPECT_EQ (column.cards[1], FRect (118, 355, 764, 281));
    EXPECT_LE (column.rest.getHeight(), 0.0f);

    // One result in the 690 px frame: a 400 px card, 10 px gap, 252 px left (room for a glossary).
    column = resultCardColumn ({ 168, 142, 1260, 690 }, 1);
    EXPECT_EQ (column.cards[0], FRect (186, 156, 1224, 400));
    EXPECT_EQ (column.rest, FRect (186, 566, 1224, 252));

    // A frame too small for its cards never gives negative sizes.
    column = resultCardColumn ({ 0, 0, 20, 30 }, 3);
    for (const auto& card : column.cards)
        EXPECT_TRUE (card.getWidth() >= 0.0f && card.getHeight() >= 0.0f);
}

TEST_F (FindingPages, OneSoftwareCardWithRowsVerdictAndGlossary)
{
    auto result = cleanSoftware (0, "Keldara Test Effect");
    result.testFailure.set (5, "crashed (bad memory access) at 0-sample buffers");
    result.testFailure.set (4, "hung at a named step");
    result.instAudioDb = -42.3; // two copies disturb each other: a problem with its dB
    component->tab<VhSoftwareTab>().takeMeasured (testsupport::appended (component->tab<VhSoftwareTab>().softwareResults(), result));
    component->contentChanged();
    const auto image = render ("software-one-card");

    // The card (186, 156, 1224, 400), content from (204, 170) to 542: name row 22, gap 6, verdict
    // row 26 at 198, the detail's 18 when there is one, gap 8, then the table; its inner rows
    // start 4 px inside and share its height less 8.
    const auto* verdict = target ("VERDICT");
    ASSERT_NE (verdict, nullptr);
    EXPECT_EQ (verdict->area, FRect (204, 198, 1188, 26));
    EXPECT_FALSE (verdict->problems.isEmpty());
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 170, 22, 18 }, slotAColour, 40), 10) << "slot A's badge";

    const char* labels[] = { "AUDIO THREAD", "NEW SESSION", "TWO INSTANCES", "AUTOSAVE", "TRANSPORT", "BIG BUFFERS" };
    const auto tableTop = 224.0f + (verdict->detail.isEmpty() ? 0.0f : 18.0f) + 8.0f;
    const auto rowHeight = (542.0f - tableTop - 8.0f) / 6.0f;
    for (int i = 0; i < 6; ++i)
    {
        const auto* row = target (labels[i]);
        ASSERT_NE (row, nullptr) << labels[i];
        EXPECT_EQ (row->area.getX(), 214.0f);
        EXPECT_EQ (row->area.getWidth(), 1168.0f);
        EXPECT_NEAR (row->area.getY(), tableTop + 4 + (float) i * rowHeight, 0.01) << labels[i];
        EXPECT_NEAR (row->area.getHeight(), rowHeight, 0.01) << labels[i];
    }
    EXPECT_EQ (target ("NOTES"), nullptr) << "an effect has no NOTES row";

    const auto* crash = target ("BIG BUFFERS");
    EXPECT_EQ (crash->value, "CRASH");
    EXPECT_EQ (crash->detail, "the plugin crashed (bad memory access) at 0-sample buffers");
    EXPECT_EQ (crash->grade, 3);
    EXPECT_EQ (target ("TRANSPORT")->value, "HUNG");
    EXPECT_EQ (target ("TWO INSTANCES")->value, "-42.3 dB");
    EXPECT_EQ (target ("AUDIO THREAD")->grade, 0);

    // Dots: green for a pass, red for a problem.
    EXPECT_GT (cardpictures::pixelsNear (image, dotOf (*target ("AUDIO THREAD")), goodColour, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, dotOf (*crash), badColour, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, dotOf (*target ("TWO INSTANCES")), badColour, 20), 20);

    // The glossary in the 252 px below the card: five lines of its dim labels, from y 566 on.
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 580, 140, 20 }, juce::Colour (0xffaab7d6), 20), 20) << "its title";
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 606, 120, 220 }, dimColour, 20), 100) << "its labels";

    // A click on a row opens its explanation.
    const auto* clicked = testsupport::readoutSurface (*component, "findingsPage")->readoutAt (crash->area.getCentre());
    ASSERT_NE (clicked, nullptr);
    EXPECT_EQ (clicked->title, "BIG BUFFERS");
    testsupport::WindowPointer pointer (*component);
    pointer.click (crash->area.getCentre());
    pointer.hover ({ 5, 5 }); // off the page again
    render ("software-one-card-explained");
    EXPECT_TRUE (testsupport::explanationCard (*component).isOpen());
    EXPECT_EQ (testsupport::explanationCard (*component).openTarget().title, "BIG BUFFERS");
}

TEST_F (FindingPages, HoverBrightensARowAndTwoCardsLeaveNoGlossary)
{
    component->tab<VhSoftwareTab>().takeMeasured (testsupport::appended (component->tab<VhSoftwareTab>().softwareResults(), cleanSoftware (0, "Keldara Test Effect")));
    auto failed = cleanSoftware (1, "Second Effect");
    failed.error = "the plugin crashes while loading";
    component->tab<VhSoftwareTab>().takeMeasured (testsupport::appended (component->tab<VhSoftwareTab>().softwareResults(), failed));
    component->contentChanged();
    auto image = render ("software-two-cards");

    // H = 662: cards of (662 - 10) / 2 = 326 at y 156 and 492; B's card shows only its error.
    ASSERT_NE (target ("VERDICT", 0), nullptr);
    EXPECT_EQ (target ("VERDICT", 1), nullptr) << "a failed result has no verdict row";
    EXPECT_EQ (target ("AUDIO THREAD", 1), nullptr);
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 506, 22, 18 }, slotBColour, 40), 10) << "slot B's badge on the second card";
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 534, 400, 24 }, badColour.brighter (0.25f), 30), 20) << "Measurement failed";
    EXPECT_EQ (cardpictures::pixelsNear (image, { 204, 830, 300, 1 }, dimColour, 20), 0);

    // Hovering a row's label turns it from soft to white.
    const auto row = target ("AUTOSAVE")->area;
    const FRect label { row.getX() + 24, row.getY() + 2, 120, row.getHeight() - 4 };
    const auto whiteBefore = cardpictures::pixelsNear (image, label, juce::Colours::white, 20);
    testsupport::WindowPointer (*component).hover (row.getCentre());
    image = render ("software-two-cards-hover");
    EXPECT_GT (cardpictures::pixelsNear (image, label, juce::Colours::white, 20), whiteBefore + 20);
}

TEST_F (FindingPages, ResultsOfHiddenSlotsLeaveThePageEmpty)
{
    component->tabContext().pluginSlots().slots[1]->clear();
    component->onSlotsChanged();
    component->tab<VhSoftwareTab>().takeMeasured (testsupport::appended (component->tab<VhSoftwareTab>().softwareResults(), cleanSoftware (1, "Gone")));
    component->contentChanged();
    render ("software-hidden-slot");
    EXPECT_TRUE (readouts().empty());
}

TEST_F (FindingPages, StressCardsShowBitExactAndADifference)
{
    component->viewState().setCurrentTab (VhTab::stress);
    component->resized();
    component->tab<VhStressTab>().takeMeasured (testsupport::appended (component->tab<VhStressTab>().stressResults(), stress (0, -250.0)));
    component->tab<VhStressTab>().takeMeasured (testsupport::appended (component->tab<VhStressTab>().stressResults(), stress (1, -42.3)));
    component->contentChanged();
    const auto image = render ("stress-two-cards");

    ASSERT_NE (target ("BUFFER SIZES", 0), nullptr);
    EXPECT_EQ (target ("BUFFER SIZES", 0)->value, "bit-exact");
    EXPECT_EQ (target ("BUFFER SIZES", 0)->grade, 0);
    EXPECT_EQ (target ("BUFFER SIZES", 1)->value, "-42.3 dB");
    EXPECT_EQ (target ("BUFFER SIZES", 1)->detail, "sounds different in 64 buffers than in 512");
    EXPECT_EQ (target ("BUFFER SIZES", 1)->grade, 3);
    EXPECT_GT (cardpictures::pixelsNear (image, dotOf (*target ("BUFFER SIZES", 0)), goodColour, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, dotOf (*target ("BUFFER SIZES", 1)), badColour, 20), 20);
    EXPECT_EQ (target ("RECALL", 1)->value, "bit-exact");
    // Second card from 156 + 326 + 10 = 492; its verdict row 28 px into its content at 506.
    EXPECT_EQ (target ("VERDICT", 1)->area.getY(), 534.0f);
}

TEST_F (FindingPages, StressGlossaryUnderASingleCard)
{
    component->viewState().setCurrentTab (VhTab::stress);
    component->resized();
    component->tab<VhStressTab>().takeMeasured (testsupport::appended (component->tab<VhStressTab>().stressResults(), stress (0, -250.0)));
    component->contentChanged();
    const auto image = render ("stress-one-card");
    EXPECT_EQ (readouts().size(), 6u) << "the verdict and five rows";
    EXPECT_GT (cardpictures::pixelsNear (image, { 204, 606, 120, 190 }, dimColour, 20), 80) << "the glossary's labels";
}

// Real runs of the software tests: our test plug-in dies in BIG BUFFERS at 0-sample buffers, or
// hangs there at 8192 samples; its row says so and the others keep their findings.
struct RealRun
{
    const char* behaviour;
    int hangLimitMs;
    const char* badge;
};

struct FindingPagesRealRun : FindingPages, ::testing::WithParamInterface<RealRun>
{
};

TEST_P (FindingPagesRealRun, BigBuffersRowNamesTheFault)
{
    const auto& c = GetParam();
    const Behaviour behaviour (c.behaviour);
    auto& slot = *component->tabContext().pluginSlots().slots[0];
    slot.clear();
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestSoftware").getFullPathName(), error, -1)) << error;
    VhSoftwareAnalyzer::HarnessSettings settings;
    settings.program = juce::File (KELDARA_APP_PATH);
    settings.hangLimitMs = c.hangLimitMs;
    auto result = VhSoftwareAnalyzer::runIsolated (slot, {}, nullptr, 0.0f, 1.0f, {}, {}, settings);
    ASSERT_EQ (result.error, "");
    result.slot = 0;
    component->onSlotsChanged();
    component->tab<VhSoftwareTab>().takeMeasured (std::vector<VhSoftwareResult> { result });
    component->contentChanged();
    render (juce::String ("software-real-") + c.behaviour);

    const auto* big = target ("BIG BUFFERS");
    ASSERT_NE (big, nullptr);
    EXPECT_EQ (big->value, c.badge);
    EXPECT_TRUE (big->detail.startsWith ("the plugin ")) << big->detail;
    EXPECT_EQ (big->grade, 3);
    for (const auto* other : { "NEW SESSION", "TWO INSTANCES", "TRANSPORT" })
        EXPECT_EQ (target (other)->grade, 0) << other << ": " << target (other)->detail;
}

INSTANTIATE_TEST_SUITE_P (Faults, FindingPagesRealRun,
                          ::testing::Values (RealRun { "crash-on-empty-block", 60000, "CRASH" },
                                             RealRun { "hang-on-big-block", 8000, "HUNG" }),
                          [] (const auto& runCase) { return std::string (runCase.param.badge); });
