/*
 * Fills the report's record of one plug-in slot, first from the slot itself and then from its
 * first plug-in.
 */
#include "verdicts/report/VhSlotReportPlugin.h"

#include "verdicts/report/VhDescribeSettings.h"

VhReportPlugin slotReportPlugin (const VhPluginSlot& slot)
{
    VhReportPlugin p;
    p.slot = slot.index;
    p.name = slot.getDisplayName();
    p.format = slot.getFormatName();
    p.latency = slot.getLatencySamples();
    // The settings are read through this pointer, so an empty slot must skip the block.
    if (auto* first = slot.firstPlugin())
    {
        const auto& description = slot.getFirstDescription();
        p.manufacturer = description.manufacturerName;
        p.version = description.version;
        p.category = description.category;
        p.settings = describeSettings (*first);
    }
    return p;
}
