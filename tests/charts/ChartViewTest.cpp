/*
 * Drives a VhChartView with hand-built mouse events and models, and checks zoom ranges, the
 * readout, repaints and the easing of live curves. getModel() keeps the full axes, so expected
 * zoom limits can be worked out from them with the pixel mapping functions, while effectiveModel()
 * carries the zoomed axes. Zoom builds up from one drag to the next on the same view, so the order
 * of the gestures matters. Easing runs on the times handed to animateStep(), not on a real clock.
 */
#include "charts/VhChartMapping.h"
#include "charts/VhChartReadout.h"
#include "charts/VhChartView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The view is both receiver and originator of the event, so both points are in its own
// coordinates. downAt is where the press began, which gives the size of the gesture.
juce::MouseEvent event (VhChartView& view, juce::Point<float> at, juce::Point<float> downAt, bool dragged,
                        juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view,
             now, downAt, now, 1, dragged };
}

// Calls the handlers in the order JUCE would. The release repeats the last drag position and keeps
// the press point, so the full distance is known at the end.
void drag (VhChartView& view, juce::Point<float> from, juce::Point<float> to)
{
    view.mouseDown (event (view, from, from, false));
    view.mouseDrag (event (view, to, from, true));
    view.mouseUp (event (view, to, from, true));
}

VhChartModel linearModel()
{
    VhChartModel m;
    m.xAxis = { .log = false, .min = 0.0, .max = 10.0, .title = "s" };
    m.yAxis = { .log = false, .min = -60.0, .max = 0.0, .title = "dB" };
    return m;
}

// Counts the repaints asked of a visible component.
struct RepaintCounter : juce::CachedComponentImage
{
    int count = 0;
    void paint (juce::Graphics&) override {}
    // Returning true lets JUCE go on with the normal repaint after the count. A component that is
    // not visible drops the request before it gets here.
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}
};
} // namespace

TEST (ChartView, DragZoomNeedsEightPixelsAndAFlatDragZoomsXOnly)
{
    VhChartView view;
    view.setBounds (0, 0, 800, 500);
    view.setModel (linearModel());
    const auto plot = view.plotBounds();
    const juce::Point<float> start (plot.getX() + 100.0f, plot.getCentreY());

    drag (view, start, start.translated (7.0f, 30.0f));
    EXPECT_FALSE (view.isXZoomed());
    EXPECT_FALSE (view.isYZoomed());

    drag (view, start, start.translated (20.0f, 5.0f));
    ASSERT_TRUE (view.isXZoomed());
    EXPECT_FALSE (view.isYZoomed()) << "5 pixels of height zoom nothing in y";
    EXPECT_NEAR (view.xZoomRange().getStart(), pixelToX (start.x, view.getModel().xAxis, plot), 1e-9);
    EXPECT_NEAR (view.xZoomRange().getEnd(), pixelToX (start.x + 20.0f, view.getModel().xAxis, plot), 1e-9);

    // A second drag zooms within the first zoom, and with height it zooms y too.
    const auto before = view.xZoomRange();
    // From the left edge to the centre is the lower half of the range now shown: a zoom from 1 to
    // 2 would end at 1.5. y was not zoomed before, so its new top follows from the full axis, at
    // the smaller pixel value because pixels run downwards.
    drag (view, { plot.getX(), plot.getY() + 10.0f }, { plot.getCentreX(), plot.getY() + 110.0f });
    EXPECT_NEAR (view.xZoomRange().getEnd(), (before.getStart() + before.getEnd()) / 2.0, 1e-6);
    ASSERT_TRUE (view.isYZoomed());
    EXPECT_NEAR (view.yZoomRange().getEnd(), pixelToY (plot.getY() + 10.0f, view.getModel().yAxis, plot), 1e-9);

    // The zoomed chart with a readout, as the screen shows it (written out with KELDARA_CHART_PNG).
    auto withTrace = linearModel();
    VhChartTrace t;
    t.label = "A  line";
    t.colour = 0xff4cc4ad;
    for (int i = 0; i <= 100; ++i)
        t.points.emplace_back (i / 10.0, -30.0 + 20.0 * std::sin (i / 8.0));
    withTrace.traces.push_back (t);
    view.setModel (withTrace);
    const auto zoomed = view.effectiveModel();
    EXPECT_EQ (zoomed.xAxis.min, view.xZoomRange().getStart());
    EXPECT_EQ (zoomed.yAxis.max, view.yZoomRange().getEnd());
    const auto middle = (zoomed.xAxis.min + zoomed.xAxis.max) / 2.0;
    // The points lie 0.1 apart from x = 0, so x times 10, rounded, is the index of the nearest
    // one: 1.23 gives 12, the point at 1.2.
    const auto p = zoomed.traces[0].points[(size_t) std::lround (middle * 10.0)];
    const juce::Point<float> atPoint (xToPixel (p.first, zoomed.xAxis, plot), yToPixel (p.second, zoomed.yAxis, plot));
    view.mouseMove (event (view, atPoint.translated (3.0f, 2.0f), atPoint, false));
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KELDARA_CHART_PNG", {});
    if (folder.isNotEmpty())
    {
        juce::Image shot (juce::Image::ARGB, 800, 500, true);
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xff1b1b1b));
        view.paintEntireComponent (g, true);
        juce::FileOutputStream out (juce::File (folder).getChildFile ("view-zoomed-readout.png"));
        // JUCE opens an existing file for appending, so without the rewind and the truncation an
        // earlier picture would stay in front of the new one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    // Up and to the left by 9 pixels resets both.
    drag (view, start, start.translated (-9.0f, -9.0f));
    EXPECT_FALSE (view.isXZoomed());
    EXPECT_FALSE (view.isYZoomed());
}

TEST (ChartView, LogAxisZoomNeedsTwoPercent)
{
    VhChartView view;
    view.setBounds (0, 0, 800, 500);
    auto m = linearModel();
    m.xAxis = { .log = true, .min = 900.0, .max = 1100.0, .title = "Hz" };
    view.setModel (m);
    const auto plot = view.plotBounds();
    // 1015 is 1.5 % above 1000 and must not zoom; 1025, used further down, is 2.5 % above and
    // must. On this narrow axis 1.5 % already covers about 7 % of the plot's width, so the pixel
    // limit is passed and the ratio decides.
    const auto a = xToPixel (1000.0, m.xAxis, plot), b = xToPixel (1015.0, m.xAxis, plot);
    ASSERT_GT (b - a, 20.0f) << "many pixels, yet under 2 %";
    drag (view, { a, plot.getCentreY() }, { b, plot.getCentreY() + 2.0f });
    EXPECT_FALSE (view.isXZoomed());
    drag (view, { a, plot.getCentreY() }, { xToPixel (1025.0, m.xAxis, plot), plot.getCentreY() + 2.0f });
    EXPECT_TRUE (view.isXZoomed());
    EXPECT_NEAR (view.xZoomRange().getStart(), 1000.0, 0.5);
}

TEST (ChartView, ReadoutPicksBelowFortyAndWritesNotes)
{
    auto m = linearModel();
    VhChartTrace t;
    t.label = "A  line";
    t.points = { { 5.0, -30.0 } };
    m.traces.push_back (t);
    const juce::Rectangle<float> plot (50.0f, 40.0f, 700.0f, 400.0f);
    const juce::Point<float> p (xToPixel (5.0, m.xAxis, plot), yToPixel (-30.0, m.yAxis, plot));
    EXPECT_FALSE (nearestPoint (m, plot, p.translated (40.0f, 0.0f)).has_value()) << "exactly 40 is not picked";
    EXPECT_TRUE (nearestPoint (m, plot, p.translated (39.9f, 0.0f)).has_value());
    // A height of about 117 pixels counts as 41 when weighed by 0.35, just past the limit.
    EXPECT_FALSE (nearestPoint (m, plot, p.translated (0.0f, 41.0f / 0.35f)).has_value());
    m.traces[0].label = {};
    EXPECT_FALSE (nearestPoint (m, plot, p).has_value()) << "unlabelled traces are not read";

    const VhChartAxis note { false, 48.0, 72.0, "note", {} };
    // Values are semitones with 69 at A4, and a cent is a hundredth of one. The nearest note is
    // taken, so 68.98 is A4 less 2 cents, not the note below plus 98.
    EXPECT_EQ (formatAxisValue (69.03, note), "A4 +3 c");
    EXPECT_EQ (formatAxisValue (68.98, note), "A4 -2 c");
    EXPECT_EQ (formatAxisValue (60.0, note), "C4 +0 c");
    const VhChartAxis hz { true, 20.0, 20000.0, "Hz", {} };
    // Values show three significant digits, so the decimals shrink as the value grows: 56.78 gives
    // 56.8 and 567.8 gives 568. An axis without a title writes the bare number.
    EXPECT_EQ (formatAxisValue (1234.5, hz), "1.23 kHz");
    EXPECT_EQ (formatAxisValue (12345.0, hz), "12.3 kHz");
    EXPECT_EQ (formatAxisValue (56.78, hz), "56.8 Hz");
    EXPECT_EQ (formatAxisValue (567.8, hz), "568 Hz");
    EXPECT_EQ (formatAxisValue (-3.456, { false, 0, 1, "dB", {} }), "-3.46 dB");
    EXPECT_EQ (formatAxisValue (-13.456, { false, 0, 1, {}, {} }), "-13.5");
    // A flat response a hair under zero rounds to zero, which has no sign.
    for (double tiny : { -0.0, -0.001, -0.004 })
        EXPECT_EQ (formatAxisValue (tiny, { false, 0, 1, "dB", {} }), "0.00 dB") << tiny;
}

TEST (ChartView, PlayheadRepaintsOnlyOnAChange)
{
    VhChartView view;
    view.setBounds (0, 0, 400, 300);
    view.setVisible (true);
    // The view takes ownership of the counter and deletes it.
    auto* counter = new RepaintCounter();
    view.setCachedComponentImage (counter);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto base = counter->count;
    // NaN means no playhead. It is unequal to itself, so a plain comparison of the old and new
    // positions would see a change here and repaint for nothing.
    view.setPlayhead (nan, 0xffffffff);
    EXPECT_EQ (counter->count - base, 0) << "already hidden";
    view.setPlayhead (2.0, 0xffffffff);
    EXPECT_EQ (counter->count - base, 1);
    view.setPlayhead (2.0, 0xffffffff);
    EXPECT_EQ (counter->count - base, 1);
    view.setPlayhead (2.0, 0xff00ff00);
    EXPECT_EQ (counter->count - base, 2) << "a new colour";
    view.setPlayhead (nan, 0xff00ff00);
    EXPECT_EQ (counter->count - base, 3);
}

TEST (ChartView, StreamingEasesWithA45MillisecondTimeConstantAndANewTraceJumps)
{
    VhChartView view;
    view.setBounds (0, 0, 400, 300);
    view.addToDesktop (0);
    view.setVisible (true);
    if (! view.isShowing())
        GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
    view.setLiveStreaming (true);
    auto m = linearModel();
    VhChartTrace t;
    t.label = "A  live";
    t.points = { { 1.0, -40.0 }, { 2.0, -40.0 } };
    m.traces.push_back (t);
    view.setModel (m);
    // Sets the time from which the next step is measured. Times are in seconds, so 100.045 is one
    // time constant later.
    view.animateStep (100.0);
    m.traces[0].points[0].second = -30.0;
    m.traces[0].points[1].second = std::numeric_limits<double>::quiet_NaN(); // keeps what is shown
    view.setModel (m);
    ASSERT_EQ (view.easedValues().size(), 1u);
    EXPECT_EQ (view.easedValues()[0][0], -40.0) << "same point counts: the curve eases";
    view.animateStep (100.045);
    // After one time constant 1/e of the 10 dB gap is left, 3.68 dB, so the curve stands near
    // -33.68.
    EXPECT_NEAR (-30.0 - view.easedValues()[0][0], 10.0 * std::exp (-1.0), 1e-9);
    EXPECT_EQ (view.easedValues()[0][1], -40.0);

    m.traces.push_back (t);
    view.setModel (m);
    ASSERT_EQ (view.easedValues().size(), 2u);
    EXPECT_EQ (view.easedValues()[0][0], -30.0) << "one more trace: shown at once";

    view.setLiveStreaming (false);
    EXPECT_TRUE (view.easedValues().empty());
    view.removeFromDesktop();
}
