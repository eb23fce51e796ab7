/*
 * Carries out the report and chart exports: the report to a file or the clipboard, the chart card
 * to the clipboard. Both copies set a deadline on the host, repaint at once and ask for a second
 * repaint after the deadline.
 */
#include "charts/exports/VhReportExports.h"

#include "charts/exports/VhClipboardImage.h"
#include "charts/exports/VhClipboardText.h"
#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhExportNames.h"
#include "core/VhLineEnds.h"
#include "core/VhTextFileReplace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Each repaint comes 100 ms after its deadline, so that it finds the deadline already passed.
constexpr int reportCopiedMs = 1600;
constexpr int reportRepaintMs = 1700;
constexpr int chartCopiedMs = 1400;
constexpr int chartRepaintMs = 1500;

juce::int32 deadlineIn (int milliseconds)
{
    // Added as unsigned, where passing 2^32 wraps instead of overflowing: 4294967000 plus 1600
    // gives 1304.
    return static_cast<juce::int32> (juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds));
}
} // namespace

void saveAiReport (VhExportHost& host)
{
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + "_ai_report.md");
    const auto text = withCrLfLineEnds (host.buildAiReport());
    reportExport (host, writeTextFileReplacing (target, text), target);
}

void copyAiReport (VhExportHost& host)
{
    copyTextToDesktopClipboard (host.buildAiReport());
    host.copyDeadlines().reportCopied = deadlineIn (reportCopiedMs);
    host.repaintNow();
    host.repaintAfter (reportRepaintMs);
}

bool copyChartImage (VhExportHost& host, const juce::Image& card, const VhProcessRunner& run)
{
    if (! copyPngToClipboard (card, run))
        return false;
    // Set before the repaint, which is to show it.
    host.copyDeadlines().chartCopied = deadlineIn (chartCopiedMs);
    host.repaintNow();
    host.repaintAfter (chartRepaintMs);
    return true;
}
