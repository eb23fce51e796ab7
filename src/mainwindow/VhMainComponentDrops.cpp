/*
 * Shows a veil while files are dragged over the window and hides it when they leave.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"

void VhMainComponent::fileDragEnter (const juce::StringArray& files, int, int)
{
    bool audio = false, plugin = false;
    // With no free slot a plug-in file does not count, but audio files still do.
    const bool slotFree = slotRecords->freeSlotIndex() >= 0;
    for (const auto& path : files)
    {
        if (isAudioFile (path))
            audio = true;
        else if (isPluginFile (path) && slotFree)
            plugin = true;
    }
    overlays.dropVeil->show (audio, plugin);
}

void VhMainComponent::fileDragExit (const juce::StringArray&)
{
    overlays.dropVeil->hide();
}
