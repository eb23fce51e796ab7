/*
 * Opens the window's audio file choosers and passes the picked file on, provided the owning
 * component still exists. Both ways through choose() answer later, from the message loop, so a
 * caller can rely on choose() having returned first.
 */
#include "mainwindow/VhAudioChoosers.h"

std::unique_ptr<juce::FileChooser> chooseTestSignalFile (const juce::File& startFolder)
{
    // The final true asks for the system's own dialog.
    return std::make_unique<juce::FileChooser> ("Choose a test signal", startFolder, "*.wav;*.aif;*.aiff;*.flac;*.mp3", true);
}

std::unique_ptr<juce::FileChooser> chooseRenderAudioFile (const juce::File& startFolder)
{
    return std::make_unique<juce::FileChooser> ("Choose audio to render through the plugin", startFolder,
                                                "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.caf", true);
}

void VhAudioFileChoosers::choose (VhAudioFileKind kind, const juce::File& startFolder,
                                  std::function<void (const juce::File&)> chosen)
{
    // Becomes null when the owner is deleted, which both answers below check before calling back.
    juce::Component::SafePointer<juce::Component> safe (&guarded);
    // Without a display (a picture drawn off screen) there is nowhere to show a chooser: the
    // choice ends as a cancel does.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        juce::MessageManager::callAsync ([safe, chosen = std::move (chosen)] {
            if (safe != nullptr)
                chosen (juce::File());
        });
        return;
    }
    auto& chooser = kind == VhAudioFileKind::renderAudio ? renderAudio : testSignal;
    // The member keeps the chooser alive while its dialog is open. Assigning a new one destroys
    // the previous chooser of that kind; the other kind is untouched.
    chooser = kind == VhAudioFileKind::renderAudio ? chooseRenderAudioFile (startFolder) : chooseTestSignalFile (startFolder);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe, chosen = std::move (chosen)] (const juce::FileChooser& c) {
                              if (safe != nullptr)
                                  chosen (c.getResult());
                          });
}
