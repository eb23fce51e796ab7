#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/** One window copy per user and display. The lock and the doorbell, a FIFO through which a later
    start asks the running copy to come to the front, live in the user's private runtime folder
    ($XDG_RUNTIME_DIR/KELDARA, else /tmp/KELDARA-<uid>, created 0700 and used only when it belongs
    to the user and no one else may write to it), named after the display. Copies of other users,
    on other displays and the bench modes never meet it. When no private folder can be had, every
    start counts as the first: the window opens rather than nothing happening. */
class VhWindowCopyLock
{
public:
    /** Takes the lock for the display (the DISPLAY text, as ":0" or "host:10.0"). */
    explicit VhWindowCopyLock (const juce::String& display);
    ~VhWindowCopyLock();

    VhWindowCopyLock (const VhWindowCopyLock&) = delete;
    VhWindowCopyLock& operator= (const VhWindowCopyLock&) = delete;

    /** Whether this copy holds the lock, or no lock could be made. */
    bool isFirst() const { return lockFd >= 0 || ! usable; }

    /** For a later copy: rings the doorbell of the one that holds the lock; false when nobody
        answers the door (it never waits). */
    bool askRunningCopyToComeForward() const;

    /** For the copy that holds the lock: calls onRing on a thread of its own each time a later copy
        rings, until this object is destroyed. */
    void answerDoorbell (std::function<void()> onRing);

    /** The private runtime folder the lock lives in, or a null file when there is none. */
    static juce::File privateFolder();

private:
    bool usable = false;
    int lockFd = -1;
    int doorbellFd = -1;
    juce::File doorbell;
    std::atomic<bool> closing { false };
    std::thread answering;
};
