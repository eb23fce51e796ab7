#pragma once

#include "mainwindow/VhMetricsStrip.h"
#include "mainwindow/VhReadoutSurface.h"

/** The metrics strip under the verdict box as a child of the window: it is given the shown tab's
    metric groups, and each labelled cell is a readout a click explains. */
class VhMetricsStripView final : public VhReadoutSurface
{
public:
    static constexpr const char* componentId = "metricsStrip";

    VhMetricsStripView();

    void setGroups (std::vector<VhMetricGroup> groupsToShow);
    /** The height the groups ask for: one 22 px row per group (one for none), and 4 px; two rows
        until the first groups are given. */
    int wantedHeight() const noexcept { return heightWanted; }
    /** Places the strip in the band the window's layout gave it for the wanted height. */
    void setBand (juce::Rectangle<float> bandInParent);
    /** The groups ask for another height than the one the band was laid out for. */
    bool heightChanged() const noexcept { return wantedHeight() != heightLaidOut; }

private:
    std::vector<VhMetricGroup> groups;
    VhStripLayout layout;
    int heightWanted = 2 * 22 + 4;
    int heightLaidOut = 0;

    std::vector<VhExplainTarget> layOutReadouts (juce::Rectangle<float> areaInParent) override;
    void paintContent (juce::Graphics& g) override;
};
