/*
 * Draws the strip of metric cells into an off-screen image and checks both the hover targets it
 * returns and the pixels it leaves. The helpers build groups, draw them on a plain background, and
 * measure gaps or count pixels near a colour. Targets and picture come from the same call, so the
 * tests use the target areas to find where to look in the image. Expected positions are worked out
 * from the badge width, the gap after it and the hover margin.
 */
#include "mainwindow/VhMetricsStrip.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

#include <gtest/gtest.h>

namespace
{
// Blank images are filled with this colour, so a pixel that differs from it has been drawn on.
const juce::Colour stripBackground { 0xff1b1b1b };

// A group holds either cells or an error text in these tests. Slot -1 stands for the comparison
// and gets the wider badge.
VhMetricGroup group (int slot, std::vector<VhMetric> metrics, juce::String error = {})
{
    VhMetricGroup g;
    g.slot = slot;
    g.metrics = std::move (metrics);
    g.error = std::move (error);
    return g;
}

// Makes M0 to M7 with the values -10.5 dB to -17.5 dB. The number in the label tells which cells
// are left when some are cut off.
std::vector<VhMetric> eightMetrics()
{
    std::vector<VhMetric> m;
    for (int i = 0; i < 8; ++i)
        m.emplace_back ("M" + juce::String (i), "-" + juce::String (10 + i) + ".5 dB", 0, juce::String());
    return m;
}

struct Drawn
{
    juce::Image image;
    std::vector<VhStripTarget> targets;
};

// The pointer defaults to one that hovers nothing. The default width of 1400 px holds the widest
// area used, which ends at x = 1390.
Drawn drawStrip (const std::vector<VhMetricGroup>& groups, juce::Rectangle<float> area, VhStripPointer pointer = {},
            int width = 1400, int height = 80)
{
    Drawn d { kitprobes::blankImage (width, height, stripBackground), {} };
    juce::Graphics g (d.image);
    d.targets = drawMetricsStrip (g, groups, area, pointer);
    return d;
}

/** The gaps between the cells of a row, from their hover areas (each 6 px wider on either side). */
std::vector<float> gapsBetween (const std::vector<VhStripTarget>& targets)
{
    std::vector<float> gaps;
    // Two facing margins of 6 px make the 12 added back: cells 24 px apart have hover areas 12 px
    // apart. It needs targets of one row, from left to right; fewer than two give no gaps.
    for (size_t i = 1; i < targets.size(); ++i)
        gaps.push_back (targets[i].area.getX() - targets[i - 1].area.getRight() + 12.0f);
    return gaps;
}

/** How many pixels of the region come within the tolerance of the colour in every channel. */
int stripPixelsNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 6)
{
    int count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            // The channels are unsigned bytes but are subtracted as int, so a difference can be
            // negative and needs the abs. Alpha is not compared.
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}
} // namespace

TEST (MetricsStrip, NoGroupsDrawNothing)
{
    const auto d = drawStrip ({}, { 10.0f, 10.0f, 1000.0f, 26.0f });
    EXPECT_TRUE (d.targets.empty());
    EXPECT_TRUE (kitprobes::boundsOfPixelsUnlike (d.image, stripBackground).isEmpty());
}

// Finds the width of the cells from a roomy strip first, then narrows the strip step by step: the
// gaps go from 24 to 16 to 10 px before cells are dropped.
TEST (MetricsStrip, GapsShrinkToFitAndCellsThatStillOverflowAreLeftOut)
{
    const std::vector<VhMetricGroup> groups { group (0, eightMetrics()) };
    const auto wide = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 26.0f });
    ASSERT_EQ (wide.targets.size(), 8u);
    // Left edge 10, badge 22, gap 12, less the hover margin of 6, gives 38.
    EXPECT_FLOAT_EQ (wide.targets[0].area.getX(), 10.0f + 22.0f + 12.0f - 6.0f) << "cells start after the badge";
    for (const auto gap : gapsBetween (wide.targets))
        EXPECT_NEAR (gap, 24.0f, 1e-3f);

    // Sums the cells without their hover margins, so the widths below follow the font instead of
    // being fixed numbers.
    float cells = 0.0f;
    for (const auto& t : wide.targets)
        cells += t.area.getWidth() - 12.0f;
    // Adds the 22 px badge and its 12 px gap, so room is what remains for cells and the gaps
    // between them.
    const auto stripFor = [] (float room) { return juce::Rectangle<float> (10.0f, 10.0f, room + 34.0f, 26.0f); };

    // Eight cells have seven gaps. One pixel less than they need at 24 px forces the next smaller
    // gap.
    const auto middle = drawStrip (groups, stripFor (cells + 7 * 24.0f - 1.0f));
    ASSERT_EQ (middle.targets.size(), 8u);
    for (const auto gap : gapsBetween (middle.targets))
        EXPECT_NEAR (gap, 16.0f, 1e-3f);

    const auto tight = drawStrip (groups, stripFor (cells + 7 * 16.0f - 1.0f));
    ASSERT_EQ (tight.targets.size(), 8u);
    for (const auto gap : gapsBetween (tight.targets))
        EXPECT_NEAR (gap, 10.0f, 1e-3f);

    // 60 px short even at the smallest gap, so some cells must go.
    const auto strip = stripFor (cells + 7 * 10.0f - 60.0f);
    const auto cut = drawStrip (groups, strip);
    EXPECT_LT (cut.targets.size(), 8u);
    EXPECT_GE (cut.targets.size(), 5u);
    for (const auto& t : cut.targets)
        EXPECT_LE (t.area.getRight() - 6.0f, strip.getRight() + 2.0f) << t.title;
    // With n cells left the last must be M(n - 1), which shows that none was skipped to fit in a
    // later one.
    EXPECT_EQ (cut.targets.back().title, "M" + juce::String ((int) cut.targets.size() - 1)) << "cells are left out from the first that overflows";
}

// One comparison group in the strip widens the badge column to 34 px for the other row as well, so
// the cells of both rows start at the same x.
TEST (MetricsStrip, ComparisonBadgeWidensEveryRowAndUnlabelledCellsAreNoTargets)
{
    const std::vector<VhMetricGroup> groups {
        group (-1, { VhMetric ("NULL", "-42.0 dB", 0, {}), VhMetric ({}, "B matches A", 0, {}), VhMetric ("MATCH", "0.10 dB", 0, {}) }),
        group (0, { VhMetric ("LAT", "0 smp", 0, {}) }),
    };
    const auto d = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 48.0f });
    ASSERT_EQ (d.targets.size(), 3u);
    EXPECT_EQ (d.targets[0].title, "NULL");
    EXPECT_EQ (d.targets[0].slot, -1);
    EXPECT_EQ (d.targets[1].title, "MATCH") << "the headline cell is drawn but is no target";
    EXPECT_EQ (d.targets[2].title, "LAT");
    EXPECT_FLOAT_EQ (d.targets[2].area.getX(), 10.0f + 34.0f + 12.0f - 6.0f);
    EXPECT_FLOAT_EQ (d.targets[2].area.getY(), 32.0f) << "the second row starts 22 px lower";

    // The headline's text is drawn between the two targets of the first row.
    const auto between = juce::Rectangle<float>::leftTopRightBottom (d.targets[0].area.getRight(), 10.0f,
                                                                     d.targets[1].area.getX(), 32.0f).toNearestInt();
    EXPECT_FALSE (kitprobes::boundsOfPixelsUnlike (d.image.getClippedImage (between), stripBackground).isEmpty());

    // Both badges are 34 px wide: the B row's outline reaches x = 10 + 33.
    EXPECT_NE (d.image.getPixelAt (43, 43), stripBackground);
    EXPECT_EQ (d.image.getPixelAt (46, 43), stripBackground);
    kitprobes::savePng (d.image, "metrics-strip-comparison");
}

// The group with an error has no metrics: its text is drawn in the row in place of cells, and it
// adds no target.
TEST (MetricsStrip, GradesColourTheValueAndTheirDetailInCapitals)
{
    const std::vector<VhMetricGroup> groups {
        group (0, { VhMetric ("MEASURED", "64.0 smp", 3, "mismatch"), VhMetric ("GAIN@1K", "-6.02 dB", 0, {}) }),
        group (1, {}, "plugin produced non-finite output (NaN/inf)"),
    };
    const auto d = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 48.0f });
    ASSERT_EQ (d.targets.size(), 2u) << "the failed group has no cells";
    EXPECT_EQ (d.targets[0].grade, 3);
    EXPECT_EQ (d.targets[0].detail, "mismatch");

    // Has to be the same mix the strip uses for grade 3, since the pixel count allows just 6 steps
    // per channel.
    const auto warn = ZuColours::caution.interpolatedWith (ZuColours::danger, 0.55f);
    const auto firstCell = d.targets[0].area.toNearestInt();
    EXPECT_GT (stripPixelsNear (d.image, firstCell, warn), 10) << "value and detail in the gold-red mix";
    const auto secondCell = d.targets[1].area.toNearestInt();
    // The ungraded neighbour must hold none of the warning colour, so the grade does not spill
    // over to other cells.
    EXPECT_EQ (stripPixelsNear (d.image, secondCell, warn), 0);
    EXPECT_GT (stripPixelsNear (d.image, secondCell, ZuColours::highlight), 10) << "an ungraded value in the highlight";

    // Covers the second row from just right of the badge, so the badge's own pixels are not
    // counted.
    const auto errorRow = juce::Rectangle<int> (46, 32, 600, 22);
    EXPECT_GT (stripPixelsNear (d.image, errorRow, ZuColours::danger.brighter (0.25f)), 10) << "the error text in light red";
    kitprobes::savePng (d.image, "metrics-strip-grades");
}

TEST (MetricsStrip, HoveredCellIsWashedAndItsValueTurnsWhite)
{
    const std::vector<VhMetricGroup> groups { group (0, { VhMetric ("THD", "0.500 %", 0, {}), VhMetric ("LAT", "0 smp", 0, {}) }) };
    const auto plain = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 26.0f });
    ASSERT_EQ (plain.targets.size(), 2u);
    const auto cell = plain.targets[0].area;

    // The flag says whether the pointer is over the component, and the position is the centre of
    // the first cell.
    const auto hovered = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 26.0f }, { true, cell.getCentre() });
    // A point in the hover margin, left of the text, so on the plain image it is still background
    // and any change there comes from the wash.
    const auto washAt = cell.getTopLeft().toInt() + juce::Point<int> (2, 3);
    EXPECT_EQ (plain.image.getPixelAt (washAt.x, washAt.y), stripBackground);
    EXPECT_NE (hovered.image.getPixelAt (washAt.x, washAt.y), stripBackground) << "the white wash";
    EXPECT_GT (stripPixelsNear (hovered.image, cell.toNearestInt(), juce::Colours::white, 10), 10);
    EXPECT_EQ (stripPixelsNear (plain.image, cell.toNearestInt(), juce::Colours::white, 10), 0);

    // Same position with the flag off: the position alone must not cause a hover.
    const auto away = drawStrip (groups, { 10.0f, 10.0f, 1380.0f, 26.0f }, { false, cell.getCentre() });
    EXPECT_EQ (away.image.getPixelAt (washAt.x, washAt.y), stripBackground) << "a pointer outside the component hovers nothing";
    kitprobes::savePng (hovered.image, "metrics-strip-hover");
}
