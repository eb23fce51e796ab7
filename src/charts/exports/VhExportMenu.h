#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VhExportHost;

/** One line of the export menu, top to bottom. */
struct VhExportMenuEntry
{
    enum class Kind
    {
        header,
        separator,
        item
    };

    Kind kind = Kind::item;
    int id = 0;          // items only: 1 to 14
    juce::String label;  // the header's or the item's text
    bool enabled = true;
};

/** The export menu for the host's state now: the AI report entries, the current tab's exports
    when a measuring tab has a result (a header alone on STRESS and SOFTWARE), and the checkup card. */
std::vector<VhExportMenuEntry> buildExportMenu (const VhExportHost& host);

/** The entries as a popup menu: headers, separators, and items greyed when disabled. */
juce::PopupMenu toPopupMenu (const std::vector<VhExportMenuEntry>& entries);

/** Runs the export of a chosen id; 0 (dismissed) and any id outside 1 to 14 do nothing. */
void handleExportChoice (VhExportHost& host, int id);
