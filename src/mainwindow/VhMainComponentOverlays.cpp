/*
 * Opens the audio settings over the whole window and wires up their gain and close callbacks. The
 * device is opened first, and the saved gain, 0 dB if none, is handed to the panel.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhAudioSettings.h"
#include "panels/VhMessage.h"

void VhMainComponent::showAudioSettings()
{
    // A second request while the panel is open is ignored.
    if (audioPanel != nullptr)
        return;

    const auto error = auditionEngine->openDevice();
    const double gainDb = settings->file->getDoubleValue ("audio.outputGainDb", 0.0);
    audioPanel = std::make_unique<VhAudioSettings> (auditionEngine->getDeviceManager(), gainDb, [this] (double db) {
        auditionEngine->setOutputGainDb (db);
        settings->file->setValue ("audio.outputGainDb", db);
        settings->saveNowIfNeeded();
    });
    // Posted: the overlay asks from inside its own handler and must outlive that call.
    audioPanel->onClose = [safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        juce::MessageManager::callAsync ([safe] {
            // The window or the panel may be gone by the time this runs, for instance after two
            // close requests in a row.
            if (safe == nullptr || safe->audioPanel == nullptr)
                return;
            safe->auditionEngine->saveDeviceState();
            safe->audioPanel.reset();
            safe->grabKeyboardFocus();
            safe->contentChanged();
        });
    };
    addAndMakeVisible (*audioPanel);
    audioPanel->setBounds (getLocalBounds());
    audioPanel->toFront (true);
    audioPanel->grabKeyboardFocus();

    // A device that fails to open does not keep the panel from appearing.
    if (error.isNotEmpty())
        showMessage (*this, "Audio output", error, true);
}
