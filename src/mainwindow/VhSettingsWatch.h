#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Calls back when the plug-ins' settings change, whoever changed them (their own editors, the
    parameter deck, automation): it reads the settings four times a second, so that results marked
    as measured at other settings are marked on screen without waiting for another repaint. */
class VhSettingsWatch : private juce::Timer
{
public:
    VhSettingsWatch (std::function<juce::String()> presentSettings, std::function<void()> changed);
    ~VhSettingsWatch() override;

private:
    void timerCallback() override;

    std::function<juce::String()> read;
    std::function<void()> onChange;
    juce::String last;
};
