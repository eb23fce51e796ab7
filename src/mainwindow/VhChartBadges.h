#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the badges over the chart page show. */
struct VhChartBadgesContent
{
    bool liveShown = false; // LIVE at the verdict row's right end: live analysis runs on a tab's page
    int listening = -1;     // what SPACE plays and stops: -1 nothing, 0 the dry signal, 1 A, 2 B, 3 A minus B
};

/** The LIVE badge and the listening badge over the chart page, above the pages and under the
    overlays. A child as large as the window that takes no clicks and draws in the window's own
    coordinates; the window gives it its content and where the chart frame and the verdict row lie. */
class VhChartBadges final : public juce::Component
{
public:
    static constexpr const char* componentId = "chartBadges";

    VhChartBadges();

    void setContent (VhChartBadgesContent contentToShow);
    /** The chart frame and the vertical centre of the verdict row, in the window. */
    void setPlaces (juce::Rectangle<float> chartFrame, float verdictRowCentreY);

    void paint (juce::Graphics& g) override;

private:
    VhChartBadgesContent content;
    juce::Rectangle<float> frame;
    float liveCentreY = 0.0f;
};
