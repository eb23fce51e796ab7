#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The desktop window that shows one hosted plug-in's own editor. It owns the editor; the
    slot owns the window and deletes it from onClose. */
class VhEditorWindow : public juce::DocumentWindow
{
public:
    VhEditorWindow (const juce::String& title, juce::AudioProcessorEditor* editor);
    ~VhEditorWindow() override;

    void closeButtonPressed() override;

    std::function<void()> onClose;
};
