#include "mainwindow/VhMainComponent.h"

#include <algorithm>
#include <limits>

void VhMainComponent::rebuildChart()
{
    auto model = freshChartModel (state->sampleRate());

    // A tab switch (and whatever else sets the snap flag) starts the live range afresh.
    if (state->isAxisSnapOn())
    {
        live->magnitudeRange().forget();
        state->setAxisSnap (false);
    }

    shownTab().addChart (model);

    referenceCurves->addTo (model);

    // An open explanation rings the markers its readout is about.
    if (const auto ringLabel = overlays.explanation->ringLabel(); ringLabel.isNotEmpty())
        ringMarkersFor (model, ringLabel);

    chartView->setLiveStreaming (live->isOn() && live->engine().isActive() && ! measurementRunning());
    chartView->setModel (std::move (model));
    chartView->onPlotClick = nullptr;
    if (! auditionEngine->isPlayingRender())
        chartView->setPlayhead (std::numeric_limits<double>::quiet_NaN(), 0);

    handOutContent();
}
