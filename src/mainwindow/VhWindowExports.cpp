/*
 * Gathers what the tabs and slots hold at the moment of an export and passes it to the card,
 * report and video writers, which call back into the same object for names, metrics and messages.
 * Most exports start from currentLists(), where the tabs enter their result lists, and then pick
 * each slot's record by its index. Images and text are made during the call, while a video runs as
 * a job on the measurement engine and reports when it is done. The copy deadlines and the last
 * written path are the state that stays between calls.
 */
#include "mainwindow/VhWindowExports.h"

#include "charts/VhChartView.h"
#include "charts/cards/VhCheckupCard.h"
#include "charts/cards/VhMeasurementCard.h"
#include "charts/exports/VhCardExports.h"
#include "charts/exports/VhExportMenu.h"
#include "charts/exports/VhExportNames.h"
#include "charts/exports/VhReportExports.h"
#include "core/VhFileReveal.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhExportMenuKey.h"
#include "panels/VhMessage.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhResultLists.h"
#include "signal/VhStressResult.h"
#include "tabs/VhReportCopies.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopup.h"
#include "uikit/ZuPopupSkin.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/VhSoftwareResult.h"
#include "verdicts/report/VhAiReport.h"
#include "verdicts/report/VhSlotReportPlugin.h"

namespace
{
juce::String applicationVersion()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    // Without a running JUCE application object the version is empty.
    return app != nullptr ? app->getApplicationVersion() : juce::String();
}

/** The settings records made for this plug-in name, as the report's per-test blocks. */
std::vector<VhReportSettingsBlock> settingsBlocksOf (const std::vector<VhSettingsSnapshot>& records,
                                                     const juce::String& pluginName)
{
    std::vector<VhReportSettingsBlock> blocks;
    for (const auto& record : records)
        if (record.pluginName == pluginName)
            blocks.push_back ({ record.keys, record.settings });
    return blocks;
}

/** The first record of the slot in a list that may be absent. */
template <typename Record>
const Record* resultOfSlot (const std::vector<Record>* list, int slot)
{
    // An absent list and a list without the slot both give null, so callers need only one test.
    // The result points into the list and is good only as long as that list is unchanged.
    return list != nullptr ? findResultBySlot (*list, slot) : nullptr;
}

template <typename Record>
bool holdsAny (const std::vector<Record>* list)
{
    return list != nullptr && ! list->empty();
}
} // namespace

VhWindowExports::VhWindowExports (VhWindowExportsLinks windowLinks) : links (std::move (windowLinks)) {}

VhTabView& VhWindowExports::shownTab() const
{
    // The entry is dereferenced untested, so the window has to fill the tab array before anything
    // here asks for the shown tab.
    return *links.tabs[(size_t) vhTabIndex (currentTab())];
}

VhReportInput VhWindowExports::currentLists() const
{
    // The lists are held as pointers, and one that no tab enters stays null; readers go through
    // holdsAny() or resultOfSlot(), or test for null themselves. Fetch them anew for each export
    // instead of keeping them.
    VhReportInput lists;
    for (const auto& view : links.tabs)
        view->addCurrentLists (lists);
    return lists;
}

void VhWindowExports::showExportMenu()
{
    // The choice can come after this object is destroyed, so the callback holds a weak reference
    // and drops the choice when it is null.
    ZuPopup::menu (ZuHouseTheme::popupSkin(), toPopupMenu (buildExportMenu (*this)),
                   ZuPopup::Opener (&links.window, exportMenuKey, links.exportButtonBox().toNearestInt()),
                   [safe = juce::WeakReference<VhWindowExports> (this)] (int id) {
                       if (safe != nullptr)
                           handleExportChoice (*safe, id);
                   });
}

void VhWindowExports::exportIfAnything()
{
    if (exportEnabled())
        showExportMenu();
}

bool VhWindowExports::exportEnabled() const
{
    // The shown tab's own result counts only while no summary page covers it. With the overview
    // open, hasCurrentResult() may still be true for the tab behind it, but then only
    // hasAnyResult() can enable the export.
    return hasAnyResult() || (! summaryPageShown() && hasCurrentResult());
}

void VhWindowExports::copyAiReport()
{
    ::copyAiReport (*this);
}

void VhWindowExports::copyChartToClipboard()
{
    if (! hasCurrentResult())
        return;
    const VhMeasurementCardContent content { links.chart.effectiveModel(), collectMetrics(), collectVerdicts(),
                                             { tabTitle (currentTab()), VhReportCard::joinNames (loadedSlotNames()),
                                               methodologyLine(), VhReportCard::today() } };
    copyChartImage (*this, renderMeasurementCard (content, VhCardShape::wide, 2.0f), processRunner);
}

void VhWindowExports::revealExportsFolder()
{
    const auto folder = exportsFolder();
    if (! folder.isDirectory())
        folder.createDirectory(); // a failure shows in the reveal, which then finds nothing
    if (! revealInFileManager (folder, processRunner))
        ::showMessage (links.window, "Exports folder", "The exports go to " + folder.getFullPathName() + " - no file manager could show it.", false);
}

void VhWindowExports::exportShootoutCard()
{
    const auto lists = currentLists();
    std::vector<VhScoreboardSide> sides;
    // Empty slots get no side. A loaded slot without results still gets one, with null for what is
    // missing.
    for (const auto& slot : links.context.pluginSlots().slots)
        if (slot->memberCount() > 0)
            sides.push_back (shootoutSide (slot->index, slot->getDisplayName(), resultOfSlot (lists.harmonics, slot->index),
                                           resultOfSlot (lists.curves, slot->index)));
    // Added after the slots, so two loaded slots and a good null test give three sides with the
    // difference last. A null test that ended with an error is left out.
    if (const auto* null = firstNullResult(); null != nullptr && null->error.isEmpty())
        sides.push_back (shootoutDifference (*null));
    exportShootout (*this, sides, links.context.getSampleRate());
}

void VhWindowExports::setCopiedDeadlines (juce::uint32 reportCopied, juce::uint32 chartCopied) noexcept
{
    // The cast to signed keeps the 32 bits and the getters cast back: a counter of 3000000000 is
    // held as -1294967296 and read as 3000000000 again.
    deadlines.reportCopied = static_cast<juce::int32> (reportCopied);
    deadlines.chartCopied = static_cast<juce::int32> (chartCopied);
}

VhTab VhWindowExports::currentTab() const { return links.currentTab(); }
bool VhWindowExports::summaryPageShown() const { return links.summaryPageShown(); }
bool VhWindowExports::measurementRunning() const { return links.context.measurementRunning(); }

juce::StringArray VhWindowExports::loadedSlotNames() const
{
    juce::StringArray names;
    for (const auto& slot : links.context.pluginSlots().slots)
        if (slot->memberCount() > 0)
            names.add (slot->getDisplayName());
    return names;
}

const VhChartModel& VhWindowExports::chartModel() const { return links.chart.getModel(); }
bool VhWindowExports::hasAnyResult() const { return links.hasAnyResult(); }
bool VhWindowExports::hasCurrentResult() const { return shownTab().hasCurrentResult(); }

bool VhWindowExports::checkupResultsReady() const
{
    const auto lists = currentLists();
    // Stress and software results are not required here, though exportCheckupCard() uses them when
    // they exist.
    return holdsAny (lists.harmonics) && holdsAny (lists.curves) && holdsAny (lists.checks);
}

std::vector<VhMetricGroup> VhWindowExports::collectMetrics() const { return links.collectMetrics(); }
std::vector<VhSlotVerdict> VhWindowExports::collectVerdicts() const { return links.collectVerdicts(); }

VhMethodologyInput VhWindowExports::methodologyInput() const
{
    VhMethodologyInput in;
    in.tab = currentTab();
    in.settings.sampleRate = links.context.getSampleRate();
    in.settings.channel = links.context.getChannelMode();
    // Settings come from all the tabs, but the facts below only from the shown one, since the line
    // describes that tab's numbers.
    for (const auto& view : links.tabs)
        view->addMethodologySettings (in.settings);

    const auto& shown = shownTab();
    shown.addMethodologyFacts (in);
    // Hidden curves are not counted: three stored curves with one hidden add 2.
    for (const auto& set : shown.storedCurves())
        if (set.visible)
            ++in.shownStoredCurves;
    return in;
}

juce::String VhWindowExports::methodologyLine() const
{
    return ::methodologyLine (methodologyInput());
}

juce::String VhWindowExports::buildAiReport() const
{
    VhReportInput input = currentLists();
    input.version = applicationVersion();
    input.sampleRate = links.context.getSampleRate();
    for (int index = 0; index < 2; ++index)
    {
        const auto* slot = links.context.pluginSlots().getSlot (index);
        if (slot == nullptr || slot->memberCount() == 0)
            continue;
        auto plugin = slotReportPlugin (*slot);
        plugin.testedAs = links.slotPlanText (index);
        // Filtering by the loaded plug-in's name drops settings recorded in this slot for a
        // different plug-in.
        plugin.settingsBlocks = settingsBlocksOf (links.settingsSnapshotsOf (index), plugin.name);
        input.plugins.push_back (std::move (plugin));
    }

    // The input refers to result lists by pointer, so the copies the tabs place here have to live
    // until the report text is built.
    VhReportCopies copies;
    for (const auto& view : links.tabs)
        view->addReportStandIns (input, copies, links.isStaleResult);
    return ::buildAiReport (input);
}

const VhNullResult* VhWindowExports::firstNullResult() const
{
    const auto* nulls = currentLists().nulls;
    return holdsAny (nulls) ? &nulls->front() : nullptr;
}

const std::vector<VhMaterialResult>& VhWindowExports::materialResults() const
{
    // Static, because the method returns a reference and a local empty list would be gone by then.
    static const std::vector<VhMaterialResult> none;
    const auto* renders = currentLists().renders;
    return renders != nullptr ? *renders : none;
}

juce::File VhWindowExports::exportsFolder() const
{
    return defaultExportsFolder();
}

void VhWindowExports::showWrittenFile (const juce::File& file)
{
    // Set before the reveal, so the path is kept even if no file manager can show the file.
    lastWritten = file.getFullPathName();
    if (! revealInFileManager (file, processRunner))
        ::showMessage (links.window, "Exported", "Written to " + file.getFullPathName() + " - no file manager could show it.", false);
}

void VhWindowExports::showMessage (const juce::String& title, const juce::String& body, bool isError)
{
    ::showMessage (links.window, title, body, isError);
}

void VhWindowExports::repaintNow()
{
    // No deadlines are copied here, because copyDeadlines() gives out the same object the getters
    // read.
    links.window.repaint();
}

void VhWindowExports::repaintAfter (int milliseconds)
{
    juce::Timer::callAfterDelay (milliseconds, [safe = juce::Component::SafePointer<juce::Component> (&links.window)] {
        if (safe != nullptr)
            safe->repaint();
    });
}

void VhWindowExports::exportCard (VhCardShape shape, float scale)
{
    exportMeasurementCard (*this, links.chart.effectiveModel(), shape, scale);
}

void VhWindowExports::exportScoreboardCard (float scale)
{
    exportScoreboard (*this, scale);
}

void VhWindowExports::exportCheckupCard (float scale)
{
    const auto lists = currentLists();
    std::vector<VhCheckupGrades> rows;
    for (const auto& slot : links.context.pluginSlots().slots)
    {
        if (slot->memberCount() == 0)
            continue;
        const auto index = slot->index;
        // A test the slot has no result for goes in as null, so a slot is graded on what it has
        // and still gets its row.
        const VhCheckupResults results { resultOfSlot (lists.harmonics, index), resultOfSlot (lists.curves, index),
                                         resultOfSlot (lists.checks, index), resultOfSlot (lists.stress, index),
                                         resultOfSlot (lists.software, index) };
        rows.push_back ({ index, slot->getDisplayName(), overallGrade (results) });
    }
    exportCheckup (*this, rows, links.context.getSampleRate(), scale);
}

void VhWindowExports::exportVideo (VhCardShape shape)
{
    // The video needs the engine that measurements run on, so the request is dropped without a
    // message while one is running.
    if (measurementRunning())
        return;
    // Shared, because both the work and the completion use the job after this method has returned.
    // It is built before the engine starts, from the chart as it is now.
    auto job = std::make_shared<VhVideoJob> (makeVideoJob (*this, links.chart.effectiveModel(), shape));
    auto& engine = links.context.measurementEngine();
    // A pointer, so the work function copies the address and not the engine.
    auto* measurement = &engine;
    // The job's error text is its own until the completion reads it.
    auto error = std::make_shared<juce::String>();
    const auto started = engine.start (
        [job, measurement, error] {
            // The work reports its progress through the engine and asks it whether to exit, so
            // stopping the engine's thread also ends the writing.
            measurement->beginStage (1.0, "VIDEO", "writing the file");
            *error = runVideoJob (*job, measurement->stageProgressOutput(),
                                  [measurement] { return measurement->threadShouldExit(); });
        },
        [this, job, error] {
            // The progress display stops before the outcome is reported, whether the video
            // succeeded or failed.
            links.showVideoProgress (false);
            reportVideoOutcome (*this, *job, *error);
        });
    // Shown only after a successful start; a refused one leaves the display as it was.
    if (started)
        links.showVideoProgress (true);
}
