/*
 * Gathers the window's results and hands them to the export code for the menu, the text report,
 * images, cards and video. Most exports go through exportHost(), an adapter built on first use
 * that gives the export functions access to this window. The still exports collect their data and
 * finish within the call, whereas the video runs as a job on the measurement engine and reports
 * from its completion callback. Loaded slots are those with at least one member; empty ones are
 * left out of the names, the report and the cards.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/cards/VhCheckupCard.h"
#include "charts/cards/VhMeasurementCard.h"
#include "charts/exports/VhCardExports.h"
#include "charts/exports/VhExportMenu.h"
#include "charts/exports/VhExportNames.h"
#include "charts/exports/VhReportExports.h"
#include "core/VhFileReveal.h"
#include "mainwindow/VhExportMenuKey.h"
#include "mainwindow/VhWindowExportHost.h"
#include "panels/VhMessage.h"
#include "signal/VhResultLists.h"
#include "uikit/ZuPopupSkin.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/report/VhAiReport.h"
#include "verdicts/report/VhSlotReportPlugin.h"

namespace
{
// 33 ms gives about 30 ticks a second.
constexpr int videoProgressTimerMs = 33;

juce::String applicationVersion()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    return app != nullptr ? app->getApplicationVersion() : juce::String();
}

/** The settings records made for this plug-in name, as the report's per-test blocks. */
std::vector<VhReportSettingsBlock> settingsBlocksOf (const std::vector<VhSettingsSnapshot>& records,
                                                     const juce::String& pluginName)
{
    // Records keep their order, and the name must match exactly. If none match, the result is an
    // empty list.
    std::vector<VhReportSettingsBlock> blocks;
    for (const auto& record : records)
        if (record.pluginName == pluginName)
            blocks.push_back ({ record.keys, record.settings });
    return blocks;
}
} // namespace

VhExportHost& VhMainComponent::exportHost()
{
    // Created on first use and then kept, so later calls return the same adapter.
    if (exportHostAdapter == nullptr)
        exportHostAdapter = std::make_unique<VhWindowExportHost> (*this);
    return *exportHostAdapter;
}

void VhMainComponent::showExportMenu()
{
    // The menu's answer can arrive after the window has gone. The callback therefore holds a
    // SafePointer, which turns null when the component is deleted, and does nothing in that case.
    ZuPopup::menu (ZuHouseTheme::popupSkin(), toPopupMenu (buildExportMenu (exportHost())),
                   ZuPopup::Opener (this, exportMenuKey, buttonBox ("export").toNearestInt()),
                   [safe = juce::Component::SafePointer<VhMainComponent> (this)] (int id) {
                       if (safe != nullptr)
                           handleExportChoice (safe->exportHost(), id);
                   });
}

void VhMainComponent::exportIfAnything()
{
    if (exportEnabled())
        showExportMenu();
}

juce::StringArray VhMainComponent::loadedSlotNames() const
{
    juce::StringArray names;
    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0)
            names.add (slot->getDisplayName());
    return names;
}

juce::String VhMainComponent::buildAiReport() const
{
    // The input takes pointers to result lists, some in the tabs and some local to this method.
    // The held lists and the key must therefore stay alive until the report has been built in the
    // last statement.
    VhReportInput input;
    input.version = applicationVersion();
    input.sampleRate = sampleRate;
    for (int index = 0; index < 2; ++index)
    {
        const auto* slot = slotManager->getSlot (index);
        // An empty slot adds no entry, so with B alone loaded the first plug-in in the report is
        // B.
        if (slot == nullptr || slot->memberCount() == 0)
            continue;
        auto plugin = slotReportPlugin (*slot);
        plugin.testedAs = slotPlanText (index);
        // The snapshot list can be shorter than the slot count; a slot beyond its end gets no
        // settings blocks.
        if ((size_t) index < slotSettingsSnapshots.size())
            plugin.settingsBlocks = settingsBlocksOf (slotSettingsSnapshots[(size_t) index], plugin.name);
        input.plugins.push_back (std::move (plugin));
    }

    // Live results describe the moment, not a measurement: the precision results they pushed
    // aside stand in, as long as the plug-ins they measured are still loaded.
    const auto heldHarmonics = resultsOfLoadedSlots (tab<VhDistortionTab>().heldHarmonicsResults());
    const auto heldCurves = resultsOfLoadedSlots (tab<VhFrequencyTab>().heldCurveResults());
    const auto heldDynamics = resultsOfLoadedSlots (tab<VhCompressionTab>().heldDynamicsResults());
    // A null result belongs to a pair, so it is kept when both slots are loaded and both names
    // match in the same order. A result for X against Y is dropped once the slots hold Y and X.
    std::vector<VhNullResult> heldNulls;
    const auto* slotA = slotManager->getSlot (0);
    const auto* slotB = slotManager->getSlot (1);
    if (slotA != nullptr && slotB != nullptr && slotA->memberCount() > 0 && slotB->memberCount() > 0)
        for (const auto& result : tab<VhAbTab>().heldNullResults())
            if (result.nameA == slotA->getDisplayName() && result.nameB == slotB->getDisplayName())
                heldNulls.push_back (result);

    const auto key = tab<VhYourAudioTab>().readingKey();
    // The same choice is made for harmonics, curves, dynamics and nulls: the held list while the
    // tab's result is live, otherwise the tab's own list. The other kinds are passed straight from
    // their tabs.
    input.harmonics = tab<VhDistortionTab>().harmonicsLive() ? &heldHarmonics : &tab<VhDistortionTab>().harmonicsResults();
    input.thdSweeps = &tab<VhDistortionTab>().thdSweepResults();
    input.imd = &tab<VhDistortionTab>().imdResults();
    input.essSweeps = &tab<VhDistortionTab>().essResults();
    input.decays = &tab<VhFrequencyTab>().decayResults();
    input.curves = tab<VhFrequencyTab>().curveLive() ? &heldCurves : &tab<VhFrequencyTab>().curveResults();
    input.dynamics = tab<VhCompressionTab>().dynamicsLive() ? &heldDynamics : &tab<VhCompressionTab>().dynamicsResults();
    input.perf = &tab<VhCpuTab>().perfResults();
    input.checks = &tab<VhHonestyTab>().checksResults();
    input.stress = &tab<VhStressTab>().stressResults();
    input.software = &tab<VhSoftwareTab>().softwareResults();
    input.renders = &tab<VhYourAudioTab>().renderResults();
    input.nulls = tab<VhAbTab>().nullLive() ? &heldNulls : &tab<VhAbTab>().nullResults();
    input.key = &key;
    // The leading :: reaches the free function. Without it, name lookup would stop at this member
    // of the same name.
    return ::buildAiReport (input);
}

void VhMainComponent::copyAiReport()
{
    ::copyAiReport (exportHost());
}

void VhMainComponent::copyChartToClipboard()
{
    if (! hasCurrentResult())
        return;
    // Both lists are declared ahead of the content, so they outlive it if the collectors return
    // references to them.
    std::vector<VhMetricGroup> groups;
    std::vector<VhSlotVerdict> verdicts;
    const VhMeasurementCardContent content { chartView->effectiveModel(), collectMetrics (groups), collectVerdicts (verdicts),
                                             { tabTitle (currentTab), VhReportCard::joinNames (loadedSlotNames()),
                                               methodologyLine(), VhReportCard::today() } };
    copyChartImage (exportHost(), renderMeasurementCard (content, VhCardShape::wide, 2.0f), exportProcessRunner);
}

juce::File VhMainComponent::exportsFolder() const
{
    return defaultExportsFolder();
}

void VhMainComponent::revealExportsFolder()
{
    const auto folder = exportsFolder();
    if (! folder.isDirectory())
        folder.createDirectory(); // a failure shows in the reveal, which then finds nothing
    // The message appears when the reveal fails, and gives the full path so the folder can be
    // found by hand.
    if (! revealInFileManager (folder, exportProcessRunner))
        showMessage (*this, "Exports folder", "The exports go to " + folder.getFullPathName() + " - no file manager could show it.", false);
}

void VhMainComponent::exportCard (VhCardShape shape, float scale)
{
    exportMeasurementCard (exportHost(), chartView->effectiveModel(), shape, scale);
}

void VhMainComponent::exportScoreboardCard (float scale)
{
    exportScoreboard (exportHost(), scale);
}

void VhMainComponent::exportCheckupCard (float scale)
{
    std::vector<VhCheckupGrades> rows;
    for (const auto& slot : slotManager->slots)
    {
        if (slot->memberCount() == 0)
            continue;
        // The slot's own index, not its position among the loaded ones: with B alone loaded, the
        // single row carries index 1 and the results are looked up under 1.
        const auto index = slot->index;
        const VhCheckupResults results { findResultBySlot (tab<VhDistortionTab>().harmonicsResults(), index), findResultBySlot (tab<VhFrequencyTab>().curveResults(), index),
                                         findResultBySlot (tab<VhHonestyTab>().checksResults(), index), findResultBySlot (tab<VhStressTab>().stressResults(), index),
                                         findResultBySlot (tab<VhSoftwareTab>().softwareResults(), index) };
        rows.push_back ({ index, slot->getDisplayName(), overallGrade (results) });
    }
    exportCheckup (exportHost(), rows, sampleRate, scale);
}

void VhMainComponent::exportVideo (VhCardShape shape)
{
    // The video uses the same engine as the measurements, so it cannot start while one is running.
    if (measurementRunning())
        return;
    // The job is made before the engine starts, from the chart as it is now. Both callbacks share
    // ownership, so it lasts from the writing to the final report.
    auto job = std::make_shared<VhVideoJob> (makeVideoJob (exportHost(), chartView->effectiveModel(), shape));
    auto* measurement = engine.get();
    // The job's error text is its own until the completion reads it.
    auto error = std::make_shared<juce::String>();
    const auto started = engine->start (
        [job, measurement, error] {
            // The whole job is a single stage of weight 1.0, so the progress of the file is the
            // progress of the run. The writer also gets a function that tells it when the thread
            // has been asked to stop.
            measurement->beginStage (1.0, "VIDEO", "writing the file");
            *error = runVideoJob (*job, measurement->stageProgressOutput(),
                                  [measurement] { return measurement->threadShouldExit(); });
        },
        [this, job, error] {
            // The timer stops and the content is refreshed before the outcome is reported, so the
            // window has left its running state by then.
            stopTimer();
            contentChanged();
            reportVideoOutcome (exportHost(), *job, *error);
        });
    // If the engine refuses the job, the timer stays off and the content is not refreshed.
    if (! started)
        return;
    // Started after the engine has accepted the job; the completion stops it again.
    startTimer (videoProgressTimerMs);
    contentChanged();
}

void VhMainComponent::exportShootoutCard()
{
    std::vector<VhScoreboardSide> sides;
    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0)
            sides.push_back (shootoutSide (slot->index, slot->getDisplayName(), findResultBySlot (tab<VhDistortionTab>().harmonicsResults(), slot->index),
                                           findResultBySlot (tab<VhFrequencyTab>().curveResults(), slot->index)));
    // The difference joins the sides when the first null result has no error. With both slots
    // loaded that makes three sides, and with a failed null it stays at two.
    if (! tab<VhAbTab>().nullResults().empty() && tab<VhAbTab>().nullResults().front().error.isEmpty())
        sides.push_back (shootoutDifference (tab<VhAbTab>().nullResults().front()));
    exportShootout (exportHost(), sides, sampleRate);
}
