#pragma once

#include "mainwindow/VhExplainTarget.h"
#include "mainwindow/VhOverlay.h"

/** The card of an opened readout next to its anchor: what the readout means and what the chart
    rings for it; for a verdict, its problems and what else was measured. It takes no clicks: a
    click anywhere closes it and still acts. */
class VhExplanationCard final : public VhOverlay
{
public:
    VhExplanationCard();

    /** Opens the card of a copy of the target; its area is the anchor. */
    void open (const VhExplainTarget& target);
    /** False when nothing was open. */
    bool close();
    bool isOpen() const noexcept { return opened; }
    const VhExplainTarget& openTarget() const noexcept { return target; }
    /** The open readout's label, whose markers the chart rings; empty while closed. */
    juce::String ringLabel() const { return opened ? target.title : juce::String(); }
    /** Whether the chart, as built now, rings a marker for the open readout. */
    void setChartRingsAMarker (bool rings);

    void paint (juce::Graphics& g) override;

private:
    void paintReadoutCard (juce::Graphics& g);

    bool chartRingsAMarker = false;
    bool opened = false;
    VhExplainTarget target;
};
