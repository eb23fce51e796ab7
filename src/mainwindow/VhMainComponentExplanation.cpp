/*
 * Opens and closes the explanation card, rebuilding the chart before the repaint.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::showExplanation (const VhExplainTarget& target)
{
    overlays.explanation->open (target);
    rebuildChart();
    repaint();
}

void VhMainComponent::closeExplanation()
{
    // Nothing was open, so no rebuild is needed.
    if (! overlays.explanation->close())
        return;
    rebuildChart();
    repaint();
}
