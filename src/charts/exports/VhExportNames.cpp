/*
 * Builds the names, folder and messages that the exports share. A file name is made from the
 * loaded slots, the tab and the time, and a folder is found for it, where a null File means there
 * is none. After a write, the result either shows the file or becomes a message with the cause.
 */
#include "charts/exports/VhExportNames.h"

#include "charts/exports/VhExportHost.h"
#include "core/VhUserFolders.h"

namespace
{
juce::String fileNamePiece (const juce::String& displayName)
{
    // Blanks are turned into "-" before the filter, which would otherwise drop them: "Tape Echo
    // (v2)" gives "Tape-Echo-v2".
    return displayName.replaceCharacter (' ', '-').retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}
} // namespace

juce::String exportBaseName (const juce::StringArray& loadedSlotNames, VhTab tab, juce::Time when)
{
    juce::String names;
    for (const auto& name : loadedSlotNames)
    {
        // Tests the text so far, so a first name that filtered down to nothing leaves no leading
        // "_vs_".
        if (names.isNotEmpty())
            names << "_vs_";
        names << fileNamePiece (name);
    }
    if (names.isEmpty())
        names = "varnholt";
    // A "/" left in the word would make getChildFile read it as a folder boundary.
    const auto tabWord = tabTitle (tab).toLowerCase().replaceCharacter (' ', '-').removeCharacters ("/");
    return names + "_" + tabWord + "_" + when.formatted ("%Y%m%d-%H%M%S");
}

juce::String exportBaseName (const VhExportHost& host)
{
    return exportBaseName (host.loadedSlotNames(), host.currentTab(), juce::Time::getCurrentTime());
}

juce::File defaultExportsFolder()
{
    // The desktop folder is found through the home folder: without a usable home there is neither.
    const auto home = vhHomeFolder().folder;
    if (home == juce::File())
        return {};
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto base = desktop.getFullPathName().isNotEmpty() && desktop.isDirectory() ? desktop : home;
    return base.getChildFile ("KELDARA Exports");
}

juce::String noExportsFolderText()
{
    const auto reason = vhHomeFolder().reason;
    return "There is no folder for exports" + (reason.isEmpty() ? juce::String() : " (" + reason + ")");
}

juce::File usableExportsFolder (VhExportHost& host)
{
    const auto folder = host.exportsFolder();
    // The message is already shown here, so callers just stop on a null File.
    if (folder == juce::File())
        host.showMessage ("Export failed", noExportsFolderText(), true);
    return folder;
}

void reportWriteFailure (VhExportHost& host, const juce::File& target, const VhFileWrite& failed)
{
    host.showMessage ("Export failed", "Could not write " + failed.withCause (target.getFullPathName()), true);
}

void reportExport (VhExportHost& host, const VhFileWrite& written, const juce::File& target)
{
    if (written)
        host.showWrittenFile (target);
    else
        reportWriteFailure (host, target, written);
}
