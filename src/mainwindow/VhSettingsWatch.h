#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Calls back when the plug-ins' settings change, whoever changed them (their own editors, the
    parameter deck, automation): it reads the settings four times a second, so that results marked
    as measured at other settings are marked on screen without waiting for another repaint. */
class VhSettingsWatch : private juce::Timer
{
public:
    /** Nothing is read while paused answers true. */
    VhSettingsWatch (std::function<bool()> paused, std::function<juce::String()> presentSettings,
                     std::function<void()> changed);
    ~VhSettingsWatch() override;

    /** Takes the present settings as seen, without a call: the window shows them already. */
    void settle();

private:
    void timerCallback() override;

    std::function<bool()> isPaused;
    std::function<juce::String()> read;
    std::function<void()> onChange;
    juce::String last;
};
