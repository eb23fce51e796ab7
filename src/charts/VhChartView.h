#pragma once

#include "charts/VhChartModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The chart on screen: draws its model at scale 1 and adds zoom by dragging and by the wheel, a
    pointer readout, a playback marker and, while live analysis streams into it, eased motion of
    the curves. Message thread only. */
class VhChartView : public juce::Component
{
public:
    VhChartView();

    /** Called with the x value of a plain click inside the plot. */
    std::function<void (double)> onPlotClick;

    /** Takes a new model, keeps or drops the eased curves (syncAnimation) and repaints. */
    void setModel (VhChartModel newModel);
    const VhChartModel& getModel() const { return model; }

    /** The model with the zoom ranges in place of the axes' limits: what the screen shows. */
    VhChartModel effectiveModel() const;

    /** Streaming on enables eased motion; off drops the eased values. No repaint. */
    void setLiveStreaming (bool on);
    /** Keeps easing when every trace kept its point count and none is a band; otherwise the
        curves are shown at once. */
    void syncAnimation();
    /** One display frame at the time stamp (seconds): eases the shown curves with a 45 ms time
        constant and repaints when anything moved. */
    void animateStep (double nowSeconds);

    /** Moves the playback marker (a non-finite x hides it); repaints only on a change. */
    void setPlayhead (double x, juce::uint32 colour);
    /** Clears both zooms and a drag under way, and repaints, when there is any. */
    void clearPointerState();

    /** Shows only this stretch of the x axis (in the axis' units), as a drag would; repaints. */
    void setXZoom (juce::Range<double> range);

    bool isXZoomed() const { return xZoomed; }
    bool isYZoomed() const { return yZoomed; }
    juce::Range<double> xZoomRange() const { return xZoom; }
    juce::Range<double> yZoomRange() const { return yZoom; }
    /** Per trace, the y values on screen while streaming (empty otherwise). */
    const std::vector<std::vector<double>>& easedValues() const { return shownY; }
    /** The plot rectangle in the view's coordinates. */
    juce::Rectangle<float> plotBounds() const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void drawZoomHint (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawZoomPreview (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawPlayhead (juce::Graphics& g, const VhChartModel& shown, juce::Rectangle<float> plot) const;
    void drawReadout (juce::Graphics& g, const VhChartModel& shown, juce::Rectangle<float> plot) const;
    void zoomAxis (bool yAxis, double amount, float pointer, bool aroundPointer);

    VhChartModel model;
    bool streaming = false;
    std::vector<std::vector<double>> shownY;
    double lastFrameTime = 0.0;
    juce::VBlankAttachment vblank;
    bool hovering = false;
    juce::Point<float> hoverPos;
    bool dragging = false;
    juce::Point<float> dragStart, dragEnd;
    bool xZoomed = false, yZoomed = false;
    juce::Range<double> xZoom { 0.0, 1.0 }, yZoom { 0.0, 1.0 };
    double playheadX = std::numeric_limits<double>::quiet_NaN();
    juce::uint32 playheadColour = 0;
};
