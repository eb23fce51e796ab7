/*
 * Draws charts into transparent images and looks at pixels where something must or must not
 * appear. drawChart returns the picture with its plot rectangle; the tests turn axis values into
 * pixels with xToPixel and yToPixel and search a small region there for the trace colour, the
 * zero-line grey or any ink. Each test runs at scales 1 and 2, so layout distances are multiplied
 * by s, while plain pixel offsets are tolerances for rounding and smoothed edges.
 */
#include "charts/VhChartRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();
// Full red and blue without green, which the greys of grid and text can't be mistaken for.
const juce::Colour drawnTraceColour (0xffff00ff);

struct Drawing
{
    juce::Image image;
    juce::Rectangle<float> plot;
    float s = 1.0f;
};

// Draws into a transparent image, so every pixel that is not transparent was drawn. With
// KELDARA_CHART_PNG set to a folder the picture is also written there to be looked at.
Drawing drawChart (const VhChartModel& model, float s, int width = 800, int height = 500, const char* name = nullptr, bool scaleImage = true)
{
    Drawing d;
    d.s = s;
    // With scaleImage off, width and height are real pixels at either scale, which the narrow-plot
    // test needs to hit its limit exactly.
    const auto k = scaleImage ? s : 1.0f;
    d.image = juce::Image (juce::Image::ARGB, (int) (width * k), (int) (height * k), true);
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) d.image.getWidth(), (float) d.image.getHeight());
    {
        // The graphics context ends with this block, so the drawing is finished before pixels are
        // read or the picture is written.
        juce::Graphics g (d.image);
        renderChart (g, model, area, s);
    }
    // Tests find their pixels through this rectangle, so it is computed for the same area, scale
    // and x title as the picture.
    d.plot = plotArea (area, s, xTitleIsWide (model));
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELDARA_CHART_PNG", {});
    if (name != nullptr && folder.isNotEmpty())
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile (juce::String (name) + "@" + juce::String (s) + ".png"));
        // A JUCE file stream starts at the end of an existing file. Going back to the start and
        // truncating replaces the picture of an earlier run instead of appending to it.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (d.image, out);
    }
    return d;
}

bool anyPixel (const juce::Image& image, juce::Rectangle<int> region, std::function<bool (juce::Colour)> test)
{
    // Cutting the region to the image lets callers pass one that runs far over the edge, such as a
    // width of 10000. A region wholly outside gives false.
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}

/** The most opaque pixel of the column x in the rows around y (a line s thick straddles rows). */
juce::Colour lineAt (const juce::Image& image, int x, float y)
{
    // Starts out transparent, so if none of the three rows has ink the result is transparent as
    // well and drawn() says false.
    juce::Colour best;
    for (int row = (int) std::floor (y) - 1; row <= (int) std::floor (y) + 1; ++row)
        if (image.getPixelAt (x, row).getAlpha() > best.getAlpha())
            best = image.getPixelAt (x, row);
    return best;
}

/** The zero-line grey 0x6f (a major grid line is 0x3d), whatever share of the pixel it covers. */
bool isZeroLineGrey (juce::Colour c)
{
    // Reading a pixel undoes the alpha multiplication, so a half-covered line keeps its grey. That
    // loses a little precision, hence the tolerance of 3 on red; the alpha limit drops pixels too
    // faint to tell.
    return c.getAlpha() > 100 && std::abs (c.getRed() - 0x6f) <= 3 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue();
}

bool drawn (juce::Colour c)
{
    return c.getAlpha() != 0;
}

bool isTraceColour (juce::Colour c)
{
    // The limits allow for slight blending with what lies below. No grey passes, because its green
    // equals its red.
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getBlue() > 200 && c.getGreen() < 60;
}

// Builds a trace in the colour that isTraceColour looks for. Glow is off unless asked for,
// although a VhChartTrace has it on by default.
VhChartTrace line (std::vector<std::pair<double, double>> points, bool glow = false)
{
    VhChartTrace t;
    t.label = "A  line";
    t.colour = drawnTraceColour.getARGB();
    t.points = std::move (points);
    t.glow = glow;
    return t;
}

// The x axis keeps its default range of 0 to 1, so tests give x as a share of the plot's width.
VhChartModel decibelChart (double lo, double hi)
{
    VhChartModel m;
    m.yAxis.min = lo;
    m.yAxis.max = hi;
    m.yAxis.title = "level (dBFS)";
    m.xAxis.title = "s";
    return m;
}
} // namespace

TEST (ChartRenderer, APlotUnderFortyPixelsDrawsNothing)
{
    for (const float s : { 1.0f, 2.0f })
    {
        // Margins of 8 + 36 + 2 on the left and 2 + 8 on the right, in units of s: 56 s + 39 pixels.
        const auto narrowest = (int) (56 * s) + 39;
        // 95 pixels at scale 1 and 151 at scale 2 leave a plot 39 wide. One pixel more reaches 40,
        // which must draw. The height of 600 is ample, so the width alone decides.
        const auto tooNarrow = drawChart (decibelChart (-60, 0), s, narrowest, 600, nullptr, false);
        EXPECT_FALSE (anyPixel (tooNarrow.image, tooNarrow.image.getBounds(), drawn)) << s;
        const auto wideEnough = drawChart (decibelChart (-60, 0), s, narrowest + 1, 600, nullptr, false);
        EXPECT_TRUE (anyPixel (wideEnough.image, wideEnough.image.getBounds(), drawn)) << s;
    }
}

TEST (ChartRenderer, RevealShowsTheLeftOfTheTracesAndFadesTheTexts)
{
    auto m = decibelChart (-60, 6);
    m.xAxis.max = 10.0;
    m.traces.push_back (line ({ { 0.0, -20.0 }, { 10.0, -20.0 } }));
    // On an axis of 0 to 10, a reveal of 0.5 ends at x = 5: this marker lies before the edge and
    // the next one after it, so the search right of the edge covers markers as well as the line.
    m.markers.push_back ({ 2.5, -20.0, "early", drawnTraceColour.getARGB(), false, false });
    m.markers.push_back ({ 7.5, -20.0, "late", drawnTraceColour.getARGB(), false, false });
    for (const float s : { 1.0f, 2.0f })
    {
        m.reveal = 0.5f;
        const auto half = drawChart (m, s, 800, 500, "reveal-half");
        const auto edge = (int) (half.plot.getX() + 0.5f * half.plot.getWidth());
        const auto rows = half.plot.toNearestInt();
        EXPECT_TRUE (anyPixel (half.image, rows.withRight (edge), isTraceColour));
        // Three pixels of room keep a smoothed edge at the reveal limit from counting as a
        // failure.
        EXPECT_FALSE (anyPixel (half.image, rows.withLeft (edge + 3), isTraceColour)) << "nothing right of the reveal edge";
        EXPECT_TRUE (anyPixel (half.image, rows.withLeft (edge + 3), drawn)) << "the grid is drawn in full";
        const auto labelRow = juce::Rectangle<int> (edge + 3, (int) (half.plot.getBottom() + 4 * s), 10000, (int) (14 * s));
        EXPECT_TRUE (anyPixel (half.image, labelRow, drawn)) << "tick labels are drawn in full";
        const auto titleRow = juce::Rectangle<int> (0, (int) (6 * s), 10000, (int) (18 * s));
        // Not a single pixel may show, so at half reveal the fade of these texts must still be at
        // zero.
        EXPECT_FALSE (anyPixel (half.image, titleRow, drawn)) << "titles and legend faded out";

        m.reveal = 1.0f;
        const auto full = drawChart (m, s, 800, 500, "reveal-full");
        // The edge and rows measured in the half picture fit this one too, because area, scale and
        // x title are unchanged.
        EXPECT_TRUE (anyPixel (full.image, rows.withLeft (edge + 3), isTraceColour));
        EXPECT_TRUE (anyPixel (full.image, titleRow.withRight ((int) (200 * s)), drawn)) << "the y title";
        EXPECT_TRUE (anyPixel (full.image, titleRow.withLeft ((int) (600 * s)), drawn)) << "the legend";
    }
}

TEST (ChartRenderer, FrequencyAxisLabelsTheTableBetweenTwentyAndTwentyKilohertz)
{
    VhChartModel m = decibelChart (-24, 6);
    m.xAxis = { .log = true, .min = 20.0, .max = 20000.0, .title = "Hz" };
    for (const float s : { 1.0f, 2.0f })
    {
        const auto d = drawChart (m, s, 800, 500, "log-axis");
        const auto labelTop = (int) (d.plot.getBottom() + 4 * s);
        for (const auto& tick : frequencyTicks())
        {
            const auto x = (int) xToPixel (tick.value, m.xAxis, d.plot);
            // Three pixels wide because the line may land beside the truncated x, and near the top
            // of the plot, where an empty chart has no other ink than its grid.
            const auto column = juce::Rectangle<int> (x - 1, (int) d.plot.getY() + 2, 3, 20);
            // The small margin keeps the 20 kHz tick on the axis side in spite of rounding.
            if (tick.value > 20000.0 * 1.001)
            {
                // xToPixel does not clamp: one octave beyond a three-decade axis is log 2 / log
                // 1000, about a tenth of the plot's width past its right side.
                EXPECT_GT (x, (int) d.plot.getRight() + 10) << "40 kHz lies beyond the axis";
                continue;
            }
            EXPECT_TRUE (anyPixel (d.image, column, drawn)) << tick.value;
            // A label's text sits centred under its line; an unlabelled line has none.
            const auto under = juce::Rectangle<int> (x - 2, labelTop, 5, (int) (12 * s));
            if (tick.value == 20000.0)
                continue; // "20k" may give way to the axis title "Hz" at the right end
            // Compares both ways: a labelled tick must have ink under it and an unlabelled one
            // must have none.
            EXPECT_EQ (anyPixel (d.image, under, drawn), tick.label.isNotEmpty()) << tick.value;
        }
    }
}

TEST (ChartRenderer, GridLinesOwnReferenceAndAutomatic)
{
    for (const float s : { 1.0f, 2.0f })
    {
        auto m = decibelChart (-60, 6);
        const auto d = drawChart (m, s, 800, 500, "auto-ticks");
        const auto x = (int) d.plot.getCentreX();
        for (int v = -60; v <= 0; v += 10)
        {
            // The line is s thick and may fall between two rows, so lineAt searches around the
            // computed y instead of reading one pixel.
            const auto c = lineAt (d.image, x, yToPixel (v, m.yAxis, d.plot));
            EXPECT_TRUE (drawn (c)) << v;
            if (v == 0)
            {
                EXPECT_TRUE (isZeroLineGrey (c)) << "the zero line";
            }
        }
        // Values halfway between two lines and one above zero must be fully transparent, which
        // shows that the automatic step is 10 and not 5 or less.
        for (const double v : { -55.0, -45.0, 3.0 })
            EXPECT_FALSE (drawn (d.image.getPixelAt (x, juce::roundToInt (yToPixel (v, m.yAxis, d.plot))))) << v;

        auto ref = decibelChart (-200, 0);
        // Own ticks replace the automatic ones. A label that starts with an equals sign makes its
        // line a reference, drawn in the zero-line grey, while the plain "-100" must be drawn in
        // another colour.
        ref.yAxis.ticks = { { -160.0, "=-160" }, { -100.0, "-100" } };
        const auto r = drawChart (ref, s, 800, 500, "reference-line");
        const auto y160 = yToPixel (-160.0, ref.yAxis, r.plot);
        EXPECT_TRUE (isZeroLineGrey (lineAt (r.image, x, y160)));
        const auto y100 = yToPixel (-100.0, ref.yAxis, r.plot);
        EXPECT_FALSE (isZeroLineGrey (lineAt (r.image, x, y100)));
        EXPECT_TRUE (drawn (lineAt (r.image, x, y100)));
        EXPECT_TRUE (anyPixel (r.image, { 0, (int) y160 - 7, (int) (38 * s), 14 }, drawn)) << "its label";
    }
}

TEST (ChartRenderer, NanBreaksALineAndAShortBandIsALine)
{
    for (const float s : { 1.0f, 2.0f })
    {
        auto m = decibelChart (-60, 0);
        // The NaN removes both segments that touch it, so the gap runs from 0.3 to 0.7. The probes
        // at 0.2 and 0.8 lie on the remaining pieces and the one at 0.5 in the middle of the gap.
        m.traces.push_back (line ({ { 0.0, -30 }, { 0.3, -30 }, { 0.5, noValue }, { 0.7, -30 }, { 1.0, -30 } }));
        const auto d = drawChart (m, s, 800, 500, "noValue-break");
        const auto y = (int) yToPixel (-30, m.yAxis, d.plot);
        const auto at = [&] (double x) { return juce::Rectangle<int> ((int) xToPixel (x, m.xAxis, d.plot) - 1, y - 4, 3, 9); };
        EXPECT_TRUE (anyPixel (d.image, at (0.2), isTraceColour));
        EXPECT_TRUE (anyPixel (d.image, at (0.8), isTraceColour));
        EXPECT_FALSE (anyPixel (d.image, at (0.5), isTraceColour)) << "the NaN breaks the line";

        auto band = decibelChart (-60, 0);
        band.traces.push_back (line ({ { 0.0, -10 }, { 0.5, -10 }, { 1.0, -10 } }));
        band.traces[0].yLow = { -50, -50 }; // one value short: a plain line
        const auto b = drawChart (band, s, 800, 500, "short-band");
        const auto mid = (int) xToPixel (0.5, band.xAxis, b.plot);
        EXPECT_TRUE (anyPixel (b.image, { mid, (int) yToPixel (-10, band.yAxis, b.plot) - 2, 1, 5 }, isTraceColour));
        EXPECT_FALSE (anyPixel (b.image, { mid, (int) yToPixel (-30, band.yAxis, b.plot) - 2, 1, 5 }, isTraceColour));

        band.traces[0].yLow.push_back (-50); // now a band: filled down to -50
        const auto full = drawChart (band, s, 800, 500, "band");
        EXPECT_TRUE (drawn (full.image.getPixelAt (mid + 3, (int) yToPixel (-30, band.yAxis, full.plot))));

        auto allNan = decibelChart (-60, 0);
        allNan.traces.push_back (line ({ { 0.0, noValue }, { 1.0, noValue } }));
        // A single point has no second end to draw to, so it leaves as little in the plot as the
        // all-NaN trace before it.
        allNan.traces.push_back (line ({ { 0.5, -30 } }));
        const auto none = drawChart (allNan, s);
        EXPECT_FALSE (anyPixel (none.image, none.plot.toNearestInt(), isTraceColour)) << "no segment, no line";
    }
}

TEST (ChartRenderer, SecondMarkerLabelAtTheSamePointStandsThirteenUnitsHigher)
{
    for (const float s : { 1.0f, 2.0f })
    {
        auto m = decibelChart (-60, 0);
        m.markers.push_back ({ 0.5, -40.0, "1 kHz", drawnTraceColour.getARGB(), false, false });
        m.markers.push_back ({ 0.5, -40.0, "1 kHz", drawnTraceColour.getARGB(), false, true });
        const auto d = drawChart (m, s, 800, 500, "markers");
        const auto px = (int) xToPixel (0.5, m.xAxis, d.plot);
        const auto py = yToPixel (-40.0, m.yAxis, d.plot);
        // Three rows inside a label whose top edge is at the given y. Tops lie 20 units above the
        // point for the first label and 20 + 13 = 33 for the second, 66 pixels at scale 2; a third
        // would start at 46.
        const auto pillRow = [&] (float top) { return juce::Rectangle<int> (px - 20, (int) (top + 6 * s - 1), 40, 3); };
        // An exact match with an opaque colour, so the label's background must cover the grid
        // completely.
        const auto isPill = [] (juce::Colour c) { return c.getARGB() == 0xff171717u; };
        const auto isLabel = [] (juce::Colour c) { return isTraceColour (c); };
        EXPECT_TRUE (anyPixel (d.image, pillRow (py - 20 * s), isPill));
        EXPECT_TRUE (anyPixel (d.image, pillRow (py - 33 * s), isPill)) << "moved up by 13 units";
        EXPECT_TRUE (anyPixel (d.image, pillRow (py - 33 * s), isLabel));
        EXPECT_FALSE (anyPixel (d.image, pillRow (py - 46 * s), isPill)) << "no third label";
    }
}

TEST (ChartRenderer, MarkerLabelAtEitherEndOfTheAxisIsDrawnWhole)
{
    // The same label drawn at the middle of the axis and at each end: as many of its pixels show.
    const auto labelPixels = [] (double x, float s)
    {
        auto m = decibelChart (-60, 0);
        m.markers.push_back ({ x, -40.0, "THD A", drawnTraceColour.getARGB(), false, false });
        const auto d = drawChart (m, s);
        const auto py = yToPixel (-40.0, m.yAxis, d.plot);
        // Covers 20 to 8 units above the marker's point over the full image width, so a label that
        // was moved sideways to fit is still counted whole.
        const auto row = juce::Rectangle<int> (0, (int) (py - 20 * s), d.image.getWidth(), (int) (12 * s));
        int count = 0;
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int px = row.getX(); px < row.getRight(); ++px)
                count += isTraceColour (d.image.getPixelAt (px, y));
        return count;
    };
    for (const float s : { 1.0f, 2.0f })
    {
        const auto middle = labelPixels (0.5, s);
        // Without this check a label that is missing everywhere would pass below, since 0 >= 0.
        ASSERT_GT (middle, 10) << s;
        // A tenth fewer pixels is accepted, because letters that start at another fraction of a
        // pixel are smoothed differently.
        for (const double end : { 0.0, 1.0 })
            EXPECT_GE (labelPixels (end, s), middle * 9 / 10) << "x " << end << ", scale " << s;
    }
}

TEST (ChartRenderer, HeatColoursAreExactAndNanIsTransparent)
{
    // Inputs outside 0 to 1 take the colour of the nearer end: -3 is pure blue and 5 pure red. The
    // middle, 0.5, is pure green.
    EXPECT_EQ (heatColour (-3.0f).getARGB(), 0xff0000ffu);
    EXPECT_EQ (heatColour (5.0f).getARGB(), 0xffff0000u);
    EXPECT_EQ (heatColour (0.5f).getARGB(), 0xff00ff00u);
    for (const float s : { 1.0f, 2.0f })
    {
        VhChartModel m;
        m.grid.columns = 3;
        m.grid.rows = 1;
        // One cell below the default floor of -200, one without a value and one above the ceiling,
        // each a third of the plot wide.
        m.grid.cells = { -500.0f, std::numeric_limits<float>::quiet_NaN(), 40.0f };
        const auto d = drawChart (m, s, 800, 500, "heat");
        // The NaN probe expects a fully transparent pixel, so this row must not meet a grid line.
        const auto y = (int) d.plot.getCentreY() + 20;
        const auto at = [&] (double x) { return d.image.getPixelAt ((int) xToPixel (x, m.xAxis, d.plot), y); };
        EXPECT_EQ (at (1.0 / 6.0).getARGB(), 0xff0000ffu) << "below the floor: blue";
        EXPECT_EQ (at (0.5).getARGB(), 0u) << "NaN: transparent";
        // The third column starts at 2/3, so 0.7 lies just inside it.
        EXPECT_EQ (at (0.7).getARGB(), 0xffff0000u) << "above the ceiling: red";
        EXPECT_TRUE (drawn (d.image.getPixelAt ((int) (d.plot.getRight() - 10 * s), (int) (d.plot.getY() + 8 * s))))
            << "the colour legend";
    }
}

TEST (ChartRenderer, BrokenAxesDrawWithoutFault)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Empty, reversed, non-positive log, NaN and infinite ranges. The last one is finite as a
    // double but far beyond what a float pixel position can hold.
    const std::vector<VhChartAxis> axes { { false, 1.0, 1.0, "x", {} },   { false, 5.0, -5.0, {}, {} },
                                          { true, -10.0, 0.0, "Hz", {} }, { true, 0.0, 0.0, {}, {} },
                                          { false, noValue, noValue, {}, {} },    { false, -inf, inf, {}, {} },
                                          { false, -1e300, 1e300, {}, {} } };
    for (const auto& axis : axes)
    {
        VhChartModel m;
        m.xAxis = axis;
        m.yAxis = axis;
        // Mixes usable points with infinite and NaN ones, with glow and fill on, so that the line,
        // glow and fill paths all meet values they can't place.
        m.traces.push_back (line ({ { 0.0, 0.0 }, { 1.0, 1.0 }, { inf, -inf }, { 2.0, noValue } }, true));
        m.traces.back().fillUnder = true;
        m.traces.push_back (line ({ { 0.0, 0.0 }, { 1.0, 1.0 } }));
        // As long as the points, so it counts as a band, but one of its lower values is NaN.
        m.traces.back().yLow = { -1.0, noValue };
        m.traces.back().fillTo = 0;
        m.markers.push_back ({ noValue, inf, "m", 0xffffffff, true, true });
        m.grid.columns = m.grid.rows = 2;
        m.grid.cells = { 0, -50, -100, -300 };
        m.grid.yLog = true;
        // The lower end of a log grid at zero, which has no logarithm.
        m.grid.y0 = 0.0;
        m.reveal = std::numeric_limits<float>::quiet_NaN();
        for (const float s : { 1.0f, 2.0f })
            drawChart (m, s, 300, 200);
    }
    // No pixel is compared here: the test passes when each of the drawings above has returned.
    SUCCEED();
}
