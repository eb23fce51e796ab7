#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"

int VhMainComponent::freeSlotIndex() const
{
    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->memberCount() == 0)
            return slot;
    return -1;
}

void VhMainComponent::fileDragEnter (const juce::StringArray& files, int, int)
{
    bool audio = false, plugin = false;
    const bool slotFree = freeSlotIndex() >= 0;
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
