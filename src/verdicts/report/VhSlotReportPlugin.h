#pragma once

#include "core/VhPluginSlot.h"
#include "verdicts/VhReportRecords.h"

/** A loaded slot as the report names it: its display and format name, the first member's maker,
    version and category, the latency of the members not bypassed and the first plug-in's settings
    as they are now. Empty texts where the slot holds no plug-in description. */
VhReportPlugin slotReportPlugin (const VhPluginSlot& slot);
