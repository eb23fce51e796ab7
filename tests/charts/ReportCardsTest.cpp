// The report cards as a viewer sees them: sizes from the written PNG's header and pixel probes at
// places computed from the layout (scale 1: content 24 in from the sides and 20 from top and
// bottom, a 44 header, a 24 footer).
#include "charts/cards/VhCheckupCard.h"
#include "charts/cards/VhMeasurementCard.h"
#include "charts/cards/VhScoreboardCard.h"
#include "charts/exports/VhCardExports.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNullResult.h"
#include "support/CardPictures.h"
#include "support/ExportHostStandIn.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <gtest/gtest.h>

namespace
{
using cardpictures::countNear;
using Shape = VhReportCard::Shape;

// Shared by the cards that are rendered directly. The exports further down build their own header
// from the host.
const VhReportCard::Header cardHeader { "Distortion", "Alpha EQ   vs   Beta Comp", "48 kHz - sine 1 kHz", "2026-01-01" };

// A folder for one test under a unique temporary path, removed with its contents when the test
// ends, also after a failed ASSERT.
struct ReportCardsFolder
{
    ReportCardsFolder() { file.getFile().createDirectory(); }
    // Runs before the TemporaryFile member is destroyed. That member deletes only a single file or
    // an empty folder, so the contents have to go first.
    ~ReportCardsFolder() { file.getFile().deleteRecursively(); }
    // Only forms a path; nothing is created.
    juce::File child (const juce::String& name) const { return file.getFile().getChildFile (name); }
    juce::TemporaryFile file;
};

class ReportCards : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the fonts are loaded before a card is drawn
    // or a font height is read.
    static void SetUpTestSuite() { ZuFonts::load(); }
};

VhSlotVerdict slotVerdict (int slot, int grade, const juce::String& headline)
{
    return { slot, gradedVerdict (grade, headline) };
}

// Builds metrics M0, M1 and so on with the values "0.0 dB", "1.0 dB", so the count decides how
// many cells a slot fills.
VhMetricGroup cardGroup (int slot, int count)
{
    VhMetricGroup g { .slot = slot, .name = "P", .metrics = {}, .error = {} };
    for (int i = 0; i < count; ++i)
        g.metrics.emplace_back ("M" + juce::String (i), juce::String (i) + ".0 dB", 0, juce::String());
    return g;
}
} // namespace

TEST_F (ReportCards, CanvasSizesFromTheWrittenFiles)
{
    ReportCardsFolder folder;
    const VhMeasurementCardContent card { {}, {}, {}, cardHeader };
    // Shape is kept as an int so that 7, which is no shape, can be tested: it must fall back to
    // the wide canvas.
    const struct
    {
        int shape;
        juce::Point<int> size;
    } cases[] { { 0, { 1920, 1080 } }, { 1, { 1080, 1080 } }, { 2, { 1080, 1920 } }, { 7, { 1920, 1080 } } };
    for (const auto& c : cases)
    {
        const auto file = folder.child ("shape" + juce::String (c.shape) + ".png");
        EXPECT_TRUE (writeMeasurementCardPng (card, static_cast<Shape> (c.shape), file, 2.0f));
        EXPECT_EQ (cardpictures::pngSize (file), c.size) << c.shape;
        // Computes the size at scale 4 without drawing: twice the scale 2 size in both directions.
        EXPECT_EQ (VhReportCard::canvasSize (static_cast<Shape> (c.shape), 4.0f), c.size * 2) << c.shape;
    }
    // Scale 1 is 960 x 540, so 1.5 gives 1440 x 810.
    EXPECT_EQ (VhReportCard::canvasSize (Shape::wide, 1.5f), juce::Point<int> (1440, 810));

    // Heights have a floor of 12 pixels, applied after scaling: 8 at scale 1 is raised to 12,
    // while 8 at scale 2 is already 16. A floor applied before scaling would give 24 there.
    EXPECT_FLOAT_EQ (VhReportCard::cardFont (8.0f, 700, 1.0f).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (VhReportCard::cardFont (16.0f, 600, 1.0f).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (VhReportCard::cardFont (8.0f, 700, 2.0f).getHeight(), 16.0f);
}

TEST_F (ReportCards, WriterReplacesAnEarlierFileAndReportsFailure)
{
    ReportCardsFolder folder;
    const auto file = folder.child ("new/card.png");
    // Also creates the folder "new", which serves below as a target that is itself a folder.
    file.create();
    // Far larger than the card, so the size check below fails if old content is left behind the
    // picture or the picture is appended to it.
    file.replaceWithText (juce::String::repeatedString ("x", 4'000'000));
    const VhMeasurementCardContent card { {}, {}, {}, cardHeader };
    EXPECT_TRUE (writeMeasurementCardPng (card, Shape::wide, file, 1.0f));
    EXPECT_EQ (cardpictures::pngSize (file), juce::Point<int> (960, 540));
    EXPECT_LT (file.getSize(), 4'000'000);

    const auto blocker = folder.child ("plain");
    blocker.replaceWithText ("x");
    // The parent in this path is a plain file, so the folder for the card cannot exist and the
    // system's reason must come through.
    const auto throughAFile = writeMeasurementCardPng (card, Shape::wide, blocker.getChildFile ("c.png"), 1.0f);
    EXPECT_FALSE (throughAFile);
    EXPECT_EQ (throughAFile.cause(), "not a directory");
    const auto intoAFolder = writeMeasurementCardPng (card, Shape::wide, folder.child ("new"), 1.0f);
    EXPECT_FALSE (intoAFolder);
    EXPECT_EQ (intoAFolder.cause(), "it is a folder") << "a folder is no card";
}

TEST_F (ReportCards, FrameBackdropLogoAndFooter)
{
    VhMeasurementCardContent card { {}, {}, {}, cardHeader };
    // 264 characters, far wider than the header, so the text has to be shortened or fitted without
    // running into the logo.
    card.header.names = juce::String::repeatedString ("Very Long Plugin Name ", 12);
    const auto image = renderMeasurementCard (card, Shape::wide, 1.0f);
    cardpictures::keepForLooking (image, "frame-long-name");

    // The corner pixels must be opaque and dark, which shows that the backdrop covers the whole
    // canvas up to its edges.
    for (const auto corner : { juce::Point<int> (0, 0), { 959, 0 }, { 0, 539 }, { 959, 539 } })
    {
        const auto p = image.getPixelAt (corner.x, corner.y);
        EXPECT_EQ (p.getAlpha(), 255);
        EXPECT_LT (p.getBrightness(), 0.25f);
    }
    // Anti-aliased edges blend with the background, so these probes accept a colour tolerance and
    // ask for a minimum number of pixels, not an exact one.
    EXPECT_GT (countNear (image, { 24, 20, 220, 23 }, juce::Colours::white, 10), 200) << "the white logo";
    EXPECT_GT (countNear (image, { 24, 496, 300, 24 }, ZuColours::dim, 40), 20) << "subtitle and date";
    EXPECT_GT (countNear (image, { 600, 496, 336, 24 }, ZuColours::textMuted, 40), 50) << "the maker line";
    // The long names stay right of the logo column.
    EXPECT_EQ (countNear (image, { 200, 20, 44, 44 }, juce::Colours::white, 30), 0);
}

TEST_F (ReportCards, MeasurementCardColumnsAndAccentValues)
{
    // Five numbers for A and three for B. The longer line sets the column width for both, so B's
    // numbers stand below A's and leave two cells free.
    VhMeasurementCardContent card { {}, { cardGroup (0, 5), cardGroup (1, 3) }, {}, cardHeader };
    // A graded value takes its grade's colour in place of the accent colour.
    card.metricGroups[1].metrics[0].grade = 4;
    const auto image = renderMeasurementCard (card, Shape::wide, 1.0f);
    cardpictures::keepForLooking (image, "measurement-columns");

    // Numbers block: 2 x 22 + 8 above the footer (496), lines from 4 below its top, 8 in, tag 22.
    const auto top = 496 - 52 + 4;
    // 912 is the content width, 960 less 24 on each side. Taking off 8 on both sides and the 22
    // wide tag leaves 874, so a column is 174 wide in whole pixels.
    const auto cellWidth = (912 - 16 - 22) / 5;
    // Cells start at x = 54 + i * 174. They are 2 narrower than a column, so a probe does not
    // reach into the next number.
    const auto cell = [&] (int line, int i) { return juce::Rectangle<int> (24 + 8 + 22 + i * cellWidth, top + line * 22, cellWidth - 2, 22); };
    for (int i = 0; i < 5; ++i)
        EXPECT_GT (countNear (image, cell (0, i), ZuColours::highlight, 30), 5) << "A's value " << i << " in the accent colour";
    EXPECT_GT (countNear (image, cell (1, 0), ZuHouseTheme::gradeColour (4), 30), 5) << "B's graded value";
    for (int i = 1; i < 3; ++i)
        EXPECT_GT (countNear (image, cell (1, i), ZuColours::highlight, 30), 5) << "B's value " << i;
    // The tolerance is wider than in the probes above, which makes this check stricter: even faint
    // accent pixels would count.
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ (countNear (image, cell (1, i), ZuColours::highlight, 60), 0) << "B has no fourth or fifth number";
}

TEST_F (ReportCards, CheckupRowsDotsAndLanes)
{
    VhCheckupGrades a { 0, "Alpha", {} }, b { 1, "Beta", {} };
    a.summary.overall = gradedVerdict (1, "Clean and honest");
    b.summary.overall = gradedVerdict (4, "Crashed in a session test");
    // The lanes get grade 2, different from both overall grades, so a lane dot cannot be mistaken
    // for an overall one.
    for (auto* lane : { &a.summary.sound, &a.summary.tone, &a.summary.honesty, &b.summary.sound, &b.summary.tone, &b.summary.honesty })
        *lane = gradedVerdict (2, "fine");
    const auto image = renderCheckupCard ({ a, b }, cardHeader, 1.0f);
    cardpictures::keepForLooking (image, "checkup-two-rows");

    // Body 74 .. 496, two rows of 211; the contents 6 + 12 below a row's top and 20 in.
    for (int row = 0; row < 2; ++row)
    {
        // Row 0 has its contents at y = 92 and row 1 at 303, the same values the name line probes
        // use below.
        const auto contentsTop = 74 + row * 211 + 18;
        // The dot lies 28 below the contents' top, at (49, 120) in the first row and (49, 331) in
        // the second.
        const juce::Point<int> dot (44 + 5, contentsTop + 16 + 4 + 3 + 5);
        const auto colour = ZuHouseTheme::gradeColour (row == 0 ? 1 : 4);
        EXPECT_TRUE (cardpictures::near (image.getPixelAt (dot.x, dot.y), colour, 8)) << row;
        // 872 is the row width without its 20 wide insets. 44 % of it is 383 in whole pixels, so
        // the lane dots are probed at x = 430.
        const auto laneX = 44 + static_cast<int> (872 * 0.44f) + 3;
        for (int lane = 0; lane < 3; ++lane)
        {
            // The contents are 211 - 36 = 175 high and shared by three lanes, probed at their
            // middles: y = 121, 179 and 237 in the first row.
            const auto y = static_cast<int> (contentsTop + (lane + 0.5f) * 175.0f / 3.0f);
            EXPECT_TRUE (cardpictures::near (image.getPixelAt (laneX, y), ZuHouseTheme::gradeColour (2), 8)) << row << " " << lane;
        }
    }
    EXPECT_GT (countNear (image, { 44, 92, 200, 16 }, slotColour (0), 20), 10) << "A's name line on top";
    EXPECT_GT (countNear (image, { 44, 303, 200, 16 }, slotColour (1), 20), 10) << "B's name line below";

    // The same card with a single slot: the row now fills the whole body, yet its dot stays at y =
    // 120 and is not centred in the taller row.
    const auto one = renderCheckupCard ({ a }, cardHeader, 1.0f);
    // One row: the overall dot sits where the single row's contents begin, and the panel reaches the footer.
    EXPECT_TRUE (cardpictures::near (one.getPixelAt (49, 74 + 18 + 28), ZuHouseTheme::gradeColour (1), 8));
}

TEST_F (ReportCards, CheckupLaneRule)
{
    // Grade 0 means there is no verdict. It hides the robust and software lanes, while sound, tone
    // and honesty stay even though they have no grade here either. Robust comes before software
    // when both are shown.
    const struct
    {
        int robust, software;
        juce::StringArray lanes;
    } cases[] { { 0, 0, { "SOUND", "TONE", "HONESTY" } },
                { 0, 1, { "SOUND", "TONE", "HONESTY", "SOFTWARE" } },
                { 2, 0, { "SOUND", "TONE", "HONESTY", "ROBUST" } },
                { 3, 1, { "SOUND", "TONE", "HONESTY", "ROBUST", "SOFTWARE" } } };
    for (const auto& c : cases)
    {
        VhVerdictSummary summary;
        summary.robust.grade = c.robust;
        summary.software.grade = c.software;
        juce::StringArray labels;
        for (const auto& lane : checkupLanes (summary))
            labels.add (lane.first);
        EXPECT_EQ (labels, c.lanes) << c.robust << " " << c.software;
    }
}

TEST_F (ReportCards, ScoreboardErrorsAndTheDifference)
{
    VhScoreboardSide a { 0, "Alpha", {}, { { "THD", "-80.0 dB", 0, {} } }, {} };
    // Has both an error and a number, to show that the error replaces the numbers instead of
    // standing beside them.
    VhScoreboardSide b { 1, "Beta", "plug-in crashed", { { "THD", "-70.0 dB", 0, {} } }, {} };
    // Slot -1 marks the row as belonging to neither plug-in, so its tag is white instead of a slot
    // colour.
    VhScoreboardSide diff { -1, "A - B", {}, { { "NULL", "-60.0 dB", 0, {} } }, {} };
    const auto image = renderScoreboardCard ({ a, b, diff }, cardHeader, 1.0f);
    cardpictures::keepForLooking (image, "scoreboard");

    // Body 74 .. 496 in three rows of 140.67; numbers right of the identity column (36 %).
    const auto rowTop = [] (int row) { return static_cast<int> (74 + row * 422.0f / 3.0f) + 18; };
    const auto numbersX = 44 + static_cast<int> (872 * 0.36f);
    // Both areas start at x = 357, right of the names, so white text in the identity column cannot
    // count as a number.
    const juce::Rectangle<int> numbersA (numbersX, rowTop (0), 560, 100), numbersB (numbersX, rowTop (1), 560, 100);
    EXPECT_GT (countNear (image, numbersA, juce::Colours::white, 20), 50) << "A's numbers in white";
    EXPECT_GT (countNear (image, numbersB, ZuColours::danger, 30), 20) << "B's error in red";
    EXPECT_EQ (countNear (image, numbersB, juce::Colours::white, 20), 0) << "no numbers beside an error";
    EXPECT_GT (countNear (image, { 44, rowTop (2), 60, 14 }, juce::Colours::white, 20), 10) << "the A - B tag in white";
}

TEST_F (ReportCards, ShootoutMetricsFromHandFilledResults)
{
    VhHarmonicsResult h;
    h.thdDb = -62.44;
    // Rounds to zero at one decimal and must print as "0 dB", without a minus sign or a decimal.
    h.worstSpurDb = -0.04;
    // This and the next field get no entry of their own; the expected list holds only THD, ALIAS
    // and CPU.
    h.floorDb = -140.0;
    h.spurAboveLocalFloorDb = 100.0;
    h.cpuNsPerSample = 12.6;
    const auto side = shootoutSide (0, "Alpha", &h, nullptr);
    juce::StringArray shown;
    for (const auto& m : side.metrics)
        shown.add (m.label + " " + m.value);
    EXPECT_EQ (shown, juce::StringArray ({ "THD -62.4 dB", "ALIAS 0 dB", "CPU 13 ns" }));

    // The measured values are still in h, but an error must leave the side without numbers. A
    // missing result does the same.
    h.error = "plug-in crashed";
    EXPECT_TRUE (shootoutSide (0, "Alpha", &h, nullptr).metrics.empty());
    EXPECT_TRUE (shootoutSide (1, "Beta", nullptr, nullptr).metrics.empty());

    VhNullResult null;
    null.fullBandNullDb = -48.26;
    // Rounds to zero at two decimals, where the text keeps both decimals but again no minus sign.
    null.gainMatchDb = -0.004;
    const auto difference = shootoutDifference (null);
    EXPECT_EQ (difference.slot, -1);
    EXPECT_EQ (difference.name, "A - B");
    ASSERT_EQ (difference.metrics.size(), 2u);
    EXPECT_EQ (difference.metrics[0].value, "-48.3 dB");
    EXPECT_EQ (difference.metrics[1].value, "0.00 dB");
}

TEST_F (ReportCards, WindowExportsWriteShowOrToast)
{
    ReportCardsFolder folder;
    testsupport::ExportHostStandIn host;
    // This folder does not exist yet, so the first export has to create it.
    host.folder = folder.child ("KELDARA Exports");
    host.slotNames = { "Alpha EQ" };
    host.metrics = { cardGroup (0, 2) };
    host.verdicts = { slotVerdict (0, 1, "Clean") };

    exportMeasurementCard (host, host.model, VhCardShape::square, 2.0f);
    exportScoreboard (host, 2.0f);
    exportCheckup (host, { { 0, "Alpha EQ", {} } }, 48000.0, 2.0f);
    // Takes no scale, yet must give the same 1920 x 1080 as the exports called with 2.
    exportShootout (host, { shootoutSide (0, "Alpha EQ", nullptr, nullptr) }, 48000.0);
    // ASSERT because the loop below indexes four entries. Each successful export shows its file
    // once and sends no message.
    ASSERT_EQ (host.shownFiles.size(), 4);
    EXPECT_TRUE (host.messages.empty());
    const char* suffixes[] { "_1x1.png", "_scoreboard.png", "_checkup.png", "_shootout.png" };
    const juce::Point<int> sizes[] { { 1080, 1080 }, { 1920, 1080 }, { 1920, 1080 }, { 1920, 1080 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (host.shownFiles[i].getFileName().startsWith ("Alpha-EQ_distortion_")) << host.shownFiles[i].getFileName();
        EXPECT_TRUE (host.shownFiles[i].getFileName().endsWith (suffixes[i])) << host.shownFiles[i].getFileName();
        EXPECT_EQ (cardpictures::pngSize (host.shownFiles[i]), sizes[i]);
    }

    // A plain file now stands where the folder should be, so the card cannot be written beneath
    // it.
    host.folder = folder.child ("plain");
    host.folder.replaceWithText ("x");
    exportMeasurementCard (host, host.model, VhCardShape::wide, 2.0f);
    ASSERT_EQ (host.messages.size(), 1u);
    EXPECT_EQ (host.messages[0].title, "Export failed");
    // Only the beginning is compared, because the name goes on with the current time.
    EXPECT_TRUE (host.messages[0].body.startsWith ("Could not write " + host.folder.getFullPathName() + "/Alpha-EQ_distortion_"));
    EXPECT_TRUE (host.messages[0].isError);
}

TEST_F (ReportCards, VideoJobNamesAndReports)
{
    testsupport::ExportHostStandIn host;
    // Building a job only fills in a path and settings, so the folder need not exist.
    host.folder = juce::File ("/nowhere/KELDARA Exports");
    host.slotNames = { "Alpha" };
    const auto portrait = makeVideoJob (host, host.model, VhCardShape::portrait);
    EXPECT_TRUE (portrait.file.getFileName().endsWith ("_9x16.mp4")) << portrait.file.getFileName();
    EXPECT_EQ (portrait.settings.width, 1080);
    EXPECT_EQ (portrait.settings.height, 1920);
    const auto wide = makeVideoJob (host, host.model, VhCardShape::wide);
    // The text after the last underscore is the time stamp, which must follow the tab word
    // directly. A shape suffix like the portrait one would become that last part, with the stamp
    // in between, and the comparison would fail.
    EXPECT_TRUE (wide.file.getFileName().endsWith ("_distortion_" + wide.file.getFileNameWithoutExtension().fromLastOccurrenceOf ("_", false, false) + ".mp4"));
    EXPECT_EQ (wide.settings.width, 1920);
    EXPECT_EQ (wide.content.header.title, "DISTORTION");

    // An empty text means success and shows the file. The call after it passes an error, which
    // must reach the message unchanged and show nothing.
    reportVideoOutcome (host, wide, {});
    reportVideoOutcome (host, wide, "writer finished with error (error -5: I/O error)");
    ASSERT_EQ (host.shownFiles.size(), 1);
    ASSERT_EQ (host.messages.size(), 1u);
    EXPECT_EQ (host.messages[0].title, "Video export failed");
    EXPECT_EQ (host.messages[0].body, "writer finished with error (error -5: I/O error)");
}
