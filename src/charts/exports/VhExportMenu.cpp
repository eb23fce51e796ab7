/*
 * Builds the export menu as a plain list of entries, turns that list into a JUCE popup menu and
 * carries out the entry the user picks. The number of an item is the only link between the steps:
 * the one given in the builder comes back as the id and selects the case in the last function, so
 * both places must change together. The numbers do not follow the order on screen. Whether an item
 * is enabled is decided while the list is built and is not checked again when the choice is
 * handled.
 */
#include "charts/exports/VhExportMenu.h"

#include "charts/exports/VhChartDataFiles.h"
#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhExportNames.h"
#include "charts/exports/VhReportExports.h"
#include "charts/exports/VhWavExports.h"

namespace
{

using Kind = VhExportMenuEntry::Kind;

// The pointer is tested before it is read, and a result that carries an error or has no residual
// samples does not count.
bool residualReady (const VhExportHost& host)
{
    const auto* result = host.firstNullResult();
    return result != nullptr && result->error.isEmpty() && ! result->residual.empty();
}

// One render without an error and with samples is enough; failed or empty ones are passed over,
// and an empty list gives false.
bool renderReady (const VhExportHost& host)
{
    for (const auto& render : host.materialResults())
        if (render.error.isEmpty() && ! render.wetLeft.empty())
            return true;
    return false;
}
} // namespace

std::vector<VhExportMenuEntry> buildExportMenu (const VhExportHost& host)
{
    std::vector<VhExportMenuEntry> menu;
    // Headers and separators carry id 0, which no item uses.
    const auto header = [&menu] (const juce::String& text) { menu.push_back ({ Kind::header, 0, text, true }); };
    const auto separator = [&menu] { menu.push_back ({ Kind::separator, 0, {}, true }); };
    const auto item = [&menu] (int id, const juce::String& text, bool enabled) { menu.push_back ({ Kind::item, id, text, enabled }); };

    header ("FOR AN AI CHAT - every tab, both slots");
    // Copying needs a result and no running measurement, while saving to a file needs only a
    // result.
    item (14, "COPY FOR AI (Cmd/Ctrl+Shift+C)", host.hasAnyResult() && ! host.measurementRunning());
    item (13, "Save as text file (.md)", host.hasAnyResult());

    const auto tab = host.currentTab();
    // The whole tab section depends on a current result, so its chart items can be enabled without
    // a test of their own.
    if (! host.summaryPageShown() && host.hasCurrentResult())
    {
        separator();
        header ("EXPORT " + tabTitle (tab));
        if (const auto& entry = vhTabEntry (tab); entry.exportsChart)
        {
            item (1, "PNG card - 16:9 (1920 x 1080)", true);
            item (2, "PNG card - 16:9 (3840 x 2160)", true);
            item (9, "PNG card - 1:1 square (1080 x 1080)", true);
            item (10, "PNG card - 9:16 vertical (1080 x 1920)", true);
            item (6, "PNG scoreboard (big numbers, no chart)", true);
            separator();
            item (3, "MP4 reveal video - 16:9 (1080p60)", true);
            item (11, "MP4 reveal video - 9:16 vertical (1080 x 1920)", true);
            separator();
            item (4, "CSV data", true);
            item (5, "JSON data", true);
            // A tab has one audio export kind, so at most one WAV item appears. When its samples
            // are missing it is shown disabled, not left out.
            if (entry.audioExport == VhTabAudioExport::residual)
            {
                separator();
                item (7, "WAV residual audio (A - B, raw + boosted)", residualReady (host));
            }
            if (entry.audioExport == VhTabAudioExport::renders)
            {
                separator();
                item (12, "WAV render + what it added", renderReady (host));
            }
        }
    }
    // Stands outside the tab section, so it is also listed on the summary pages and for a tab
    // without a result.
    separator();
    item (8, "PNG checkup card (overall grade)", host.checkupResultsReady());
    return menu;
}

juce::PopupMenu toPopupMenu (const std::vector<VhExportMenuEntry>& entries)
{
    juce::PopupMenu menu;
    for (const auto& entry : entries)
    {
        switch (entry.kind)
        {
            case Kind::header: menu.addSectionHeader (entry.label); break;
            case Kind::separator: menu.addSeparator(); break;
            case Kind::item: menu.addItem (entry.id, entry.label, entry.enabled); break;
        }
    }
    return menu;
}

void handleExportChoice (VhExportHost& host, int id)
{
    switch (id)
    {
        // The second argument is the scale. By the menu's labels, 2 gives 1920 x 1080 and 4 gives
        // 3840 x 2160, so a wide card measures 960 x 540 at scale 1.
        case 1: host.exportCard (VhCardShape::wide, 2.0f); break;
        case 2: host.exportCard (VhCardShape::wide, 4.0f); break;
        case 3: host.exportVideo (VhCardShape::wide); break;
        case 4: exportData (host, false); break;
        case 5: exportData (host, true); break;
        case 6: host.exportScoreboardCard (2.0f); break;
        case 7: exportResidualWavs (host); break;
        case 8: host.exportCheckupCard (2.0f); break;
        case 9: host.exportCard (VhCardShape::square, 2.0f); break;
        case 10: host.exportCard (VhCardShape::portrait, 2.0f); break;
        case 11: host.exportVideo (VhCardShape::portrait); break;
        case 12: exportRenderWavs (host); break;
        case 13: saveAiReport (host); break;
        case 14: copyAiReport (host); break;
        // JUCE returns 0 when a menu is closed without a choice, and that ends here with nothing
        // done.
        default: break;
    }
}
