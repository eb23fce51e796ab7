// The chart feed of the real main component: what each tab hands the chart view.
#include <gtest/gtest.h>

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "charts/VhChartPoints.h"
#include "mainwindow/VhMainComponent.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"
#include "uikit/VhSlotLooks.h"

#include <cmath>

namespace
{
// Runs each test on a real main component. The temporary home is declared first, so it is in place
// before the component is built and is still there while the component is destroyed.
struct ChartFeed : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> window = std::make_unique<VhMainComponent>();

    ~ChartFeed() override
    {
        // The live engine stops first, then the messages already queued are delivered while the
        // component they may concern still exists, and only then is it destroyed.
        window->tabContext().liveAnalysisEngine().stop();
        EXPECT_TRUE (testsupport::deliverQueuedMessages());
        window.reset();
    }

    // Leaves the overview, selects the tab and rebuilds the chart at once, so a test need not wait
    // for a refresh. It returns a reference to the chart's own model, not a copy: finish reading
    // one model before calling this again.
    const VhChartModel& chartOf (VhTab tab)
    {
        window->viewState().setOverviewShown (false);
        window->viewState().setCurrentTab (tab);
        window->rebuildChart();
        return window->chart().getModel();
    }

    // Puts the test effect into slot A with the curve y = x + 0.1 x^2 and returns the slot, which
    // the window still owns. The checks are EXPECT because ASSERT needs a function that returns
    // void, so a failed load does not end the test here.
    VhPluginSlot& loadPolynomialEffect()
    {
        auto& slot = *window->tabContext().pluginSlots().getSlot (0);
        slot.prepare (48000.0, 512);
        juce::String error;
        EXPECT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", "Polynomial"));
        EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), "A2", "0.1"));
        // Loading a plug-in into this component sets off a checkup of its own. It is cancelled so
        // that it does not compete for the slot or add results to the ones a test supplies.
        EXPECT_TRUE (testsupport::cancelAutomaticCheckup (*window));
        return slot;
    }

    VhMetricsStripView& metricsStrip() const
    {
        return dynamic_cast<VhMetricsStripView&> (*window->findChildWithID (VhMetricsStripView::componentId));
    }

    int expectedStripHeight() const
    {
        // One row of 22 for each metric group plus 4, with at least one row: no groups give 26,
        // three give 70.
        return std::max (1, (int) window->readouts().metrics().size()) * 22 + 4;
    }
};
} // namespace

TEST_F (ChartFeed, TabsWithoutResultsShowTheirAxesOnly)
{
    window->viewState().setSampleRate (96000.0);
    const auto& magnitude = chartOf (VhTab::frequency);
    EXPECT_EQ (magnitude.yAxis.title, "dB");
    EXPECT_DOUBLE_EQ (magnitude.yAxis.min, -18.0);
    EXPECT_DOUBLE_EQ (magnitude.yAxis.max, 18.0);
    EXPECT_DOUBLE_EQ (magnitude.xAxis.max, 24000.0) << "half of 96 kHz, capped at 24 kHz";

    // The tab stays the same and only its view changes, so the chart must be rebuilt to pick up
    // the other axis.
    window->tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::groupDelay);
    const auto& delay = chartOf (VhTab::frequency);
    EXPECT_DOUBLE_EQ (delay.yAxis.min, -1.25);
    EXPECT_DOUBLE_EQ (delay.yAxis.max, 1.25);

    for (const auto tab : { VhTab::stress, VhTab::software })
    {
        const auto& model = chartOf (tab);
        SCOPED_TRACE (tabTitle (tab));
        EXPECT_TRUE (model.xAxis.log);
        EXPECT_DOUBLE_EQ (model.xAxis.min, 20.0);
        EXPECT_DOUBLE_EQ (model.xAxis.max, 24000.0);
        EXPECT_EQ (model.xAxis.title, "Hz");
        EXPECT_FALSE (model.yAxis.log);
        EXPECT_DOUBLE_EQ (model.yAxis.min, 0.0);
        EXPECT_DOUBLE_EQ (model.yAxis.max, 1.0);
        EXPECT_TRUE (model.yAxis.title.isEmpty());
        EXPECT_TRUE (model.traces.empty());
    }
    EXPECT_EQ (metricsStrip().wantedHeight(), 26) << "one empty row";
}

TEST_F (ChartFeed, EveryDistortionKindGivesItsChart)
{
    // Indexed by the number of the distortion kind, so the order here must follow the enum, and a
    // new kind needs both a title here and a higher loop limit.
    const juce::StringArray yTitles { "dB re fundamental", "THD (dB re fundamental)", "THD (dB re fundamental)",
                                      "dB re fundamental", "dB re fundamental", "THD + H2..H5 (dB re fundamental)", "Hz" };
    for (int kind = 0; kind <= 6; ++kind)
    {
        window->tab<VhDistortionTab>().setKind (static_cast<VhDistortionTab::Kind> (kind));
        const auto& model = chartOf (VhTab::distortion);
        EXPECT_EQ (model.yAxis.title, yTitles[kind]) << kind;
    }
    // The loop leaves the last kind, 6, selected, so this is the chart whose y axis is in Hz.
    const auto& map = chartOf (VhTab::distortion);
    EXPECT_EQ (map.xAxis.title, "s into the sweep");
    EXPECT_DOUBLE_EQ (map.xAxis.max, window->tab<VhDistortionTab>().sweepParams().seconds);
    // The sizes must match before the last tick is read, since back() on an empty list is
    // undefined.
    ASSERT_EQ (map.yAxis.ticks.size(), makeKiloTicks (24000.0).size());
    EXPECT_EQ (map.yAxis.ticks.back().label, "24k");
}

TEST_F (ChartFeed, PolynomialEffectOnDistortionMarksItsSecondHarmonic)
{
    // y = x + 0.1 x^2 at -6 dBFS (A = 0.501): H2 = 0.1 A / 2 of the fundamental, -32.0 dB, at 2 kHz.
    auto& slot = loadPolynomialEffect();
    VhHarmonicsAnalyzer::Params params;
    params.checkAliasing = false;
    // The analyzer runs directly on the test's thread and its result is handed to the tab, so no
    // measurement job has to be started or awaited.
    window->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { VhHarmonicsAnalyzer::run (slot, params, nullptr, {}) });
    const auto result = window->tab<VhDistortionTab>().harmonicsResults()[0];
    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    const auto amplitude = std::pow (10.0, params.levelDb / 20.0);

    // Forty empty groups ask for another height than the real readouts do, so the height checks
    // below pass only if rebuilding the chart fills and sizes the strip again.
    metricsStrip().setGroups (std::vector<VhMetricGroup> (40)); // a strip of another height
    const auto& model = chartOf (VhTab::distortion);
    ASSERT_EQ (model.traces.size(), 1u);
    EXPECT_EQ (model.traces[0].label, "A  " + slot.getDisplayName());
    EXPECT_EQ (model.traces[0].colour, traceColourPair (4, 0).getARGB());
    const auto h2 = std::find_if (model.markers.begin(), model.markers.end(), [] (const auto& m) { return m.label == "H2"; });
    ASSERT_NE (h2, model.markers.end());
    // Squaring A sin(wt) gives A^2 / 2 at twice the frequency, so 0.1 x^2 adds 0.1 A^2 / 2 there.
    // Divided by the fundamental A that is 0.1 * 0.501 / 2 = 0.025, or -32.0 dB. The position may
    // be off by one analysis bin.
    EXPECT_NEAR (h2->x, 2000.0, result.binHz);
    EXPECT_NEAR (h2->y, 20.0 * std::log10 (0.1 * amplitude / 2.0), 0.3);
    EXPECT_EQ (metricsStrip().wantedHeight(), expectedStripHeight()) << "sized from the metric groups";
    EXPECT_FALSE (metricsStrip().heightChanged()) << "and laid out again at that height";

    // Render the component with its chart; the trace's colour must reach the screen.
    window->chart().setVisible (true);
    window->resized();
    // At a scale of 1 one image pixel is one unit of the component, so the chart's bounds can be
    // used directly as pixel positions in the snapshot.
    const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    kitprobes::savePng (shot, "chart-feed-distortion");
    const auto frame = window->chart().getBounds();
    int traceColoured = 0;
    const auto traceColour = juce::Colour (traceColourPair (4, 0));
    // Looks at every second pixel of every second row, a quarter of the chart. A pixel counts when
    // red, green and blue each lie within 23 of the trace's colour, which leaves room for blended
    // line edges.
    for (int y = frame.getY(); y < frame.getBottom(); y += 2)
        for (int x = frame.getX(); x < frame.getRight(); x += 2)
        {
            const auto p = shot.getPixelAt (x, y);
            traceColoured += std::abs (p.getRed() - traceColour.getRed()) < 24 && std::abs (p.getGreen() - traceColour.getGreen()) < 24
                             && std::abs (p.getBlue() - traceColour.getBlue()) < 24;
        }
    EXPECT_GT (traceColoured, 100);

    // An open explanation rings what its readout is about: the harmonics for THD, nothing for
    // the aliasing of a clean tone.
    const auto ringed = [&] (const juce::String& readout)
    {
        // Opens the explanation card for one readout, rebuilds the chart while the card is open
        // and collects the labels of the ringed markers. Closing the card before the rebuild would
        // leave nothing to ring, and closing it afterwards keeps one call from affecting the next.
        VhExplainTarget opened;
        opened.title = readout;
        auto& card = testsupport::explanationCard (*window);
        card.open (opened);
        juce::StringArray labels;
        for (const auto& marker : chartOf (VhTab::distortion).markers)
            if (marker.ring)
                labels.add (marker.label);
        card.close();
        return labels;
    };
    EXPECT_TRUE (ringed ("THD").contains ("H2"));
    EXPECT_TRUE (ringed ("ALIAS").isEmpty());

    // The slot card's eye hides the slot: its trace and markers go.
    slot.setVisible (false);
    // Hiding the slot shows only in a rebuilt chart, so the model is fetched again. The measured
    // result is still in the tab; only its drawing goes.
    const auto& hidden = chartOf (VhTab::distortion);
    EXPECT_TRUE (hidden.traces.empty());
    EXPECT_TRUE (hidden.markers.empty());
}

TEST_F (ChartFeed, LiveSpectrumReadsLiveStartingUntilTheFirstResult)
{
    window->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::spectrum);
    window->liveControl().setOn (true);
    // The engine runs although no plug-in is loaded, which holds the chart in the state before a
    // first result for as long as the test needs it.
    window->tabContext().liveAnalysisEngine().startMaterial (1, {}, 48000.0);
    ASSERT_TRUE (window->tabContext().liveAnalysisEngine().isActive());
    const auto& model = chartOf (VhTab::yourAudio);
    EXPECT_EQ (model.notice, "LIVE STARTING") << "no slot runs, so nothing is analysed";

    // The engine is still running here, so the notice has to follow the live switch and not the
    // engine alone. The fixture's destructor stops the engine.
    window->liveControl().setOn (false);
    EXPECT_NE (chartOf (VhTab::yourAudio).notice, "LIVE STARTING");
}

TEST_F (ChartFeed, LiveTraceLabelsNameOnlyDrawnSlots)
{
    EXPECT_EQ (window->tab<VhYourAudioTab>().liveTraceLabel (0), "") << "empty slot";
    EXPECT_EQ (window->tab<VhYourAudioTab>().liveTraceLabel (2), "") << "no such slot";
    auto& slot = loadPolynomialEffect();
    EXPECT_EQ (window->tab<VhYourAudioTab>().liveTraceLabel (0), "A  " + slot.getDisplayName());
    // The plug-in stays loaded, so the label must depend on the slot being shown and not merely on
    // it being filled.
    slot.setVisible (false);
    EXPECT_EQ (window->tab<VhYourAudioTab>().liveTraceLabel (0), "");
}

TEST_F (ChartFeed, LiveSpectrumCarriesEachShownRendersMeasuredCutClamped)
{
    auto& slot = loadPolynomialEffect();
    window->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::spectrum);
    window->liveControl().setOn (true);
    window->tabContext().liveAnalysisEngine().startMaterial (1, {}, 48000.0);
    // The engine analyses in the background. Without this wait the chart could still be showing
    // its starting notice, with no live curves to check.
    ASSERT_TRUE (testsupport::waitUntil ("the live spectrum's first analysis",
                                         [&] { return window->tabContext().liveAnalysisEngine().latestSnapshot().analysed; }));

    VhMaterialResult render;
    render.pluginName = slot.getDisplayName();
    render.hasSpectrum = true;
    render.spectrumHz = { 100, 1000, 10000 };
    render.spectrumBeforeDb = { -20, -20, -20 };
    render.spectrumAfterDb = { -50, -20, -5 }; // a 30 dB cut, nothing, a 15 dB boost
    // The copy differs from the first render in its slot alone, so nothing but that slot's state
    // can keep its curve off the chart.
    auto ofHiddenB = render;
    ofHiddenB.slot = 1; // slot B holds nothing, so it is not shown
    window->tab<VhYourAudioTab>().takeMeasured (std::vector<VhMaterialResult> { render, ofHiddenB });

    const auto& model = chartOf (VhTab::yourAudio);
    EXPECT_NE (model.notice, "LIVE STARTING");
    // These point into the model's own traces and hold only until the chart is rebuilt.
    std::vector<const VhChartTrace*> cuts;
    for (const auto& trace : model.traces)
        if (trace.label.endsWith ("measured cut"))
            cuts.push_back (&trace);
    ASSERT_EQ (cuts.size(), 1u);
    EXPECT_EQ (cuts[0]->label, "A  measured cut");
    EXPECT_EQ (cuts[0]->colour, 0x595fb6d6u);
    ASSERT_EQ (cuts[0]->points.size(), 3u);
    // Each point is the level after minus the level before, held between -24 and 6 dB: -50 + 20 =
    // -30 becomes -24, -20 + 20 stays 0, and -5 + 20 = 15 becomes 6.
    EXPECT_DOUBLE_EQ (cuts[0]->points[0].second, -24.0);
    EXPECT_DOUBLE_EQ (cuts[0]->points[1].second, 0.0);
    EXPECT_DOUBLE_EQ (cuts[0]->points[2].second, 6.0);
    bool liveCurveOfA = false;
    // The measured cut also starts with the slot's letter, so the plug-in's name is part of the
    // match. Only the start is compared, which lets a live curve carry more text after the name.
    for (const auto& trace : model.traces)
        liveCurveOfA = liveCurveOfA || trace.label.startsWith ("A  " + slot.getDisplayName());
    EXPECT_TRUE (liveCurveOfA) << "the live curves carry the slot's label";
}

TEST_F (ChartFeed, WaveformDrawsTheLivePeriodsOfTheCurvedSine)
{
    // y = x + 0.1 x^2 at -6 dBFS: the crest reaches A + 0.1 A^2, the trough -A + 0.1 A^2.
    auto& slot = loadPolynomialEffect();
    window->tabContext().liveAnalysisEngine().startScope (1000.0, -6.0, 0, 0, 48000.0);
    // The scope fills from the engine's own work, so the chart is read only after at least one
    // result has arrived.
    ASSERT_TRUE (testsupport::waitUntil ("the first live periods", [&] { return ! window->tabContext().liveAnalysisEngine().scopeResults().empty(); }));

    const auto& model = chartOf (VhTab::waveform);
    EXPECT_EQ (model.xAxis.title, "ms");
    EXPECT_DOUBLE_EQ (model.yAxis.max, 1.15);
    const auto output = std::find_if (model.traces.begin(), model.traces.end(),
                                      [&] (const auto& t) { return t.label == "A  " + slot.getDisplayName(); });
    ASSERT_NE (output, model.traces.end());
    // Each extreme starts at the opposite end of full scale, so the first points of the trace
    // replace both.
    double crest = -1.0, trough = 1.0;
    for (const auto& point : output->points)
        crest = std::max (crest, point.second), trough = std::min (trough, point.second);
    // With A = 0.501, 0.1 A^2 is 0.025, so the crest is 0.526 and the trough -0.476. A straight
    // gain would give 0.501 both ways, and the tolerance of 0.01 is tight enough to tell the two
    // apart.
    const auto a = std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR (crest, a + 0.1 * a * a, 0.01);
    EXPECT_NEAR (trough, -a + 0.1 * a * a, 0.01);
}
