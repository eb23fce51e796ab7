/*
 * Polls a settings string on a timer and compares it with the last one seen. A pause leaves that
 * string as it was, so a change made meanwhile is reported at the first tick after it.
 */
#include "mainwindow/VhSettingsWatch.h"

VhSettingsWatch::VhSettingsWatch (std::function<bool()> paused, std::function<juce::String()> presentSettings,
                                  std::function<void()> changed)
    : isPaused (std::move (paused)), read (std::move (presentSettings)), onChange (std::move (changed)),
      last (isPaused() ? juce::String() : read())
{
    startTimer (250);
}

VhSettingsWatch::~VhSettingsWatch()
{
    stopTimer();
}

void VhSettingsWatch::settle()
{
    if (! isPaused())
        last = read();
}

void VhSettingsWatch::timerCallback()
{
    if (isPaused())
        return;
    auto now = read();
    if (now == last)
        return;
    // Stored before the call, so that onChange runs with the new settings already counted as seen.
    last = std::move (now);
    onChange();
}
