#pragma once

#include <juce_events/juce_events.h>

class VhPluginSlot;

/** Opens the editor of a slot's first plug-in without waiting on the slot lock: a measurement
    holds that lock for a whole render, so while it is taken the opener looks again every 50 ms on
    the message thread and opens the editor once the lock is free. One request at a time; a new
    request replaces a waiting one. */
class VhEditorOpener : private juce::Timer
{
public:
    ~VhEditorOpener() override;

    /** Opens the editor now when the slot's lock is free, else as soon as it is. */
    void open (VhPluginSlot& slot);
    /** Whether a request is still waiting for the lock. */
    bool waiting() const { return isTimerRunning(); }
    /** Drops a waiting request (the slot is going away). */
    void forget();

    static constexpr int retryMs = 50;

private:
    void timerCallback() override;
    /** Opens the editor when the lock is free; false when it is taken. */
    bool tryOpen();

    VhPluginSlot* slot = nullptr;
};
