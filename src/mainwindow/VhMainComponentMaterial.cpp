#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhAudioChoosers.h"

void VhMainComponent::chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                                       std::function<void (const juce::File&)> chosen)
{
    auto& chooser = kind == VhAudioFileKind::renderAudio ? materialChooser : testSignalChooser;
    chooser = kind == VhAudioFileKind::renderAudio ? chooseRenderAudioFile (startFolder) : chooseTestSignalFile (startFolder);
    juce::Component::SafePointer<VhMainComponent> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe, chosen = std::move (chosen)] (const juce::FileChooser& c) {
                              if (safe != nullptr)
                                  chosen (c.getResult());
                          });
}
