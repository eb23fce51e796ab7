#include "core/VhEditorWindow.h"

#include "core/VhWindowBackground.h"

VhEditorWindow::VhEditorWindow (const juce::String& title, juce::AudioProcessorEditor* editor)
    : juce::DocumentWindow (title, vhWindowBackground, juce::DocumentWindow::closeButton, true)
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
