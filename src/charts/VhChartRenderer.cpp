/*
 * Draws a chart model into a rectangle of a JUCE graphics context, with line widths, margins and
 * text scaled by one factor s. renderChart works out the layout once and hands it with colours and
 * fonts to the drawing steps, which run back to front: heat picture, grid and tick labels, titles,
 * then fills, curves and markers inside a clip that follows the reveal, and last the legends and
 * the notice. The steps keep no state between calls, and points with non-finite values are dropped
 * instead of drawn.
 */
#include "charts/VhChartRenderer.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <algorithm>
#include <cmath>

namespace
{
// Automatic ticks never draw more lines than this, whatever range a model gives.
constexpr double mostAutomaticTicks = 400.0;

// Replaces the colour's own alpha by the fraction a, whatever it was before: 0.2 gives 51. To
// weaken an alpha that is already there, use faded.
juce::Colour alpha (juce::Colour c, float a)
{
    return c.withAlpha (static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (a * 255.0f))));
}

// Multiplies the alpha the colour already has: 200 at t 0.5 becomes 100. Only the upper end is
// limited, so t must not be negative; Layout::t is held to 0..1.
juce::Colour faded (juce::Colour c, float t)
{
    return c.withAlpha (static_cast<juce::uint8> (juce::jmin (255, juce::roundToInt (c.getAlpha() * t))));
}

juce::Colour darkened (juce::Colour c, double k)
{
    const auto d = [k] (juce::uint8 v) { return static_cast<juce::uint8> (v / k); };
    return juce::Colour (d (c.getRed()), d (c.getGreen()), d (c.getBlue()), c.getAlpha());
}

// Shrinks each channel's distance to 255 by k, so no channel overflows for k of 1 or more. Channel
// 55 with k 1.35: 255 - 200 / 1.35 is 106.85, cut to 106.
juce::Colour lightened (juce::Colour c, double k)
{
    const auto l = [k] (juce::uint8 v) { return static_cast<juce::uint8> (255 - (255 - v) / k); };
    return juce::Colour (l (c.getRed()), l (c.getGreen()), l (c.getBlue()), c.getAlpha());
}

struct Look
{
    juce::Colour majorGrid = alpha (ZuColours::outline, 0.8f);
    juce::Colour minorGrid = alpha (darkened (ZuColours::outline, 1.35), 0.55f);
    juce::Colour zeroLine = lightened (ZuColours::outline, 1.35);
    juce::Colour tickText = darkened (ZuColours::textMuted, 1.6);
    juce::Colour legendText = ZuColours::textMuted;
    juce::Colour pill = ZuColours::well;
    juce::Colour alert = ZuColours::danger;
    juce::Colour legendBackdrop = alpha (ZuColours::background, 0.85f);
};

// Text sizes grow with s but stop shrinking at 12, to stay readable on a small chart. The tick
// font is the code typeface where there is one, and that one follows s directly.
struct Fonts
{
    explicit Fonts (float s)
        : title (ZuFonts::font (std::max (12.0f, 12.0f * s), 700)),
          legend (ZuFonts::font (std::max (12.0f, 12.0f * s), 600)),
          tick (ZuFonts::codeTypeface() != nullptr ? juce::Font (ZuFonts::codeTypeface()).withHeight (12.0f * s)
                                                   : ZuFonts::font (std::max (12.0f, 12.0f * s), 500))
    {
    }
    juce::Font title, legend, tick;
};

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** Limits that tick generation can walk: the model's when they make a range, else the mapping's. */
std::pair<double, double> tickLimits (const VhChartAxis& axis)
{
    const auto range = mappingRange (axis);
    // On a log axis the mapping range holds powers of ten, while ticks are compared as plain
    // values: a range of 2 to 4 becomes 100 to 10000.
    if (axis.log)
        return { std::pow (10.0, range.getStart()), std::pow (10.0, range.getEnd()) };
    return { range.getStart(), range.getEnd() };
}

// Tick i lies at first + i * step. Multiplying instead of adding up steps keeps rounding errors
// from growing along the axis; a count of 0 draws no ticks.
struct AutoTicks
{
    double first = 0.0, step = 1.0;
    int count = 0;
};

// Takes the smallest listed step that cuts the range into at most 8 intervals, or 100 for a range
// above 480. For -50 to 3, 53 / 8 is 6.6, so the step is 10, the first tick -50 and the count
// floor (5.3) + 1 = 6, which ends at 0.
AutoTicks automaticTicks (const VhChartAxis& axis)
{
    const auto [lo, hi] = tickLimits (axis);
    AutoTicks ticks;
    ticks.step = 100.0;
    for (const double candidate : { 1.0, 2.0, 3.0, 6.0, 10.0, 12.0, 20.0, 40.0, 60.0 })
        if (candidate >= (hi - lo) / 8.0)
        {
            ticks.step = candidate;
            break;
        }
    ticks.first = std::ceil (lo / ticks.step) * ticks.step;
    const auto n = std::floor ((hi + 1e-9 - ticks.first) / ticks.step) + 1.0;
    // The count is checked as a double, because casting a NaN or a huge value to int is undefined.
    // A count above the limit gives no ticks at all, not the first 400.
    ticks.count = std::isfinite (n) && n > 0.0 && n <= mostAutomaticTicks ? static_cast<int> (n) : 0;
    return ticks;
}

void verticalLine (juce::Graphics& g, float x, juce::Rectangle<float> plot, float s)
{
    g.fillRect (juce::Rectangle<float> (x - s / 2.0f, plot.getY(), s, plot.getHeight()));
}

void horizontalLine (juce::Graphics& g, float y, juce::Rectangle<float> plot, float s)
{
    g.fillRect (juce::Rectangle<float> (plot.getX(), y - s / 2.0f, plot.getWidth(), s));
}

// Geometry that renderChart fills in once and the steps only read. wideTitle means the x title has
// a row of its own below the tick labels; revealEdge is the x pixel the left-to-right reveal has
// reached.
struct Layout
{
    juce::Rectangle<float> area, plot;
    float s = 1.0f;
    float t = 1.0f;   // text fade
    float revealEdge = 0.0f;
    bool wideTitle = false;
    juce::Rectangle<float> xTitleBox;
};

// Ticks come from the model if it has its own, else from frequencyTicks() on a log axis, else from
// automaticTicks. A tick without a label gets the fainter minor line.
void drawXTicks (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto& axis = m.xAxis;
    const auto s = l.s;
    const auto labelTop = l.plot.getBottom() + 4.0f * s;
    // A narrow x title shares the row of the tick labels, so a label that comes too close to it is
    // left out while its grid line stays. A wide title sits lower and needs no check.
    const bool avoidTitle = axis.title.isNotEmpty() && ! l.wideTitle;
    const auto drawLabel = [&] (double value, const juce::String& label)
    {
        const auto x = xToPixel (value, axis, l.plot);
        const auto w = textWidth (fonts.tick, label);
        const juce::Rectangle<float> clearance (x - (w + 12.0f * s) / 2.0f, labelTop, w + 12.0f * s, 14.0f * s);
        if (avoidTitle && clearance.intersects (l.xTitleBox))
            return;
        g.setFont (fonts.tick);
        g.setColour (look.tickText);
        g.drawText (label, juce::Rectangle<float> (x - (w + 8.0f * s) / 2.0f, labelTop, w + 8.0f * s, 14.0f * s),
                    juce::Justification::centredTop, false);
    };

    const auto& own = ! axis.ticks.empty() ? axis.ticks : frequencyTicks();
    if (! axis.ticks.empty() || axis.log)
    {
        const auto [lo, hi] = tickLimits (axis);
        for (const auto& tick : own)
        {
            // The negated test also skips a NaN tick value. For positive limits the factors leave
            // room for the rounding of pow, so a tick right at the end survives: hi 20000 admits
            // up to 20020.
            if (! (tick.value >= lo * 0.999 && tick.value <= hi * 1.001))
                continue;
            g.setColour (tick.label.isNotEmpty() ? look.majorGrid : look.minorGrid);
            verticalLine (g, xToPixel (tick.value, axis, l.plot), l.plot, s);
            if (tick.label.isNotEmpty())
                drawLabel (tick.value, tick.label);
        }
        return;
    }
    const auto ticks = automaticTicks (axis);
    for (int i = 0; i < ticks.count; ++i)
    {
        const auto value = ticks.first + i * ticks.step;
        const bool zero = std::abs (value) < 1e-9;
        g.setColour (zero ? look.zeroLine : look.majorGrid);
        verticalLine (g, xToPixel (value, axis, l.plot), l.plot, s);
        const bool whole = std::abs (value - std::round (value)) < 1e-9;
        drawLabel (value, zero ? juce::String ("0") : juce::String (value, whole ? 0 : 1));
    }
}

void drawYTicks (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto& axis = m.yAxis;
    const auto s = l.s;
    const auto drawLine = [&] (double value, juce::Colour colour, const juce::String& label)
    {
        const auto y = yToPixel (value, axis, l.plot);
        g.setColour (colour);
        horizontalLine (g, y, l.plot, s);
        if (label.isEmpty())
            return;
        g.setFont (fonts.tick);
        g.setColour (look.tickText);
        g.drawText (label, juce::Rectangle<float> (l.area.getX() + 2.0f * s, y - 7.0f * s, 34.0f * s, 14.0f * s),
                    juce::Justification::centredRight, false);
    };
    if (! axis.ticks.empty())
    {
        const auto [lo, hi] = tickLimits (axis);
        for (const auto& tick : axis.ticks)
        {
            if (! (tick.value >= lo - 1e-9 && tick.value <= hi + 1e-9))
                continue;
            // A leading "=" asks for the zero line's colour and is cut off before drawing, so "=0"
            // is labelled 0. A bare "=" leaves an empty label and draws just the line.
            if (tick.label.startsWith ("="))
                drawLine (tick.value, look.zeroLine, tick.label.substring (1));
            else
                drawLine (tick.value, look.majorGrid, tick.label);
        }
        return;
    }
    const auto ticks = automaticTicks (axis);
    for (int i = 0; i < ticks.count; ++i)
    {
        const auto value = ticks.first + i * ticks.step;
        const bool zero = std::abs (value) < 1e-9;
        drawLine (value, zero ? look.zeroLine : look.majorGrid, juce::String (juce::roundToInt (zero ? 0.0 : value)));
    }
}

// Works from pixels back to values, looking up the grid at each pixel's centre, so the picture has
// the plot's resolution whatever the size of the grid. The image starts transparent, and pixels
// without a finite value stay that way.
void drawHeatPicture (juce::Graphics& g, const VhChartModel& m, const Layout& l)
{
    const auto& grid = m.grid;
    const auto width = std::max (1, static_cast<int> (l.plot.getWidth()));
    const auto height = std::max (1, static_cast<int> (l.plot.getHeight()));
    juce::Image picture (juce::Image::ARGB, width, height, true);
    const auto span = std::max (1e-6f, grid.ceiling - grid.floor);
    {
        // The inner scope ends the pixel access before the image is drawn, because BitmapData may
        // hand its changes back to the image only when it is destroyed.
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        std::vector<double> ys (static_cast<size_t> (height));
        for (int k = 0; k < height; ++k)
            ys[static_cast<size_t> (k)] = pixelToY (l.plot.getY() + static_cast<float> (k) + 0.5f, m.yAxis, l.plot);
        for (int c = 0; c < width; ++c)
        {
            const auto x = pixelToX (l.plot.getX() + static_cast<float> (c) + 0.5f, m.xAxis, l.plot);
            for (int k = 0; k < height; ++k)
            {
                const auto v = gridValueAt (grid, x, ys[static_cast<size_t> (k)]);
                if (std::isfinite (v))
                    pixels.setPixelColour (c, k, heatColour ((v - grid.floor) / span));
            }
        }
    }
    // Images are drawn with the context's current opacity, which an earlier transparent colour may
    // have lowered.
    g.setOpacity (1.0f);
    g.drawImageAt (picture, static_cast<int> (l.plot.getX()), static_cast<int> (l.plot.getY()));
}

void drawTitles (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto s = l.s;
    g.setFont (fonts.title);
    g.setColour (faded (look.tickText, l.t));
    ZuHouseTheme::drawTrackedText (g, axisTitleText (m.yAxis.title),
                                   { l.area.getX() + 8.0f * s, l.area.getY() + 6.0f * s, l.area.getWidth() - 16.0f * s, 18.0f * s },
                                   juce::Justification::centredLeft, 1.2f * s);
    if (m.xAxis.title.isNotEmpty())
        ZuHouseTheme::drawTrackedText (g, axisTitleText (m.xAxis.title), l.xTitleBox, juce::Justification::centredRight, 1.2f * s);
}

/** The finite points of a trace as pixels, with y clamped to lo..hi; a non-finite value ends a piece. */
juce::Path linePath (const VhChartTrace& trace, const VhChartModel& m, juce::Rectangle<float> plot, double lo, double hi,
                     int& segments)
{
    juce::Path path;
    bool open = false;
    // Counts the joined pairs of points, so the caller can tell a path with something to stroke
    // from one of lone points.
    segments = 0;
    for (const auto& [x, y] : trace.points)
    {
        const auto px = xToPixel (x, m.xAxis, plot);
        // Finiteness is tested before clamping, since clamp would turn an infinite y into an
        // ordinary point at the limit.
        const auto py = std::isfinite (y) ? yToPixel (std::clamp (y, lo, hi), m.yAxis, plot) : NAN;
        if (! std::isfinite (px) || ! std::isfinite (py))
        {
            // A gap is not bridged: the next usable point starts a new piece. The points a, b,
            // NaN, c, d give two pieces and a segment count of 2.
            open = false;
            continue;
        }
        if (open)
        {
            path.lineTo (px, py);
            ++segments;
        }
        else
        {
            path.startNewSubPath (px, py);
            open = true;
        }
    }
    return path;
}

/** An outline in plot pixels, its y values held between lo and hi; a point that maps to no pixel
    (a non-finite value) is left out. */
struct ClampedOutline
{
    const VhChartModel& m;
    const Layout& l;
    double lo, hi;
    juce::Path path {};
    bool started = false;

    void add (double x, double y)
    {
        const auto px = xToPixel (x, m.xAxis, l.plot);
        const auto py = std::isfinite (y) ? yToPixel (std::clamp (y, lo, hi), m.yAxis, l.plot) : NAN;
        // Unlike in linePath, a dropped point does not split the shape; its neighbours are joined,
        // because a fill needs one closed outline.
        if (! std::isfinite (px) || ! std::isfinite (py))
            return;
        started ? path.lineTo (px, py) : path.startNewSubPath (px, py);
        started = true;
    }
};

void drawFills (juce::Graphics& g, const VhChartModel& m, const Layout& l)
{
    // Fills and lines may run up to 20 axis units past the y range, while bands are held at the
    // range itself. For -100 to 0, a value of 15 stays and 50 becomes 20.
    const auto lo = m.yAxis.min - 20.0, hi = m.yAxis.max + 20.0;
    for (const auto& trace : m.traces)
    {
        if (trace.fillTo < 0 || trace.fillTo >= static_cast<int> (m.traces.size()))
            continue;
        const auto& other = m.traces[static_cast<size_t> (trace.fillTo)];
        if (trace.points.size() < 2 || other.points.size() < 2)
            continue;
        ClampedOutline area { m, l, lo, hi };
        for (const auto& [x, y] : trace.points)
            area.add (x, y);
        // The second trace is walked backwards so the outline runs round the area; walked
        // forwards, the joining edges would cut across it.
        for (auto it = other.points.rbegin(); it != other.points.rend(); ++it)
            area.add (it->first, it->second);
        if (! area.started)
            continue;
        area.path.closeSubPath();
        g.setColour (alpha (juce::Colour (trace.colour), 0.12f));
        g.fillPath (area.path);
    }
}

// Goes along the points, back along yLow, and closes the loop. The two lists must have equal
// length, since yLow is read with the points' indexes; renderChart checks this before the call.
void drawBand (juce::Graphics& g, const VhChartTrace& trace, const VhChartModel& m, const Layout& l)
{
    ClampedOutline outline { m, l, m.yAxis.min, m.yAxis.max };
    for (const auto& [x, y] : trace.points)
        outline.add (x, y);
    for (auto i = trace.points.size(); i-- > 0;)
        outline.add (trace.points[i].first, trace.yLow[i]);
    if (! outline.started)
        return;
    auto& band = outline.path;
    band.closeSubPath();
    const juce::Colour colour (trace.colour);
    const auto s = l.s;
    if (trace.glow)
    {
        g.setColour (alpha (colour, 0.18f));
        g.strokePath (band, juce::PathStrokeType (3.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (alpha (colour, 0.55f));
    g.fillPath (band);
    g.setColour (alpha (colour, 0.95f));
    g.strokePath (band, juce::PathStrokeType (std::max (0.6f, 0.4f * trace.lineWidth) * s, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}

void drawLine (juce::Graphics& g, const VhChartTrace& trace, const VhChartModel& m, const Layout& l)
{
    int segments = 0;
    const auto path = linePath (trace, m, l.plot, m.yAxis.min - 20.0, m.yAxis.max + 20.0, segments);
    // This return also protects the code below: one segment means at least two usable points, so
    // the median has a value and firstX and lastX are set.
    if (segments == 0)
        return;
    const juce::Colour colour (trace.colour);
    const auto s = l.s;
    if (trace.fillUnder)
    {
        std::vector<float> ys;
        float firstX = NAN, lastX = NAN;
        for (const auto& [x, y] : trace.points)
        {
            const auto px = xToPixel (x, m.xAxis, l.plot);
            if (! std::isfinite (y) || ! std::isfinite (px))
                continue;
            firstX = std::isfinite (firstX) ? firstX : px;
            lastX = px;
            ys.push_back (yToPixel (std::clamp (y, m.yAxis.min, m.yAxis.max), m.yAxis, l.plot));
        }
        // The median ties the gradient to the curve's usual height, where the highest point would
        // let a single peak decide. nth_element finds it without a full sort; with an even count
        // it is the larger middle value, so 10, 20, 30, 40 gives 30.
        std::nth_element (ys.begin(), ys.begin() + static_cast<long> (ys.size() / 2), ys.end());
        const auto median = ys[ys.size() / 2];
        const auto h0 = std::max (l.plot.getY(), median - 0.15f * l.plot.getHeight());
        // Edits a copy, because the open path is still stroked below, without the edges down to
        // the plot's bottom.
        auto under = path;
        under.lineTo (lastX, l.plot.getBottom());
        under.lineTo (firstX, l.plot.getBottom());
        under.closeSubPath();
        juce::ColourGradient gradient (alpha (colour, 0.26f), 0.0f, h0, alpha (colour, 0.0f), 0.0f, l.plot.getBottom(), false);
        gradient.addColour (0.45, alpha (colour, 0.09f));
        g.setGradientFill (gradient);
        g.fillPath (under);
    }
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    if (trace.glow)
    {
        g.setColour (alpha (colour, 0.16f));
        g.strokePath (path, juce::PathStrokeType (2.8f * trace.lineWidth * s, joint, juce::PathStrokeType::rounded));
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (trace.lineWidth * s, joint, juce::PathStrokeType::rounded));
}

// Markers are drawn in the model's order, which also settles their labels: an earlier label keeps
// its place and a later one moves. A marker is skipped until the reveal reaches its centre.
void drawMarkers (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto s = l.s;
    std::vector<juce::Rectangle<float>> placed;
    for (const auto& marker : m.markers)
    {
        const auto px = xToPixel (marker.x, m.xAxis, l.plot);
        const auto py = std::isfinite (marker.y) ? yToPixel (std::clamp (marker.y, m.yAxis.min, m.yAxis.max), m.yAxis, l.plot) : NAN;
        if (! std::isfinite (px) || ! std::isfinite (py) || px > l.revealEdge)
            continue;
        const auto colour = marker.alert ? look.alert : juce::Colour (marker.colour);
        const auto circle = [&] (float across) { return juce::Rectangle<float> (across, across).withCentre ({ px, py }); };
        if (marker.ring)
        {
            g.setColour (alpha (colour, 0.16f));
            g.fillEllipse (circle (26.0f * s));
            g.setColour (alpha (colour, 0.9f));
            g.drawEllipse (circle (18.0f * s), 1.6f * s);
        }
        g.setColour (alpha (colour, 0.35f));
        g.fillRect (juce::Rectangle<float> (px - s / 2.0f, py + 3.0f * s, s, std::max (0.0f, l.plot.getBottom() - py - 3.0f * s)));
        g.setColour (alpha (colour, 0.25f));
        g.fillEllipse (circle (10.0f * s));
        g.setColour (colour);
        g.fillEllipse (circle (4.4f * s));

        if (marker.label.isEmpty())
            continue;
        const auto w = textWidth (fonts.title, marker.label);
        // The box used for placing is at least 48 s wide, which keeps short labels apart too; the
        // pill drawn behind the text follows the text's own width.
        const auto boxWidth = std::max (w + 8.0f * s, 48.0f * s);
        // A marker at either end of the axis keeps its whole label inside the plot, where it is not cut.
        const auto left = std::max (l.plot.getX(), std::min (px - boxWidth / 2.0f, l.plot.getRight() - boxWidth));
        auto box = juce::Rectangle<float> (left, py - 20.0f * s, boxWidth, 12.0f * s);
        // Moves the label up by 13 s, one more than the box's height, until it meets no earlier
        // box. After six moves it stays where it has arrived, without another test, so crowded
        // markers cannot push a label up without end.
        for (int moves = 0; moves < 6; ++moves)
        {
            const bool overlaps = std::any_of (placed.begin(), placed.end(), [&box] (const auto& other) { return other.intersects (box); });
            if (! overlaps)
                break;
            box = box.translated (0.0f, -13.0f * s);
        }
        placed.push_back (box);
        g.setColour (look.pill);
        g.fillRoundedRectangle (juce::Rectangle<float> (w + 8.0f * s, 14.0f * s).withCentre (box.getCentre()), 3.0f * s);
        g.setFont (fonts.title);
        g.setColour (colour);
        g.drawText (marker.label, box, juce::Justification::centred, false);
    }
}

void drawColourLegend (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto s = l.s;
    const juce::Rectangle<float> bar (l.plot.getRight() - 14.0f * s, l.plot.getY() + 6.0f * s, 8.0f * s, l.plot.getHeight() / 2.0f);
    g.setColour (look.legendBackdrop);
    g.fillRoundedRectangle (bar.expanded (3.0f * s), 3.0f * s);
    juce::ColourGradient gradient (heatColour (1.0f), 0.0f, bar.getY(), heatColour (0.0f), 0.0f, bar.getBottom(), false);
    // heatColour is linear within each quarter, so a stop at each quarter makes the bar match the
    // picture. Without them the bar would blend straight from red to blue.
    for (const auto stop : { 0.25f, 0.5f, 0.75f })
        gradient.addColour (stop, heatColour (1.0f - stop));
    g.setGradientFill (gradient);
    g.fillRect (bar);
    g.setFont (fonts.tick);
    g.setColour (look.legendText);
    const auto label = [&m] (float v) { return juce::String (juce::roundToInt (v)) + " " + m.grid.unit; };
    const auto right = bar.getX() - 4.0f * s;
    g.drawText (label (m.grid.ceiling), juce::Rectangle<float> (right - 64.0f * s, bar.getY() - 2.0f * s, 64.0f * s, 14.0f * s),
                juce::Justification::centredRight, false);
    g.drawText (label (m.grid.floor), juce::Rectangle<float> (right - 64.0f * s, bar.getBottom() - 12.0f * s, 64.0f * s, 14.0f * s),
                juce::Justification::centredRight, false);
}

void drawNotice (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto s = l.s;
    // The plain text width lacks the letter spacing, so 1.2 s is added per character, then 20 s of
    // padding. At s 1, ten characters add 12 + 20 = 32 to the text width.
    const auto w = textWidth (fonts.title, m.notice) + 1.2f * s * static_cast<float> (m.notice.length()) + 20.0f * s;
    const juce::Rectangle<float> pill (l.plot.getX() + 8.0f * s, l.plot.getY() + 30.0f * s, w, 20.0f * s);
    g.setColour (alpha (look.alert, 0.16f * l.t));
    g.fillRoundedRectangle (pill, 10.0f * s);
    g.setColour (faded (look.alert, l.t));
    g.drawRoundedRectangle (pill.reduced (0.5f * s), 10.0f * s, s);
    g.setFont (fonts.title);
    ZuHouseTheme::drawTrackedText (g, m.notice, pill, juce::Justification::centred, 1.2f * s);
}

// Sets the labelled traces in one row at the top right, beside the y title. If the row is too
// wide, some texts first lose their last " @ " part; if that is not enough, all texts get a common
// width limit.
void drawLegend (juce::Graphics& g, const VhChartModel& m, const Layout& l, const Look& look, const Fonts& fonts)
{
    const auto s = l.s;
    std::vector<int> order;
    for (size_t i = 0; i < m.traces.size(); ++i)
        if (m.traces[i].label.isNotEmpty())
            order.push_back (static_cast<int> (i));
    if (order.empty())
        return;

    std::vector<juce::String> texts (m.traces.size());
    for (const auto i : order)
        texts[static_cast<size_t> (i)] = m.traces[static_cast<size_t> (i)].label;
    const auto available = (l.area.getRight() - 8.0f * s)
                           - (l.area.getX() + 8.0f * s
                              + static_cast<float> (ZuHouseTheme::trackedTextWidth (fonts.title, axisTitleText (m.yAxis.title), 1.2f * s))
                              + 20.0f * s);
    const auto widthWithCap = [&] (float cap)
    {
        // Each entry takes its text plus 30 s for dot and gaps, the same amount the drawing loop
        // uses, less one outer gap of 16 s. At s 1, texts of 50 and 70 need -16 + 80 + 100 = 164.
        float total = -16.0f * s;
        for (const auto i : order)
            total += std::min (textWidth (fonts.legend, texts[static_cast<size_t> (i)]), cap) + 30.0f * s;
        return total;
    };
    auto cap = std::numeric_limits<float>::max();
    if (widthWithCap (cap) > available)
    {
        for (const auto i : order)
        {
            auto& text = texts[static_cast<size_t> (i)];
            if (text.startsWith ("MEASURED") && text.contains (" @ "))
                text = text.upToLastOccurrenceOf (" @ ", false, false);
        }
        // The cap starts at 396 s and falls by 4 s until the row fits or the cap is no longer
        // above 30 s, so the loop ends even when there is no room at all. Texts narrower than the
        // cap stay whole.
        if (widthWithCap (cap) > available)
            for (cap = 400.0f * s - 4.0f * s; widthWithCap (cap) > available && cap > 30.0f * s; cap -= 4.0f * s)
                ;
    }

    sortTraceOrder (order, m);
    auto edge = l.area.getRight() - 8.0f * s;
    const auto rowY = l.area.getY() + 6.0f * s;
    const auto rowHeight = 18.0f * s;
    g.setFont (fonts.legend);
    // The row's right end is fixed, so entries are placed from right to left and the last one in
    // the sorted order stands rightmost.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const auto& text = texts[static_cast<size_t> (*it)];
        const auto w = std::min (textWidth (fonts.legend, text), cap);
        const auto textLeft = edge - 2.0f * s - w;
        g.setColour (faded (look.legendText, l.t));
        // The spare 4 s keeps rounding from cutting a text that just fits; a capped text ends in
        // an ellipsis.
        g.drawText (text, juce::Rectangle<float> (textLeft, rowY, w + 4.0f * s, rowHeight), juce::Justification::centredLeft, true);
        const auto point = textLeft - 12.0f * s;
        g.setColour (faded (juce::Colour (m.traces[static_cast<size_t> (*it)].colour), l.t));
        g.fillEllipse (point + 2.0f * s, rowY + rowHeight / 2.0f - 3.0f * s, 6.0f * s, 6.0f * s);
        edge = point - 16.0f * s;
    }
}
} // namespace

// Runs from blue through cyan, green and yellow to red in four linear quarters. Values outside
// 0..1 are clamped and a non-finite one counts as 0, blue. For u 0.6, red is 4 * 0.1 = 0.4, which
// gives the bytes 102, 255, 0.
juce::Colour heatColour (float u)
{
    u = std::isfinite (u) ? std::clamp (u, 0.0f, 1.0f) : 0.0f;
    float r = 0, gr = 0, b = 0;
    if (u < 0.25f)
        gr = 4.0f * u, b = 1.0f;
    else if (u < 0.5f)
        gr = 1.0f, b = 1.0f - 4.0f * (u - 0.25f);
    else if (u < 0.75f)
        r = 4.0f * (u - 0.5f), gr = 1.0f;
    else
        r = 1.0f, gr = 1.0f - 4.0f * (u - 0.75f);
    const auto byte = [] (float v) { return static_cast<juce::uint8> (juce::roundToInt (v * 255.0f)); };
    return juce::Colour (byte (r), byte (gr), byte (b));
}

// Puts each run of letters in capitals unless it is a listed unit, and copies other characters as
// they are: "level in dBFS" becomes "LEVEL IN dBFS". The match is case-sensitive, so "hz" turns
// into "HZ".
juce::String axisTitleText (const juce::String& title)
{
    static const juce::StringArray units { "dBFS", "dBTP", "kHz", "dB", "Hz", "ms" };
    juce::String out;
    for (int i = 0; i < title.length();)
    {
        if (! juce::CharacterFunctions::isLetter (title[i]))
        {
            out << juce::String::charToString (title[i]);
            ++i;
            continue;
        }
        auto end = i;
        while (end < title.length() && juce::CharacterFunctions::isLetter (title[end]))
            ++end;
        const auto word = title.substring (i, end);
        out << (units.contains (word) ? word : word.toUpperCase());
        i = end;
    }
    return out;
}

// Takes the margins off in units of s: 8 all round, 36 left for y labels, 18 or 34 below for x
// labels and title, 22 above for titles and legend, then 2 all round. At s 1, a 400 x 300 area at
// the origin with a narrow title gives a 344 x 240 plot at (46, 32). A tiny area gives an empty
// plot, not a negative size.
juce::Rectangle<float> plotArea (juce::Rectangle<float> area, float s, bool wideXTitle)
{
    auto inner = area.reduced (8.0f * s);
    inner.setSize (std::max (0.0f, inner.getWidth()), std::max (0.0f, inner.getHeight()));
    inner.removeFromLeft (std::min (inner.getWidth(), 36.0f * s));
    inner.removeFromBottom (std::min (inner.getHeight(), (wideXTitle ? 34.0f : 18.0f) * s));
    inner.removeFromTop (std::min (inner.getHeight(), 22.0f * s));
    auto plot = inner.reduced (2.0f * s);
    plot.setSize (std::max (0.0f, plot.getWidth()), std::max (0.0f, plot.getHeight()));
    return plot;
}

// Measured at size 12 against 30, the title box's width at s 1, so the answer does not change with
// the chart's scale.
bool xTitleIsWide (const VhChartModel& model)
{
    return ZuFonts::font (12.0f, 700).getStringWidthFloat (axisTitleText (model.xAxis.title)) > 30.0f;
}

// The layout must be complete before the first step draws, and the clip must be lifted again
// before the legends and the notice, or the reveal would cut them.
void renderChart (juce::Graphics& g, const VhChartModel& model, juce::Rectangle<float> area, float s)
{
    if (! (s > 0.0f) || ! std::isfinite (s))
        return;
    Layout l;
    l.area = area;
    l.s = s;
    l.wideTitle = xTitleIsWide (model);
    l.plot = plotArea (area, s, l.wideTitle);
    // A plot under 40 pixels either way draws nothing, which also spares the later steps an empty
    // rectangle.
    if (l.plot.getWidth() < 40.0f || l.plot.getHeight() < 40.0f)
        return;
    const auto r = std::isfinite (model.reveal) ? std::clamp (model.reveal, 0.0f, 1.0f) : 1.0f;
    // Titles, legend and notice frame stay invisible up to a reveal of 0.55 and then fade in
    // evenly: 0.775 gives 0.5. A non-finite reveal counts as complete.
    l.t = std::clamp ((r - 0.55f) / 0.45f, 0.0f, 1.0f);
    l.revealEdge = l.plot.getX() + r * l.plot.getWidth();
    l.xTitleBox = { l.plot.getRight() - 30.0f * s, l.plot.getBottom() + (l.wideTitle ? 20.0f : 4.0f) * s, 30.0f * s, 14.0f * s };

    const Look look;
    const Fonts fonts (s);
    // The heat picture has to come first, since it would cover the grid lines if drawn later.
    if (isValidGrid (model.grid))
        drawHeatPicture (g, model, l);
    drawXTicks (g, model, l, look, fonts);
    drawYTicks (g, model, l, look, fonts);
    drawTitles (g, model, l, look, fonts);

    g.saveState();
    // The clip reaches about 2 pixels past the plot's left and top and past the reveal edge, and 4
    // below, so strokes on the border are not cut in half.
    g.reduceClipRegion (juce::Rectangle<int> (static_cast<int> (l.plot.getX()) - 2, static_cast<int> (l.plot.getY()) - 2,
                                              static_cast<int> (l.revealEdge - l.plot.getX()) + 4,
                                              static_cast<int> (l.plot.getHeight()) + 6));
    drawFills (g, model, l);
    for (const auto& trace : model.traces)
    {
        if (trace.points.empty())
            continue;
        // A yLow list as long as the points makes a band; an empty or mismatched one falls back to
        // a line. Traces without points are skipped first, as two empty lists would count as
        // equal.
        if (trace.yLow.size() == trace.points.size())
            drawBand (g, trace, model, l);
        else
            drawLine (g, trace, model, l);
    }
    // Markers come after all curves so that no line runs over their labels.
    drawMarkers (g, model, l, look, fonts);
    g.restoreState();

    if (isValidGrid (model.grid))
        drawColourLegend (g, model, l, look, fonts);
    if (model.notice.isNotEmpty())
        drawNotice (g, model, l, look, fonts);
    drawLegend (g, model, l, look, fonts);
}
