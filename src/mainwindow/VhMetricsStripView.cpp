/*
 * Holds the groups and their layout between paints: new groups update the wanted height and ask
 * for a relayout, which also yields the click targets, and painting draws the layout last made.
 */
#include "mainwindow/VhMetricsStripView.h"

VhMetricsStripView::VhMetricsStripView() : VhReadoutSurface (componentId) {}

void VhMetricsStripView::setGroups (std::vector<VhMetricGroup> groupsToShow)
{
    groups = std::move (groupsToShow);
    // No groups still ask for one row, 26 pixels; three ask for 70.
    heightWanted = std::max (1, (int) groups.size()) * 22 + 4;
    relayout();
}

void VhMetricsStripView::setBand (juce::Rectangle<float> bandInParent)
{
    // From here heightChanged() answers false until groups that need another height arrive.
    heightLaidOut = wantedHeight();
    setArea (bandInParent);
}

std::vector<VhExplainTarget> VhMetricsStripView::layOutReadouts (juce::Rectangle<float> areaInParent)
{
    layout = layOutMetricsStrip (groups, areaInParent);
    std::vector<VhExplainTarget> targets;
    for (const auto& cell : layout.targets)
    {
        VhExplainTarget target;
        target.area = cell.area;
        target.title = cell.title;
        target.value = cell.value;
        target.detail = cell.detail;
        target.grade = cell.grade;
        target.slot = cell.slot;
        targets.push_back (target);
    }
    return targets;
}

void VhMetricsStripView::paintContent (juce::Graphics& g)
{
    const auto pointer = pointerPosition();
    drawMetricsStrip (g, layout, { pointer.has_value(), pointer.value_or (juce::Point<float>()) });
}
