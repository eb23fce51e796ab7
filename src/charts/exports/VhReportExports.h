#pragma once

#include "core/VhProcessRunner.h"

#include <juce_graphics/juce_graphics.h>

class VhExportHost;

/** The report as "<base>_ai_report.md" (CR LF line ends) in the exports folder: shown when
    written, else the "Export failed" toast naming the file. */
void saveAiReport (VhExportHost& host);

/** The report on the clipboard as text (single line feeds), then "COPIED" on the EXPORT button for
    1600 ms: a repaint now and one after 1700 ms that takes it off. */
void copyAiReport (VhExportHost& host);

/** The chart card on the clipboard; on success "COPIED" over the EXPORT button for 1400 ms (a
    repaint now and one after 1500 ms). False, with no confirmation, when the copy failed. */
bool copyChartImage (VhExportHost& host, const juce::Image& card, const VhProcessRunner& run);
