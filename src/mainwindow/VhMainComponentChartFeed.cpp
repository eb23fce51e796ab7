#include "mainwindow/VhMainComponent.h"

#include "charts/VhMaterialCharts.h"
#include "charts/VhDistortionCharts.h"

#include <algorithm>
#include <limits>

VhChartFeedContext VhMainComponent::chartFeedContext() const
{
    return { .sampleRate = sampleRate, .isSlotShown = [this] (int slot) { return isSlotShown (slot); } };
}

void VhMainComponent::rebuildChart()
{
    const auto context = chartFeedContext();
    auto model = freshChartModel (sampleRate);

    // A tab switch (and whatever else sets the snap flag) starts the live range afresh.
    if (axisSnap)
    {
        liveMagnitudeRange.forget();
        axisSnap = false;
    }

    switch (currentTab)
    {
        case VhTab::frequency:
            if (curveView == 3 && decayWaterfall)
                addDecayWaterfallChart (model, findShownResult (decayResults), heatRangeDb, sampleRate);
            else if (curveView == 3)
                addDecayLinesChart (model, decayResults, context);
            else
                addResponseChart (model, curveResults, curveView, context, curveLive, liveMagnitudeRange);
            break;
        case VhTab::distortion:
            addDistortionChart (model,
                                { .kind = harmMode, .spectrumView = harmSpecView, .harmonicLines = harmThdView,
                                  .sweepKernels = essKernelView, .kernelsAtLevel = essScaleAtLevel,
                                  .mapSeconds = sweepParams.seconds, .heatRangeDb = heatRangeDb,
                                  .tones = &harmonicsResults, .thdSweeps = &thdSweepResults, .intermodulation = &imdResults,
                                  .sweeps = &essResults, .shownMap = findShownResult (sweepResults) },
                                context);
            break;
        case VhTab::compression:
            if (dynScopeView)
                addAttackReleaseChart (model, dynamicsResults, dynamicsParams.burstSeconds + dynamicsParams.recoverySeconds,
                                       context);
            else
                addTransferChart (model, dynamicsResults, dynamicsParams.startDb, dynamicsParams.endDb, context);
            break;
        case VhTab::waveform:
            // The tab is live only, and its result list keeps levels without the samples, so the
            // curves come from the live engine's latest periods.
            addWaveformChart (model, liveEngine->scopeResults(), waveshaperView, context);
            break;
        case VhTab::ab:
            addNullChart (model, nullResults, context);
            break;
        case VhTab::cpu:
            addCpuChart (model, perfResults, context);
            break;
        case VhTab::honesty:
            addHonestyChart (model, checksResults, context);
            break;
        case VhTab::yourAudio:
        {
            if (liveSpectrumStreaming())
            {
                addLiveTraces (model);
                break;
            }
            std::vector<VhMaterialResult> renders;
            for (const auto& render : renderResults)
                if (isDrawnResult (render, context))
                    renders.push_back (render);
            model = buildSpectrumChart (renders, materialView, sampleRate, std::nullopt);
            break;
        }
        case VhTab::stress:
        case VhTab::software:
            break; // STRESS and SOFTWARE draw their own pages
    }

    addStoredCurves (model);

    // An open explanation rings the markers its readout is about.
    if (ringLabel.isNotEmpty())
        ringMarkersFor (model, ringLabel);

    chartView->setLiveStreaming (liveOn && liveEngine->isActive() && ! measurementRunning());
    chartView->setModel (std::move (model));
    chartView->onPlotClick = nullptr;
    if (! auditionEngine->isPlayingRender())
        chartView->setPlayhead (std::numeric_limits<double>::quiet_NaN(), 0);

    // The strip above the chart has one 22 px row per metric group.
    std::vector<VhMetricGroup> groups;
    const auto stripHeight = std::max (1, (int) collectMetrics (groups).size()) * 22 + 4;
    if (stripHeight != metricsBandHeight)
    {
        metricsBandHeight = stripHeight;
        resized();
    }
}
