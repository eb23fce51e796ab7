/*
 * Shows a chart model on screen and turns pointer, wheel and display frames into view state laid
 * over it. The stored model keeps its own axis limits: painting, drag zoom and wheel zoom start
 * from effectiveModel(), a copy carrying the zoom ranges. While streaming, syncAnimation() fills
 * shownY from the traces, animateStep() moves it towards the model's y values, and paint() draws
 * it in their place. Mouse down, drag and up share dragStart, dragEnd and dragging, and a zoom is
 * decided on release. Turn streaming on before setModel(), since the switch alone leaves shownY
 * empty.
 */
#include "charts/VhChartView.h"
#include "signal/VhNumberFormat.h"

#include "charts/VhChartMapping.h"
#include "charts/VhChartReadout.h"
#include "charts/VhChartRenderer.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <cmath>

namespace
{
// Seconds after which 1/e, about 37 %, of the distance to the target is left.
constexpr double easeTimeConstant = 0.045;
// Caps the step after a stall or on the first frame: exp (-0.1 / 0.045) is about 0.11, so one
// frame closes at most 89 % of a gap.
constexpr double longestFrameStep = 0.1;
const juce::String zoomHint ("ZOOM - DOUBLE-CLICK OR DRAG UP-LEFT RESETS");

// A band has a lower edge for each point. shownY holds a single y per point, so syncAnimation()
// does not ease bands.
bool isBand (const VhChartTrace& t)
{
    return ! t.yLow.empty() && t.yLow.size() == t.points.size();
}

// Lighter divides the distance to white by k, darker divides the value itself: 100 with k = 2
// gives 177 or 50. Keep k at 1 or above, or the results can leave the byte range.
juce::Colour shade (juce::Colour c, double k, bool lighter)
{
    const auto f = [k, lighter] (juce::uint8 v)
    { return static_cast<juce::uint8> (lighter ? 255 - (255 - v) / k : v / k); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}
} // namespace

// The callback uses model, streaming, shownY and lastFrameTime, so vblank is declared after them:
// they exist before it attaches and outlive it.
VhChartView::VhChartView()
    // JUCE 7's frame callback carries no time stamp: the high-resolution counter stands in.
    : vblank (this, [this] { animateStep (juce::Time::getMillisecondCounterHiRes() / 1000.0); })
{
}

void VhChartView::setModel (VhChartModel newModel)
{
    model = std::move (newModel);
    // Must follow the move, because it compares shownY with the new traces. Zooms stay in force
    // across models.
    syncAnimation();
    repaint();
}

VhChartModel VhChartView::effectiveModel() const
{
    // A copy, so callers may change it freely; paint() overwrites its points with the eased
    // values.
    auto shown = model;
    if (xZoomed)
    {
        shown.xAxis.min = xZoom.getStart();
        shown.xAxis.max = xZoom.getEnd();
    }
    if (yZoomed)
    {
        shown.yAxis.min = yZoom.getStart();
        shown.yAxis.max = yZoom.getEnd();
    }
    return shown;
}

juce::Rectangle<float> VhChartView::plotBounds() const
{
    // Same area and scale as paint() hands to renderChart(), so overlays and pointer positions
    // refer to the same layout. Zooming changes axis limits only, so the stored model's title will
    // do.
    return plotArea (getLocalBounds().toFloat(), 1.0f, xTitleIsWide (model));
}

void VhChartView::setLiveStreaming (bool on)
{
    streaming = on;
    if (! on)
        shownY.clear();
}

void VhChartView::syncAnimation()
{
    // When the shapes match, the old shown values are kept as the start of the motion: a point
    // shown at -12 whose new value is -6 moves up from -12.
    if (streaming && shownY.size() == model.traces.size())
    {
        bool same = true;
        for (size_t i = 0; i < model.traces.size() && same; ++i)
            same = shownY[i].size() == model.traces[i].points.size() && ! isBand (model.traces[i]);
        if (same)
            return;
    }
    shownY.clear();
    if (! streaming)
        return;
    // Starting at the model's own values shows the curves at once; motion begins with the next
    // model of the same shape.
    for (const auto& trace : model.traces)
    {
        std::vector<double> ys;
        for (const auto& p : trace.points)
            ys.push_back (p.second);
        shownY.push_back (std::move (ys));
    }
}

void VhChartView::animateStep (double nowSeconds)
{
    const auto dt = nowSeconds - lastFrameTime;
    // Stored before the early return, so that the time spent idle or hidden does not count as one
    // long step later.
    lastFrameTime = nowSeconds;
    if (! streaming || shownY.empty() || ! isShowing())
        return;
    // The fraction of the gap that remains. Being exponential in time, it does not depend on the
    // frame rate: two 10 ms steps leave as much as one of 20 ms. A clock running backwards counts
    // as no time.
    const auto k = std::exp (-std::clamp (dt, 0.0, longestFrameStep) / easeTimeConstant);
    bool moved = false;
    for (size_t t = 0; t < shownY.size() && t < model.traces.size(); ++t)
    {
        auto& shown = shownY[t];
        const auto& points = model.traces[t].points;
        for (size_t i = 0; i < shown.size() && i < points.size(); ++i)
        {
            // For a non-finite model value the shown value is its own target, so a finite point
            // holds its last height.
            const auto target = std::isfinite (points[i].second) ? points[i].second : shown[i];
            // In y axis units. Without this threshold the ever smaller steps would keep the view
            // repainting.
            if (std::abs (target - shown[i]) > 0.005)
            {
                // With a gap of 10 and a 45 ms step, k is 0.37 and the value moves by 6.3.
                shown[i] += (target - shown[i]) * (1.0 - k);
                moved = true;
            }
        }
    }
    if (moved)
        repaint();
}

void VhChartView::setPlayhead (double x, juce::uint32 colour)
{
    // NaN never equals itself, so the comparison below would repaint on each call while the marker
    // stays hidden.
    if (! std::isfinite (x) && ! std::isfinite (playheadX))
        return;
    if (x == playheadX && colour == playheadColour)
        return;
    playheadX = x;
    playheadColour = colour;
    repaint();
}

void VhChartView::setXZoom (juce::Range<double> range)
{
    xZoom = range;
    xZoomed = true;
    repaint();
}

void VhChartView::clearPointerState()
{
    if (! xZoomed && ! yZoomed && ! dragging)
        return;
    // Only the flags drop. xZoom and yZoom keep their old numbers, so the range getters mean
    // something only while the matching flag is set.
    xZoomed = yZoomed = dragging = false;
    repaint();
}

void VhChartView::paint (juce::Graphics& g)
{
    auto shown = effectiveModel();
    // The eased values go into the same copy that the readout searches, so it picks points where
    // they are drawn. A trace whose point count differs keeps the model's values.
    if (streaming && shownY.size() == shown.traces.size())
        for (size_t t = 0; t < shownY.size(); ++t)
            if (! shownY[t].empty() && shownY[t].size() == shown.traces[t].points.size())
                for (size_t i = 0; i < shownY[t].size(); ++i)
                    shown.traces[t].points[i].second = shownY[t][i];

    renderChart (g, shown, getLocalBounds().toFloat(), 1.0f);
    const auto plot = plotBounds();
    if (xZoomed || yZoomed)
        drawZoomHint (g, plot);
    if (dragging)
        drawZoomPreview (g, plot);
    drawPlayhead (g, shown, plot);
    if (hovering && ! dragging)
        drawReadout (g, shown, plot);
}

void VhChartView::drawZoomHint (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const auto font = ZuFonts::font (12.0f, 700);
    // Each glyph adds its advance plus 1 pixel of tracking, and the last pixel is taken off again:
    // three glyphs of 7 pixels make 23.
    float sum = 0.0f;
    for (const auto c : zoomHint)
        sum += ZuHouseTheme::glyphAdvance (font, c) + 1.0f;
    const auto w = std::ceil (std::max (0.0f, sum - 1.0f));
    // The cast selects the 0 to 255 overload of withAlpha, not the float one that runs from 0 to
    // 1; 230 is about 90 %.
    g.setColour (ZuColours::well.withAlpha (static_cast<juce::uint8> (230)));
    g.fillRoundedRectangle (plot.getRight() - w - 20.0f, plot.getBottom() - 24.0f, w + 20.0f, 20.0f, 4.0f);
    g.setFont (font);
    g.setColour (shade (ZuColours::textMuted, 1.6, false));
    // The text area starts 6 pixels inside the box and has 8 spare, so the centred text gets 10
    // pixels on either side.
    ZuHouseTheme::drawTrackedText (g, zoomHint, { plot.getRight() - w - 14.0f, plot.getBottom() - 22.0f, w + 8.0f, 16.0f },
                                   juce::Justification::centred, 1.0f);
}

void VhChartView::drawZoomPreview (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    if (std::abs (dragEnd.x - dragStart.x) <= 3.0f)
        return;
    if (dragStart.x > dragEnd.x && dragStart.y > dragEnd.y)
        return; // up and to the left resets instead
    juce::Rectangle<float> preview;
    // A nearly level drag will zoom x alone, so the preview spans the plot's full height.
    // mouseUp() uses the same 8 pixels for its y zoom.
    if (std::abs (dragEnd.y - dragStart.y) < 8.0f)
        preview = juce::Rectangle<float>::leftTopRightBottom (std::min (dragStart.x, dragEnd.x), plot.getY(),
                                                              std::max (dragStart.x, dragEnd.x), plot.getBottom());
    else
        preview = juce::Rectangle<float> (dragStart, dragEnd).getIntersection (plot);
    if (preview.isEmpty())
        return;
    g.setColour (ZuColours::neutral.withAlpha (static_cast<juce::uint8> (26)));
    g.fillRoundedRectangle (preview, 3.0f);
    g.setColour (ZuColours::neutral.withAlpha (static_cast<juce::uint8> (178)));
    g.drawRoundedRectangle (preview.reduced (0.5f), 3.0f, 1.0f);
}

void VhChartView::drawPlayhead (juce::Graphics& g, const VhChartModel& shown, juce::Rectangle<float> plot) const
{
    // Sorting the limits lets a descending axis work. They are the zoomed limits, so a marker
    // outside the visible stretch is left out.
    const auto lo = std::min (shown.xAxis.min, shown.xAxis.max), hi = std::max (shown.xAxis.min, shown.xAxis.max);
    if (! std::isfinite (playheadX) || playheadX < lo || playheadX > hi)
        return;
    const auto p = xToPixel (playheadX, shown.xAxis, plot);
    const juce::Colour colour (playheadColour);
    // A 4 pixel halo at a quarter opacity under a 1.5 pixel core, both centred on p.
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (64)));
    g.fillRect (juce::Rectangle<float> (p - 2.0f, plot.getY(), 4.0f, plot.getHeight()));
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (p - 0.75f, plot.getY(), 1.5f, plot.getHeight()));
}

// Has two forms: crosshair, ring and value box for the nearest trace point, or, with no point
// picked, a line at the pointer plus the heat picture's cell value. The model passed must be the
// one just drawn, since the pick holds indices into its traces.
void VhChartView::drawReadout (juce::Graphics& g, const VhChartModel& shown, juce::Rectangle<float> plot) const
{
    if (! (hoverPos.x >= plot.getX() && hoverPos.x < plot.getRight() && hoverPos.y >= plot.getY() && hoverPos.y < plot.getBottom()))
        return;
    const auto valueFont = ZuFonts::font (13.0f, 400);
    if (const auto pick = nearestPoint (shown, plot, hoverPos))
    {
        const auto& trace = shown.traces[static_cast<size_t> (pick->trace)];
        const auto [x, y] = trace.points[pick->point];
        const auto px = pick->pixel.x, py = pick->pixel.y;
        const juce::Colour colour (trace.colour);
        g.setColour (shade (ZuColours::outline, 1.35, true));
        // Truncating puts the hairline on whole pixels; at a fraction it would blur over two.
        g.fillRect (juce::Rectangle<float> (std::trunc (px), plot.getY(), 1.0f, plot.getHeight()));
        g.fillRect (juce::Rectangle<float> (plot.getX(), std::trunc (py), plot.getWidth(), 1.0f));
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (pick->pixel), 1.6f);

        const auto labelFont = ZuFonts::font (12.0f, 700);
        // Some traces are stored shifted to share the y axis. Taking the offset off restores the
        // real value: 50 drawn with an offset of 40 reads 10.
        const auto valueLine = formatAxisValue (x, shown.xAxis) + "   " + formatAxisValue (y - trace.readoutOffset, shown.yAxis);
        const auto width = std::max (labelFont.getStringWidthFloat (trace.label), valueFont.getStringWidthFloat (valueLine)) + 24.0f;
        auto left = px + 14.0f;
        // Flips to the left of the point when the box would cross the right edge: with the edge at
        // 600, px = 550 and a width of 120, 684 is too far and left becomes 416.
        if (left + width > plot.getRight())
            left = px - width - 14.0f;
        // The box is 40 high, so this leaves 10 pixels above the point; near the plot's top it
        // goes below instead.
        auto top = py - 50.0f;
        if (top < plot.getY())
            top = py + 12.0f;
        const juce::Rectangle<float> box (left, top, width, 40.0f);
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (115)));
        g.fillRoundedRectangle (box.translated (0.0f, 1.5f), 5.0f);
        g.setColour (ZuColours::background);
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (153)));
        g.drawRoundedRectangle (box.reduced (0.5f), 5.0f, 1.0f);
        g.setFont (labelFont);
        g.setColour (colour);
        // The two rows fill the height of 40: 5 margin, 14.4 label, 15.6 values, 5 margin.
        g.drawText (trace.label, juce::Rectangle<float> (box.getX() + 12.0f, box.getY() + 5.0f, width - 24.0f, 14.4f),
                    juce::Justification::centredLeft, true);
        g.setFont (valueFont);
        g.setColour (ZuColours::text);
        g.drawText (valueLine, juce::Rectangle<float> (box.getX() + 12.0f, box.getY() + 19.4f, width - 24.0f, 15.6f),
                    juce::Justification::centredLeft, true);
        return;
    }

    g.setColour (shade (ZuColours::outline, 1.2, true));
    g.fillRect (juce::Rectangle<float> (std::trunc (hoverPos.x), plot.getY(), 1.0f, plot.getHeight()));
    if (! isValidGrid (shown.grid))
        return;
    const auto x = pixelToX (hoverPos.x, shown.xAxis, plot);
    const auto y = pixelToY (hoverPos.y, shown.yAxis, plot);
    const auto cell = gridValueAt (shown.grid, x, y);
    // A cell without a finite value gets the vertical line alone.
    if (! std::isfinite (cell))
        return;
    g.fillRect (juce::Rectangle<float> (plot.getX(), std::trunc (hoverPos.y), plot.getWidth(), 1.0f));
    const auto text = formatAxisValue (x, shown.xAxis) + "   " + formatAxisValue (y, shown.yAxis) + "   "
                      + formatFixed (cell, 1) + " " + shown.grid.unit;
    const auto width = valueFont.getStringWidthFloat (text) + 24.0f;
    auto left = hoverPos.x + 14.0f;
    if (left + width > plot.getRight())
        left = hoverPos.x - width - 14.0f;
    auto top = hoverPos.y - 34.0f;
    if (top < plot.getY())
        top = hoverPos.y + 12.0f;
    const juce::Rectangle<float> box (left, top, width, 24.0f);
    g.setColour (ZuColours::background);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (shade (ZuColours::outline, 1.3, true));
    g.drawRoundedRectangle (box.reduced (0.5f), 5.0f, 1.0f);
    g.setFont (valueFont);
    g.setColour (ZuColours::text);
    g.drawText (text, box.reduced (12.0f, 0.0f), juce::Justification::centredLeft, true);
}

void VhChartView::mouseMove (const juce::MouseEvent& e)
{
    hovering = true;
    hoverPos = e.position;
    repaint();
}

void VhChartView::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    dragging = false;
    repaint();
}

void VhChartView::mouseDown (const juce::MouseEvent& e)
{
    // dragging stays false until the pointer moves, which lets mouseUp() tell a click from a drag.
    dragStart = dragEnd = e.position;
    dragging = false;
}

void VhChartView::mouseDrag (const juce::MouseEvent& e)
{
    dragging = true;
    // hoverPos follows too, so the readout returns at the release point and not where the drag
    // began.
    dragEnd = hoverPos = e.position;
    repaint();
}

void VhChartView::mouseUp (const juce::MouseEvent& e)
{
    const auto plot = plotBounds();
    if (dragging)
    {
        dragging = false;
        // Tested before the zoom, which ignores direction. From (300, 200), releasing at (250,
        // 150) resets both axes, while (250, 195) is too level and zooms x.
        if (dragEnd.x < dragStart.x - 8.0f && dragEnd.y < dragStart.y - 8.0f)
        {
            xZoomed = yZoomed = false;
            repaint();
            return;
        }
        // Pixels are read against the zoomed axes, so a second drag narrows the first zoom.
        const auto shown = effectiveModel();
        const auto g0 = std::clamp (std::min (dragStart.x, dragEnd.x), plot.getX(), plot.getRight());
        const auto h0 = std::clamp (std::max (dragStart.x, dragEnd.x), plot.getX(), plot.getRight());
        if (h0 - g0 >= 8.0f)
        {
            const auto a = pixelToX (g0, shown.xAxis, plot);
            const auto b = pixelToX (h0, shown.xAxis, plot);
            // Limits how far a drag can zoom in. On a log axis the ends must differ by 2 %: 1000
            // to 1010 is refused, 1000 to 1030 accepted. The 1e-9 floor avoids dividing by zero.
            const bool accepted = shown.xAxis.log ? b / std::max (a, 1e-9) >= 1.02 : b - a >= 1e-9;
            if (accepted)
            {
                xZoom = { a, b };
                xZoomed = true;
                const auto top = std::clamp (std::min (dragStart.y, dragEnd.y), plot.getY(), plot.getBottom());
                const auto bottom = std::clamp (std::max (dragStart.y, dragEnd.y), plot.getY(), plot.getBottom());
                // y zooms only along with an accepted x range; a flatter drag leaves an earlier y
                // zoom in place.
                if (bottom - top >= 8.0f)
                {
                    // Pixel y grows downwards, so the bottom edge gives the lower value.
                    const auto lowValue = pixelToY (bottom, shown.yAxis, plot);
                    const auto highValue = pixelToY (top, shown.yAxis, plot);
                    if (highValue - lowValue > 1e-9)
                    {
                        yZoom = { lowValue, highValue };
                        yZoomed = true;
                    }
                }
            }
        }
        // Needed even when no zoom was accepted, to remove the preview.
        repaint();
        return;
    }
    // Reached only without a drag. The x handed on is in axis units under the current zoom.
    if (onPlotClick != nullptr && e.mouseWasClicked() && ! e.mods.isRightButtonDown() && e.position == e.mouseDownPosition
        && plot.contains (e.position))
        onPlotClick (pixelToX (e.position.x, effectiveModel().xAxis, plot));
}

void VhChartView::mouseDoubleClick (const juce::MouseEvent&)
{
    clearPointerState();
}

void VhChartView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto plot = plotBounds();
    // Falls back to the sideways delta, so a horizontal wheel works as well.
    const auto d = static_cast<double> (wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX);
    // The strip left of the plot drives y; everything below the plot, its left corner included,
    // drives x. Elsewhere the event goes to the base class, which passes it to the parent.
    if (e.position.x < plot.getX() && e.position.y <= plot.getBottom())
        zoomAxis (true, d, e.position.y, e.mods.isCtrlDown());
    else if (e.position.y > plot.getBottom())
        zoomAxis (false, -d, e.position.x, e.mods.isCtrlDown());
    else
        Component::mouseWheelMove (e, wheel);
}

void VhChartView::zoomAxis (bool yAxis, double amount, float pointer, bool aroundPointer)
{
    const auto shown = effectiveModel();
    const auto& axis = yAxis ? shown.yAxis : shown.xAxis;
    const auto plot = plotBounds();
    // Works in decades on a log axis, so equal wheel steps move equal distances on screen: 100 and
    // 10000 become 2 and 4. The floor keeps zero and negatives out of the logarithm.
    const auto units = [&axis] (double v) { return axis.log ? std::log10 (std::max (v, 1e-9)) : v; };
    const auto lo = units (axis.min), hi = units (axis.max);
    // Written as a negation so that NaN limits are refused along with empty and descending ones.
    if (! (hi > lo))
        return;
    double newLo, newHi;
    if (aroundPointer)
    {
        const auto v = units (yAxis ? pixelToY (pointer, axis, plot) : pixelToX (pointer, axis, plot));
        // Scales both sides about v, which keeps its place on screen. For 0 to 10 with v = 2 and
        // amount 0.1, m is 0.82 and the range becomes 0.36 to 8.55.
        const auto m = std::exp (-2.0 * amount);
        newHi = v + (hi - v) * m;
        newLo = v - (v - lo) * m;
    }
    else
    {
        // Pans by half the span per unit of amount, span unchanged: 100 to 10000 on a log axis
        // with 0.1 becomes about 126 to 12589.
        const auto shift = amount * (hi - lo) * 0.5;
        newLo = lo + shift;
        newHi = hi + shift;
    }
    if (! (newHi - newLo >= 1e-9))
        return;
    // Back from decades to axis values, the form effectiveModel() puts into the limits.
    const juce::Range<double> range (axis.log ? std::pow (10.0, newLo) : newLo, axis.log ? std::pow (10.0, newHi) : newHi);
    (yAxis ? yZoom : xZoom) = range;
    (yAxis ? yZoomed : xZoomed) = true;
    repaint();
}
