#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDroppedFiles.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

int VhMainComponent::freeSlotIndex() const
{
    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->memberCount() == 0)
            return slot;
    return -1;
}

void VhMainComponent::fileDragEnter (const juce::StringArray& files, int, int)
{
    dragHasAudio = false;
    dragHasPlugin = false;
    const bool slotFree = freeSlotIndex() >= 0;
    for (const auto& path : files)
    {
        if (isAudioFile (path))
            dragHasAudio = true;
        else if (isPluginFile (path) && slotFree)
            dragHasPlugin = true;
    }
    repaint();
}

void VhMainComponent::fileDragExit (const juce::StringArray&)
{
    dragHasAudio = false;
    dragHasPlugin = false;
    repaint();
}

void VhMainComponent::paintDropVeil (juce::Graphics& g)
{
    if (! dragHasAudio && ! dragHasPlugin)
        return;
    const auto frame = chartFrameF;
    g.setColour (juce::Colour (0xe61b1b1b));
    g.fillRoundedRectangle (frame, 8.0f);
    g.setColour (juce::Colour (0xffb0b0b0).withAlpha (0.9f));
    const auto outline = juce::Rectangle<float> (frame.getX() + 1.0f, frame.getY() + 1.0f, std::max (frame.getWidth() - 2.0f, 0.0f),
                                                 std::max (frame.getHeight() - 2.0f, 0.0f));
    g.drawRoundedRectangle (outline, 8.0f, 1.5f);

    const auto titleY = frame.getY() + (frame.getHeight() - 56.0f) / 2.0f;
    g.setColour (juce::Colours::white);
    g.setFont (ZuFonts::font (14.0f, 700));
    ZuHouseTheme::drawTrackedText (g, dragHasAudio ? "DROP TO RENDER IT" : "DROP TO MEASURE IT",
                                   { frame.getX(), titleY, frame.getWidth(), 30.0f }, juce::Justification::centred, 2.0f);
    g.setColour (juce::Colour (0xffaab7d6));
    g.setFont (ZuFonts::font (13.0f, 500));
    g.drawText (dragHasAudio ? "your audio goes through the plugin - before and after, side by side"
                             : "it lands in the free slot and the checkup runs by itself",
                juce::Rectangle<float> (frame.getX(), titleY + 30.0f, frame.getWidth(), 26.0f), juce::Justification::centred,
                false);
}
