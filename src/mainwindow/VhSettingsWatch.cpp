#include "mainwindow/VhSettingsWatch.h"

VhSettingsWatch::VhSettingsWatch (std::function<juce::String()> presentSettings, std::function<void()> changed)
    : read (std::move (presentSettings)), onChange (std::move (changed)), last (read())
{
    startTimer (250);
}

VhSettingsWatch::~VhSettingsWatch()
{
    stopTimer();
}

void VhSettingsWatch::timerCallback()
{
    auto now = read();
    if (now == last)
        return;
    last = std::move (now);
    onChange();
}
