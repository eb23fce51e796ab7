#include "core/VhEditorWindow.h"

namespace
{
juce::Colour windowBackground()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}
} // namespace

VhEditorWindow::VhEditorWindow (const juce::String& title, juce::AudioProcessorEditor* editor)
    : juce::DocumentWindow (title, windowBackground(), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (editor, true);
    setResizable (editor->isResizable(), false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

VhEditorWindow::~VhEditorWindow()
{
    onClose = nullptr;
    clearContentComponent();
}

void VhEditorWindow::closeButtonPressed()
{
    if (onClose)
    {
        // The callback deletes this window, so it runs from a copy that outlives it.
        auto callback = onClose;
        callback();
    }
}
