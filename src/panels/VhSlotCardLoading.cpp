/*
 * Turns a dropped file, a scanned description or a recent entry into a plug-in inside the card's
 * slot. The paths converge on two loaders that consume pendingPosition, hand it to the slot and
 * record a success in the settings. A drop with SHIFT sets that position first to append to the
 * chain; without one, the load replaces the slot's contents. Drops are refused while the card is
 * busy.
 */
#include "panels/VhSlotCard.h"

bool VhSlotCard::isPluginFile (const juce::String& path)
{
    return path.endsWithIgnoreCase (".vst3") || path.endsWithIgnoreCase (".component");
}

bool VhSlotCard::loadFromFile (const juce::File& file, bool showErrors)
{
    // The position is taken and reset before the load, so a failed load cannot leave it behind to
    // turn the next one into a chain insert.
    const int position = pendingPosition;
    pendingPosition = -1;

    juce::String error;
    if (! slot.loadFromPath (file.getFullPathName(), error, position))
    {
        if (showErrors)
            say ("Could not load plugin", error, true);
        return false;
    }
    // Only a load that replaces the whole slot becomes its saved path; a plug-in added to a chain
    // leaves that path alone.
    if (position < 0)
        settings.saveSlotPath (slot.index, file.getFullPathName());
    settings.writeRecentPlugins (file.getFullPathName(), file.getFileNameWithoutExtension());
    return true;
}

bool VhSlotCard::loadFromDescription (const juce::PluginDescription& description)
{
    const int position = pendingPosition;
    pendingPosition = -1;

    juce::String error;
    if (! slot.loadFromDescription (description, error, position))
    {
        say ("Could not load plugin", error, true);
        return false;
    }
    if (position < 0)
        settings.saveSlotPath (slot.index, description.fileOrIdentifier);
    settings.writeRecentPlugins (description.fileOrIdentifier,
                                 description.name.isNotEmpty() ? description.name : slot.getDisplayName());
    return true;
}

void VhSlotCard::loadRecent (const juce::String& path)
{
    // A recent entry is either a path on disk or a format's own identifier, which is no existing
    // file and is looked up among the scanned descriptions.
    if (juce::File::isAbsolutePath (path) && juce::File (path).exists())
    {
        loadFromFile (juce::File (path), true);
        return;
    }
    if (scanner != nullptr)
    {
        for (const auto& description : scanner->getSnapshot())
            if (description.fileOrIdentifier == path)
            {
                loadFromDescription (description);
                return;
            }
    }
    say ("Plugin not found",
         "That plugin could not be located - it may have moved or been uninstalled since you last used it.", true);
}

bool VhSlotCard::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (isPluginFile (file))
            return true;
    return false;
}

void VhSlotCard::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void VhSlotCard::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void VhSlotCard::filesDropped (const juce::StringArray& files, int, int)
{
    dropFiles (files, juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
}

void VhSlotCard::dropFiles (const juce::StringArray& files, bool shiftHeld)
{
    dragOver = false;
    if (busy())
    {
        refuseWhileBusy();
        repaint();
        return;
    }
    // SHIFT on an empty slot has nothing to append to and acts as a plain drop. With two members
    // loaded, the position becomes 2, just behind the last.
    if (slot.memberCount() > 0 && shiftHeld)
    {
        if (slot.memberCount() > VhPluginSlot::maxMembers - 1)
        {
            say ("Chain is full", "A chain holds at most " + juce::String (VhPluginSlot::maxMembers) + " plugins.", false);
            repaint();
            return;
        }
        pendingPosition = slot.memberCount();
    }

    // Only the first plug-in file of a drop is loaded; the rest are ignored.
    for (const auto& path : files)
        if (isPluginFile (path))
        {
            loadFromFile (juce::File (path), true);
            pendingPosition = -1;
            repaint();
            return;
        }
    pendingPosition = -1;
    repaint();
}
