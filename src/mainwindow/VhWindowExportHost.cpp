/*
 * Answers the exporters from one main component that it refers to but does not own, so the
 * component has to outlive it. Questions are read from the component or its tabs at the moment of
 * the call. The only state kept here is the copy deadlines: an exporter writes them through
 * copyDeadlines(), repaintNow() passes them on, and repaintAfter() asks for a later repaint.
 */
#include "mainwindow/VhWindowExportHost.h"

#include "core/VhFileReveal.h"
#include "mainwindow/VhMainComponent.h"
#include "panels/VhMessage.h"

VhWindowExportHost::VhWindowExportHost (VhMainComponent& component) : main (component) {}

VhTab VhWindowExportHost::currentTab() const { return main.getCurrentTab(); }
bool VhWindowExportHost::summaryPageShown() const { return main.isOverviewShown() || main.isShootoutShown(); }
bool VhWindowExportHost::measurementRunning() const { return main.measurementRunning(); }
juce::StringArray VhWindowExportHost::loadedSlotNames() const { return main.loadedSlotNames(); }
const VhChartModel& VhWindowExportHost::chartModel() const { return main.chart().getModel(); }
bool VhWindowExportHost::hasAnyResult() const { return main.hasAnyResult(); }
bool VhWindowExportHost::hasCurrentResult() const { return main.hasCurrentResult(); }

bool VhWindowExportHost::checkupResultsReady() const
{
    // One missing test is enough for a no: harmonics and curves with an empty checks list still
    // give false.
    return ! main.tab<VhDistortionTab>().harmonicsResults().empty() && ! main.tab<VhFrequencyTab>().curveResults().empty() && ! main.tab<VhHonestyTab>().checksResults().empty();
}

std::vector<VhMetricGroup> VhWindowExportHost::collectMetrics() const
{
    std::vector<VhMetricGroup> groups;
    return main.collectMetrics (groups);
}

std::vector<VhSlotVerdict> VhWindowExportHost::collectVerdicts() const
{
    std::vector<VhSlotVerdict> verdicts;
    return main.collectVerdicts (verdicts);
}

juce::String VhWindowExportHost::methodologyLine() const { return main.methodologyLine(); }
juce::String VhWindowExportHost::buildAiReport() const { return main.buildAiReport(); }

const VhNullResult* VhWindowExportHost::firstNullResult() const
{
    // front() on an empty vector is undefined, so the empty case is answered with null first.
    return main.tab<VhAbTab>().nullResults().empty() ? nullptr : &main.tab<VhAbTab>().nullResults().front();
}

const std::vector<VhMaterialResult>& VhWindowExportHost::materialResults() const { return main.tab<VhYourAudioTab>().renderResults(); }
juce::File VhWindowExportHost::exportsFolder() const { return main.exportsFolder(); }

void VhWindowExportHost::showWrittenFile (const juce::File& file)
{
    // Noted before the reveal, so the component hears of the file even when no file manager opens.
    main.noteExportWritten (file);
    if (! revealInFileManager (file, main.getExportProcessRunner()))
        ::showMessage (main, "Exported", "Written to " + file.getFullPathName() + " - no file manager could show it.", false);
}

void VhWindowExportHost::showMessage (const juce::String& title, const juce::String& body, bool isError)
{
    ::showMessage (main, title, body, isError);
}

VhCopyDeadlines& VhWindowExportHost::copyDeadlines() { return deadlines; }

// The component gets its own copy of the deadlines, so a change made through copyDeadlines()
// reaches it only with this call.
void VhWindowExportHost::repaintNow()
{
    // The exporters set a deadline and then ask for this repaint: the painter reads the copies.
    main.setCopiedDeadlines (static_cast<juce::uint32> (deadlines.reportCopied), static_cast<juce::uint32> (deadlines.chartCopied));
    main.repaint();
}

void VhWindowExportHost::repaintAfter (int milliseconds)
{
    // The component may be gone when the delay ends; the safe pointer is then null and the repaint
    // is skipped. No deadlines are handed over here, so repaintNow() has to come first.
    juce::Timer::callAfterDelay (milliseconds, [safe = juce::Component::SafePointer<VhMainComponent> (&main)] {
        if (safe != nullptr)
            safe->repaint();
    });
}

void VhWindowExportHost::exportCard (VhCardShape shape, float scale) { main.exportCard (shape, scale); }
void VhWindowExportHost::exportScoreboardCard (float scale) { main.exportScoreboardCard (scale); }
void VhWindowExportHost::exportVideo (VhCardShape shape) { main.exportVideo (shape); }
void VhWindowExportHost::exportCheckupCard (float scale) { main.exportCheckupCard (scale); }
