// Text on the report cards never lies over other text and no number is cut, at every shape and at
// the scales the exports use, read from where the cards put their letters.
#include "charts/cards/VhCheckupCard.h"
#include "charts/cards/VhMeasurementCard.h"
#include "support/CardPictures.h"
#include "support/TextBoxes.h"
#include "uikit/ZuFonts.h"

#include <gtest/gtest.h>

namespace
{
using Shape = VhReportCard::Shape;

class CardTextLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ZuFonts::load(); }
};

const VhReportCard::Header longHeader { "Your audio", "KeldaraTestEffect   vs   ZamCompX2",
                                        "48000 Hz - offline render of pink.wav (8.0 s) - transport 120 BPM 4/4 - true stereo - tone change",
                                        "2026-12-17" };

VhMeasurementCardContent yourAudioCard()
{
    VhMeasurementCardContent card;
    card.header = longHeader;
    card.verdicts = { { 0, gradedVerdict (1, "Transparent on this audio - the render is inaudibly close to the dry",
                                          "difference below the measurement floor (< -140 dB)") },
                      { 1, gradedVerdict (3, "Audibly changes this audio", "louder by 3.0 LU") } };
    VhMetricGroup a { .slot = 0, .name = "KeldaraTestEffect", .metrics = {}, .error = {} };
    a.metrics = { { "LUFS", "-25.1 -> -25.1", 0, {} }, { "LOUDER", "0.0 LU", 0, {} }, { "RANGE", "0.1 -> 0.1 LU", 0, {} },
                  { "PLR", "10.1 -> 10.1 dB", 0, {} }, { "PEAK", "-15.0 dBTP", 0, {} },
                  { "CHANGE", "below the measurement floor (< -140 dB)", 0, {} }, { "TILT", "+0.0 dB", 0, {} } };
    VhMetricGroup b { .slot = 1, .name = "ZamCompX2", .metrics = {}, .error = {} };
    b.metrics = { { "LUFS", "-25.1 -> -22.1", 0, {} }, { "LOUDER", "3.0 LU", 3, "audible" }, { "RANGE", "0.1 -> 0.1 LU", 0, {} } };
    card.metricGroups = { a, b };
    return card;
}

/** The characters a group's line draws when every metric shows whole: the tag and every letter
    of the labels, values and upper-cased details. */
int inkedCharacters (const VhMetricGroup& group)
{
    juce::String text = group.slot == 0 ? "A" : "B";
    for (const auto& m : group.metrics)
        text << m.label << m.value << m.detail.toUpperCase();
    return text.removeCharacters (" ").length();
}

int glyphsInside (const std::vector<testsupport::TextRun>& runs, juce::Rectangle<float> area)
{
    int count = 0;
    for (const auto& run : runs)
        for (const auto& glyph : run.glyphs)
            count += area.contains (glyph.getCentre()) ? 1 : 0;
    return count;
}
} // namespace

TEST_F (CardTextLayout, MeasurementCardTextsNeverOverlapAtAnyShapeOrScale)
{
    const auto card = yourAudioCard();
    cardpictures::keepForLooking (renderMeasurementCard (card, Shape::square, 1.0f), "measurement-long-texts-square");
    const struct
    {
        Shape shape;
        float scale;
    } cases[] { { Shape::wide, 1.0f }, { Shape::wide, 2.0f }, { Shape::square, 1.0f }, { Shape::square, 2.0f },
                { Shape::portrait, 1.0f }, { Shape::portrait, 2.0f } };
    for (const auto& c : cases)
    {
        const auto runs = testsupport::textRunsOf (VhReportCard::canvasSize (c.shape, c.scale),
                                                   [&] (juce::Graphics& g) { drawMeasurementCard (g, card, c.shape, c.scale); });
        ASSERT_FALSE (runs.empty());
        const auto overlaps = testsupport::overlappingText (runs);
        EXPECT_TRUE (overlaps.empty()) << "shape " << (int) c.shape << " at " << c.scale << "\n" << testsupport::describe (overlaps);
    }
}

TEST_F (CardTextLayout, WideCardShowsEveryNumberWhole)
{
    // Scale 1: the number lines are the last two 22-pixel lines above the footer (content ends
    // 20 above the canvas's bottom, the footer takes 24, the lines start 4 into their block).
    const auto card = yourAudioCard();
    const auto size = VhReportCard::canvasSize (Shape::wide, 1.0f);
    const auto runs = testsupport::textRunsOf (size, [&] (juce::Graphics& g) { drawMeasurementCard (g, card, Shape::wide, 1.0f); });
    const auto linesTop = (float) size.y - 20.0f - 24.0f - (2.0f * 22.0f + 8.0f) + 4.0f;
    for (size_t i = 0; i < card.metricGroups.size(); ++i)
    {
        const juce::Rectangle<float> line (0.0f, linesTop + 22.0f * (float) i, (float) size.x, 22.0f);
        EXPECT_EQ (glyphsInside (runs, line), inkedCharacters (card.metricGroups[i])) << "line " << i << " lost letters";
    }
}

TEST_F (CardTextLayout, CheckupCardHeadlinesStayInTheirColumn)
{
    VhCheckupGrades a { 0, "KeldaraTestEffect", {} }, b { 1, "ZamCompX2 Multiband Mastering Compressor Stereo Edition", {} };
    a.summary.overall = gradedVerdict (2, "Not judged in full: its output is silent; bypass, DC and noise check out, and nothing else was measured");
    b.summary.overall = gradedVerdict (3, "Colors the sound on purpose; honest plugin; one weak spot: 2 controls click when moved");
    for (auto* row : { &a, &b })
        for (auto* lane : { &row->summary.sound, &row->summary.tone, &row->summary.honesty, &row->summary.robust, &row->summary.software })
            *lane = gradedVerdict (2, "Honest plugin: latency, bypass, polarity, DC and noise all check out, with room to spare on every count");
    cardpictures::keepForLooking (renderCheckupCard ({ a, b }, longHeader, 1.0f), "checkup-long-texts");
    for (const auto scale : { 1.0f, 2.0f })
    {
        for (const auto& rows : { std::vector<VhCheckupGrades> { a }, std::vector<VhCheckupGrades> { a, b } })
        {
            const auto runs = testsupport::textRunsOf (VhReportCard::canvasSize (Shape::wide, scale),
                                                       [&] (juce::Graphics& g) { drawCheckupCard (g, rows, longHeader, scale); });
            // Texts keep at least four pixels apart: a lane's label does not run into its headline.
            const auto overlaps = testsupport::overlappingText (runs, 2.0f);
            EXPECT_TRUE (overlaps.empty()) << rows.size() << " rows at " << scale << "\n" << testsupport::describe (overlaps);

            // The identity column is the left 44 % of a row's contents (24 + 20 in from the canvas
            // side, 20 in from the right): no letter of the left column crosses into the lanes.
            // The rows lie between the header (20 + 44 + 10 from the top) and the footer (20 + 24
            // from the bottom).
            const auto canvas = VhReportCard::canvasSize (Shape::wide, scale).toFloat();
            const auto contentsLeft = 44.0f * scale, contentsWidth = canvas.x - 88.0f * scale;
            const auto lanesLeft = contentsLeft + contentsWidth * 0.44f;
            const juce::Rectangle<float> rowArea (0.0f, 74.0f * scale, canvas.x, canvas.y - 118.0f * scale);
            for (const auto& run : runs)
                EXPECT_TRUE (! rowArea.contains (run.box.getCentre()) || run.box.getX() >= lanesLeft || run.box.getRight() <= lanesLeft + 0.5f)
                    << "text at " << run.box.toString() << " crosses into the lanes from " << lanesLeft;
        }
    }
}
