#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

#include <algorithm>

void VhMainComponent::toggleListening()
{
    if (auditionEngine->isPlaying())
    {
        auditionEngine->stop();
        maybeStartLive();
        repaint();
        return;
    }
    if (measurementRunning())
        return;
    if (slotManager->loadedSlotCount() == 0 || (currentTab == VhTab::yourAudio && yourAudioTab().materialSignal() != VhYourAudioTab::Signal::yourFile))
        return;

    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->getFormatName() == "Hardware")
        {
            showMessage (*this, "Hardware in a slot",
                         "Listening would play through the same interface outputs that feed the outboard gear. "
                         "Remove the hardware slot to listen.",
                         false);
            return;
        }

    if (currentTab == VhTab::yourAudio && yourAudioTab().materialView() == VhYourAudioTab::View::pitch
        && std::any_of (yourAudioTab().renderResults().begin(), yourAudioTab().renderResults().end(), [] (const auto& r) { return renderHasAudio (r); }))
    {
        startPlayback (playheadSeconds);
        return;
    }

    restartLive (false);
    repaint();

    const bool onYourAudio = currentTab == VhTab::yourAudio;
    double gainDb = 0.0, offsetSamples = 0.0;
    if (! onYourAudio && ! abTab().nullResults().empty() && abTab().nullResults().front().error.isEmpty())
    {
        gainDb = abTab().nullResults().front().gainMatchDb;
        offsetSamples = abTab().nullResults().front().offsetSamples;
    }
    const auto error = auditionEngine->startMonitor (onYourAudio ? yourAudioTab().materialParams().file : abTab().nullParams().file, gainDb, offsetSamples);
    grabKeyboardFocus();
    if (error.isNotEmpty())
    {
        // Live analysis paused only to make way for listening: it carries on.
        showMessage (*this, "Could not start playback", error, true);
        maybeStartLive();
    }
    repaint();
}
