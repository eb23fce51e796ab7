// The real main component painted at 1440 x 900, probed at the places its layout gives, and its
// readouts' explanation cards opened and closed. The pictures land in the build folder's
// ui-shots for a person to look at.
#include <gtest/gtest.h>

#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhPoseReadout.h"
#include "mainwindow/VhTrackedText.h"
#include "support/Appended.h"
#include "support/CardPictures.h"
#include "support/AutomaticCheckup.h"
#include "support/CaptureStdout.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/TextBoxes.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "support/WindowPointer.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"

#include <atomic>

namespace
{
using FRect = juce::Rectangle<float>;

juce::Colour headerFill { 0xff171717 }, outlineGrey { 0xff3d3d3d }, teal { 0xff4cc4ad }, white { 0xffffffff },
    faint { 0xff6a7285 }, dimText { 0xffaab7d6 }, gradeGood { 0xffa9c455 }, slotA { 0xffe0ad48 };

struct MainPainting : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;

    void SetUp() override
    {
        ZuFonts::load();
        component = std::make_unique<VhMainComponent>();
        component->viewState().setOverviewShown (false);
        component->viewState().setCurrentTab (VhTab::frequency);
        testsupport::welcomeCard (*component).markSeen(); // the first-run welcome card stays away
        component->contentChanged();
    }

    void TearDown() override
    {
        component.reset();
    }

    VhMetricsStripView& metricsStrip() const
    {
        return dynamic_cast<VhMetricsStripView&> (*testsupport::readoutSurface (*component, VhMetricsStripView::componentId));
    }

    VhVerdictBoxView& verdictBox() const
    {
        return dynamic_cast<VhVerdictBoxView&> (*testsupport::readoutSurface (*component, VhVerdictBoxView::componentId));
    }

    void showPoseReadout (const juce::String& label)
    {
        openPoseReadout (*component, label, [this] (const VhExplainTarget& target) { component->showExplanation (target); });
    }

    juce::Image render (const juce::String& name)
    {
        auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                         .convertedToFormat (juce::Image::ARGB);
        kitprobes::savePng (image, name);
        return image;
    }

    void loadOurEffect()
    {
        juce::String error;
        ASSERT_TRUE (component->tabContext().pluginSlots().slots[0]->loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(),
                                                                    error, -1))
            << error;
        component->onSlotsChanged();
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
        component->viewState().setOverviewShown (false);
        component->contentChanged();
    }

    void addCurveResult()
    {
        VhCurveResult result;
        result.slot = 0;
        result.pluginName = "Keldara Test Effect";
        component->tab<VhFrequencyTab>().takeMeasured (testsupport::appended (component->tab<VhFrequencyTab>().curveResults(), result));
        component->contentChanged();
    }
};
} // namespace

TEST_F (MainPainting, EmptyWindowShowsHeaderWellDropPromptAndFaintButtons)
{
    const auto image = render ("main-empty-frequency");

    EXPECT_EQ (image.getPixelAt (100, 20), headerFill);
    EXPECT_EQ (image.getPixelAt (100, 39), outlineGrey);
    EXPECT_EQ (image.getPixelAt (700, 39), outlineGrey);

    // The chart frame is a dark well: its inside stays near the well colour away from the text.
    EXPECT_LE (cardpictures::channelDistance (image.getPixelAt (300, 300), headerFill), 12);
    EXPECT_LE (cardpictures::channelDistance (image.getPixelAt (1400, 800), headerFill), 12);

    // "DROP A PLUGIN TO START" in dim text on the 30 px row at 142 + (690 - 60) / 2 = 457, the
    // second line faint below it, and nothing of the question card above.
    EXPECT_GT (cardpictures::pixelsNear (image, { 600, 457, 400, 30 }, dimText, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, { 400, 487, 800, 30 }, faint, 20), 20);
    EXPECT_EQ (cardpictures::pixelsNear (image, { 400, 350, 800, 100 }, dimText, 20), 0);

    // MEASURE (1278, 848, 140, 32) and CHECKUP are faint: no white letters.
    EXPECT_EQ (cardpictures::pixelsNear (image, { 1278, 848, 140, 32 }, white, 30), 0);
    EXPECT_GT (cardpictures::pixelsNear (image, { 1278, 848, 140, 32 }, faint, 20), 10);
    EXPECT_EQ (cardpictures::pixelsNear (image, { 1206, 6, 92, 28 }, white, 30), 0);
}

TEST_F (MainPainting, LoadedTabsAskTheirQuestionAndMeasureLights)
{
    loadOurEffect();
    ASSERT_TRUE (testsupport::waitUntil ("live analysis to start",
                                         [&] { return component->liveControl().isOn() && component->tabContext().liveAnalysisEngine().isActive(); }));
    auto image = render ("main-live-starting");
    // LIVE on and running, no result yet: the teal starting line on the 30 px row at 457, and
    // the badge at (chart right - 90, verdict row centre - 12, 80, 24) with its white dot.
    EXPECT_GT (cardpictures::pixelsNear (image, { 600, 457, 400, 30 }, teal, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, { 1338 + 10, 168 - 3.5f, 7, 7 }, white, 20), 20);

    component->liveControl().setOn (false);
    component->contentChanged();
    image = render ("main-question-frequency");
    EXPECT_EQ (cardpictures::pixelsNear (image, { 1338, 156, 80, 24 }, white, 20), 0);
    // The question card: the tab's icon at the frame's centre - 14 and y0 = 142 + (690 - 118) / 2.
    const auto y0 = 142.0f + (690.0f - 118.0f) / 2.0f;
    EXPECT_GT (cardpictures::pixelsNear (image, { 798 - 14, y0, 28, 28 }, faint, 24), 5);
    EXPECT_GT (cardpictures::pixelsNear (image, { 518, y0 + 40, 560, 36 }, dimText, 20), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, { 1278, 848, 140, 32 }, white, 30), 10);

    // WAVEFORM measures only live: MEASURE is faint there.
    component->viewState().setCurrentTab (VhTab::waveform);
    component->contentChanged();
    image = render ("main-question-waveform");
    EXPECT_EQ (cardpictures::pixelsNear (image, { 1278, 848, 140, 32 }, white, 30), 0);
}

TEST_F (MainPainting, WithResultsTheChartShowsAndVerdictCellsRegisterTheirTargets)
{
    loadOurEffect();
    addCurveResult();
    component->liveControl().setOn (false);
    component->contentChanged();
    auto shown = render ("main-with-results");
    EXPECT_TRUE (component->chart().isVisible());

    // The tab's own verdict fills the verdict row, its grade dot at x 178 + 10 + 22 + 10; the
    // metrics strip's cells and then the verdict cell are the readouts a click can open.
    EXPECT_GT (cardpictures::pixelsNear (shown, { 220, 164, 8, 8 }, gradeGood, 16), 20);
    ASSERT_FALSE (metricsStrip().readouts().empty());
    ASSERT_FALSE (verdictBox().readouts().empty());
    EXPECT_EQ (verdictBox().readouts().back().title, "VERDICT");
    EXPECT_EQ (verdictBox().readouts().back().area, FRect (178, 150, 1240, 36));
    EXPECT_GE (metricsStrip().readouts().front().area.getY(), 190.0f);
    EXPECT_NE (verdictBox().readoutAt ({ 180, 152 }), nullptr);

    {
        CaptureStdout out;
        showPoseReadout ("measured");
        EXPECT_EQ (out.text(), "");
    }
    ASSERT_TRUE (testsupport::explanationCard (*component).isOpen());
    EXPECT_EQ (testsupport::explanationCard (*component).openTarget().title, "MEASURED");
    render ("explanation-measured");
    component->closeExplanation();

    // One verdict fills the row (178, 150, 1240, 36); two share it 8 px apart.
    VhSlotVerdict a { 0, gradedVerdict (1, "Flat", "within 0.1 dB") };
    VhSlotVerdict b { 1, gradedVerdict (3, "Bright", "too bright (8 kHz; air band); slightly loud") };
    auto image = kitprobes::blankImage (1440, 900, juce::Colours::black);
    auto& box = verdictBox();
    box.setContent ({ false, { a }, false, false });
    testsupport::paintChildAlone (image, box);
    kitprobes::savePng (image, "verdict-box-one");
    ASSERT_EQ (box.readouts().size(), 1u);
    EXPECT_EQ (box.readouts()[0].area, FRect (178, 150, 1240, 36));
    EXPECT_EQ (box.readouts()[0].value, "Flat  -  within 0.1 dB");
    // Badge from x 188 (22 wide, slot A's colour), then 10 px, the grade dot 8 x 8 at x 220.
    EXPECT_GT (cardpictures::pixelsNear (image, { 220, 164, 8, 8 }, gradeGood, 16), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, { 188, 159, 22, 18 }, slotA, 60), 10);

    box.setContent ({ false, { a, b }, false, false });
    testsupport::paintChildAlone (image, box);
    ASSERT_EQ (box.readouts().size(), 2u);
    EXPECT_EQ (box.readouts()[1].area, FRect (178 + 616 + 8, 150, 616, 36));
    EXPECT_EQ (box.readouts()[1].slot, 1);

    // With LIVE running, 92 px at the right stay free for the badge.
    component->liveControl().setOn (true);
    if (component->tabContext().liveAnalysisEngine().isActive())
    {
        box.setContent ({ false, { a, b }, true, true });
        testsupport::paintChildAlone (image, box);
        ASSERT_EQ (box.readouts().size(), 2u);
        EXPECT_EQ (box.readouts()[1].area, FRect (178 + 570 + 8, 150, 570, 36));
    }
}

TEST_F (MainPainting, MidRunTheProgressCardStandsCentredInTheChartFrame)
{
    loadOurEffect();
    std::atomic<bool> release { false };
    auto& engine = component->tabContext().measurementEngine();
    ASSERT_TRUE (engine.start (
        [&]
        {
            engine.planStages (0, 1.0);
            engine.beginStage (1.0, "SWEEPING", "slot A - 48 kHz");
            *engine.stageProgressOutput() = 0.5f;
            while (! release && ! engine.threadShouldExit())
                juce::Thread::sleep (2);
        },
        [] {}));
    ASSERT_TRUE (testsupport::waitUntil ("the job to report its stage",
                                         [&] { return engine.getStatus().stageText == "SWEEPING"; }));

    // What the main timer's smoothing would show half way through.
    component->runs().progressSmoothing().jobSeen = engine.runCount();
    component->runs().progressSmoothing().smoothed = 0.5f;
    component->contentChanged(); // the card is handed what it shows

    const auto card = testsupport::progressCard (*component).cardBounds();
    EXPECT_EQ (card, FRect (518, 441, 560, 92));
    const auto image = render ("main-progress-card");

    // The bar: a well at (x0, y0 + 26, 532, 10) with x0 = 532, y0 = 453, half filled in teal.
    EXPECT_GT (cardpictures::pixelsNear (image, { 540, 481, 250, 5 }, teal, 10), 500);
    EXPECT_EQ (cardpictures::pixelsNear (image, { 830, 481, 220, 5 }, teal, 10), 0);
    // The stage text in teal on the first line; MEASURE turned into a teal "RUNNING" pill.
    EXPECT_GT (cardpictures::pixelsNear (image, { 532, 453, 130, 20 }, teal, 30), 20);
    EXPECT_GT (cardpictures::pixelsNear (image, { 1278, 848, 140, 32 }, teal, 30), 50);
    // Outside the card the frame is still the well.
    EXPECT_LE (cardpictures::channelDistance (image.getPixelAt (518 - 20, 441 + 46), headerFill), 12);

    release = true;
    ASSERT_TRUE (testsupport::waitUntil ("the job to end", [&] { return ! engine.isThreadRunning(); }));
}

TEST_F (MainPainting, AReadoutOpensItsExplanationAndClosesAgain)
{
    loadOurEffect();
    addCurveResult();
    render ("explanation-before"); // the chart page with its metrics strip shows
    VhMetricGroup thdGroup;
    thdGroup.metrics.emplace_back ("THD dB", "-32.0 dB", 0, "");
    metricsStrip().setGroups ({ thdGroup });
    ASSERT_EQ (metricsStrip().readouts().size(), 1u);
    const auto anchor = metricsStrip().readouts()[0].area;

    // The left and top edges lie inside, the right edge outside.
    EXPECT_EQ (metricsStrip().readoutAt (anchor.getTopLeft()), &metricsStrip().readouts()[0]);
    EXPECT_EQ (metricsStrip().readoutAt (anchor.getTopRight()), nullptr);

    {
        CaptureStdout out;
        showPoseReadout ("thd DB");
        EXPECT_EQ (out.text(), "");
    }
    EXPECT_TRUE (testsupport::explanationCard (*component).isOpen());
    EXPECT_EQ (testsupport::explanationCard (*component).ringLabel(), "THD dB");

    // Painting again changes nothing: the card stays and hangs below its anchor.
    auto image = render ("explanation-thd");
    EXPECT_EQ (cardpictures::pixelsNear (image, { anchor.getX() + 10, anchor.getBottom() + 10 + 12, 420, 30 }, headerFill, 6), 0);
    EXPECT_GT (cardpictures::pixelsNear (image, { anchor.getX() + 16, anchor.getY() + 60, 300, 30 }, juce::Colour (0xffedcc8b), 30),
               20); // the value in gold

    component->closeExplanation();
    EXPECT_FALSE (testsupport::explanationCard (*component).isOpen());
    EXPECT_TRUE (testsupport::explanationCard (*component).ringLabel().isEmpty());

    // A verdict anchored near the bottom opens its card above the anchor.
    VhExplainTarget verdict;
    verdict.area = { 178, 780, 600, 36 };
    verdict.title = "VERDICT";
    verdict.value = "Bright  -  too bright (8 kHz; air band); slightly loud";
    verdict.grade = 3;
    verdict.slot = 0;
    component->showExplanation (verdict);
    image = render ("explanation-verdict");
    EXPECT_GT (cardpictures::pixelsNear (image, { 194, 700, 500, 60 }, dimText, 20), 20);
    component->closeExplanation();

    CaptureStdout out;
    metricsStrip().setGroups ({ thdGroup, thdGroup });
    verdictBox().setContent ({});
    showPoseReadout ("KNEE");
    EXPECT_EQ (out.text(), "  (pose: no readout labelled 'KNEE' on this tab; available: THD dB)\n");
    EXPECT_FALSE (testsupport::explanationCard (*component).isOpen());
}

TEST_F (MainPainting, AContentChangeLaysTheChipsOutAgainWhenTheirRowCountChanged)
{
    // A layout of two chip rows that the chips no longer need (as after a tab switch).
    auto& chips = testsupport::childWithId<VhChipStrip> (*component, "chips");
    chips.setPanel ({ 12, 796, 1416, 92 }, 2);
    component->contentChanged();
    render ("main-after-row-change");
    // The chips handed over fill one row: the band is back to 48 and stays.
    EXPECT_EQ (chips.getRows(), 1);
    EXPECT_EQ (chips.getPanel(), FRect (12, 840, 1416, 48));
    render ("main-after-row-change-again");
    EXPECT_EQ (chips.getPanel(), FRect (12, 840, 1416, 48));
}

TEST (FittedLabel, NarrowsTheSpacingThenTheWeight)
{
    const auto wide = trackedTextWidth ("MEASURE", 13, 1.6f);
    const auto tight = trackedTextWidth ("MEASURE", 13, 0.0f);
    EXPECT_NEAR (wide - tight, 1.6f * 6, 0.01f);
    EXPECT_EQ (trackedTextWidth ("", 13, 1.6f), 0.0f);
    // Below 12 the font stays 12 high.
    EXPECT_EQ (trackedTextWidth ("AB", 8, 0), trackedTextWidth ("AB", 12, 0));

    const auto inkWidth = [] (const juce::String& text, float width, float spacing)
    {
        auto image = kitprobes::blankImage (200, 30);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawFittedLabel (g, text, { 0, 0, width, 30 }, juce::Justification::centredLeft, 13, spacing);
        return kitprobes::inkBounds (image).getWidth();
    };
    // Fits at the requested spacing: drawn at it.
    EXPECT_GT (inkWidth ("MEASURE", 200, 4), (int) tight + 20);
    // Too wide at that spacing: squeezed into the width.
    EXPECT_LE (inkWidth ("MEASURE", tight + 4, 4), (int) std::ceil (tight + 4) + 1);
    // One character that is too wide is drawn as it is.
    EXPECT_GT (inkWidth ("W", 3, 0), 3);
}

TEST_F (MainPainting, ExportShowsOneWordWhateverWasCopied)
{
    loadOurEffect();
    const auto soon = juce::Time::getMillisecondCounter() + 60000;
    const auto box = testsupport::buttonBox (*component, "export");
    ASSERT_FALSE (box.isEmpty());
    const struct
    {
        juce::uint32 report, chart;
        const char* what;
    } cases[] { { 0, 0, "nothing copied" }, { soon, 0, "the report copied" }, { 0, soon, "the chart copied" }, { soon, soon, "both copied" } };
    for (const auto& c : cases)
    {
        component->exports().setCopiedDeadlines (c.report, c.chart);
        const auto runs = testsupport::textRunsOf ({ component->getWidth(), component->getHeight() },
                                                   [this] (juce::Graphics& g) { component->paintEntireComponent (g, true); });
        std::vector<testsupport::TextRun> onTheButton;
        for (const auto& run : runs)
            if (box.contains (run.box.getCentre()))
                onTheButton.push_back (run);
        EXPECT_FALSE (onTheButton.empty()) << c.what;
        const auto overlaps = testsupport::overlappingText (onTheButton);
        EXPECT_TRUE (overlaps.empty()) << c.what << "\n" << testsupport::describe (overlaps);
    }
}
