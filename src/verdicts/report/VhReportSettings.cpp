// The settings block that ends each plug-in's part of the markdown report.
#include "verdicts/report/VhReportSections.h"

void appendSettingsSection (VhReportOut& out, const VhReportPlugin& plugin)
{
    // Blocks tied to tests take precedence: once one exists, the plain settings list is not
    // written, even if the loop finds no block with settings to print.
    if (! plugin.settingsBlocks.empty())
    {
        // The count includes blocks that the loop skips for having no settings.
        if (plugin.settingsBlocks.size() >= 2)
            out << "Note: the controls were changed between tests - each block below names the tests it applies to.\n\n";
        for (const auto& block : plugin.settingsBlocks)
            if (! block.settings.isEmpty())
                out << "### Settings during: " << reportSafeJoin (block.tests, ", ") << "\n- "
                    << reportSafeJoin (block.settings, "\n- ") << "\n\n";
        return;
    }
    if (! plugin.settings.isEmpty())
        out << "### Settings during the tests\n- " << reportSafeJoin (plugin.settings, "\n- ") << "\n\n";
}
