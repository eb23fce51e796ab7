#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabs.h"
#include "core/VhBinaryFileReplace.h"

class VhExportHost;

/** The name every export file begins with: the loaded plug-ins' names (blanks to "-", only
    letters, digits, "-" and "_" kept, joined by "_vs_"; "varnholt" when nothing is left), the tab
    word (the title lower-cased, blanks to "-", "/" dropped) and the local time
    "%Y%m%d-%H%M%S", joined by "_". */
juce::String exportBaseName (const juce::StringArray& loadedSlotNames, VhTab tab, juce::Time when);

/** The same for the host's slots and tab at the current time. */
juce::String exportBaseName (const VhExportHost& host);

/** "KELDARA Exports" in the desktop folder, or in the home folder when there is no desktop
    folder; a null File when there is no usable home (noExportsFolderText says why). Creates
    nothing. */
juce::File defaultExportsFolder();

/** "There is no folder for exports (HOME is empty)": why the default has none. */
juce::String noExportsFolderText();

/** The host's exports folder; when it has none, a null File after the "Export failed" toast
    saying why. */
juce::File usableExportsFolder (VhExportHost& host);

/** Shows the written target, or the "Export failed" toast naming the file that could not be
    written and why. */
void reportExport (VhExportHost& host, const VhFileWrite& written, const juce::File& target);

/** The "Export failed" toast with "Could not write ", the file's full path and the cause when it
    is known. */
void reportWriteFailure (VhExportHost& host, const juce::File& target, const VhFileWrite& failed);
