#include "charts/exports/VhExportNames.h"

#include "charts/exports/VhExportHost.h"

namespace
{
juce::String fileNamePiece (const juce::String& displayName)
{
    return displayName.replaceCharacter (' ', '-').retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}
} // namespace

juce::String exportBaseName (const juce::StringArray& loadedSlotNames, VhTab tab, juce::Time when)
{
    juce::String names;
    for (const auto& name : loadedSlotNames)
    {
        if (names.isNotEmpty())
            names << "_vs_";
        names << fileNamePiece (name);
    }
    if (names.isEmpty())
        names = "varnholt";
    const auto tabWord = tabTitle (tab).toLowerCase().replaceCharacter (' ', '-').removeCharacters ("/");
    return names + "_" + tabWord + "_" + when.formatted ("%Y%m%d-%H%M%S");
}

juce::String exportBaseName (const VhExportHost& host)
{
    return exportBaseName (host.loadedSlotNames(), host.currentTab(), juce::Time::getCurrentTime());
}

juce::File defaultExportsFolder()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto base = desktop.getFullPathName().isNotEmpty() && desktop.isDirectory()
                          ? desktop
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return base.getChildFile ("KELDARA Exports");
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
