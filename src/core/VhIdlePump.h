#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class VhSlotManager;

/** Keeps loaded plug-ins running between measurements: a low-priority thread that about a
    hundred times a second plays one block of silence through every loaded slot whose lock it
    gets at once, while the owner's idle test says so. A busy slot is skipped for that pass. */
class VhIdlePump
{
public:
    /** shouldRun is called on the pump's thread; empty means always. */
    VhIdlePump (VhSlotManager* slotManager, std::function<bool()> shouldRun);

    /** Asks the thread to end and waits up to 2000 ms. A thread that is still stuck inside a
        plug-in then is left to the process end rather than killed mid-call. */
    ~VhIdlePump();

    /** Starts the thread ("KELDARA idle pump") with the given priority; the owner uses low. */
    bool startThread (juce::Thread::Priority priority = juce::Thread::Priority::low);

    /** Asks the thread to end and waits up to timeoutMs; true when it has ended (or never ran).
        The owner calls it before it frees what the thread touches. */
    bool endThread (int timeoutMs);

private:
    class Worker;
    std::unique_ptr<Worker> worker;
};
