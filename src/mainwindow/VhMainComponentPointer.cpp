#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "panels/VhMessage.h"

#include <algorithm>

void VhMainComponent::setHoverTip (const juce::String&, const juce::String&, const juce::String&, juce::Rectangle<float>,
                                   juce::Point<float>, bool)
{
}

bool VhMainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    const bool slotFree = freeSlotIndex() >= 0;
    for (const auto& path : files)
        if (isAudioFile (path) || (isPluginFile (path) && slotFree))
            return true;
    return false;
}

void VhMainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    dragHasAudio = false;
    dragHasPlugin = false;
    repaint();

    for (const auto& path : files)
        if (isAudioFile (path))
        {
            if (juce::File::isAbsolutePath (path))
                setMaterialFile (juce::File (path), true);
            return;
        }

    const auto plugin = std::find_if (files.begin(), files.end(), [] (const auto& path) { return isPluginFile (path); });
    const auto slot = freeSlotIndex();
    if (plugin == files.end() || slot < 0)
        return;
    juce::String error;
    if (! slotManager->getSlot (slot)->loadFromPath (*plugin, error, -1))
        showMessage (*this, "COULD NOT LOAD THAT PLUGIN", error, true);
}
