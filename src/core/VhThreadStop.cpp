/*
 * Sets the exit flag before notify, so the woken thread finds it.
 */
#include "core/VhThreadStop.h"

bool vhAskWakeWait (juce::Thread& thread, int timeoutMs)
{
    thread.signalThreadShouldExit();
    thread.notify();
    return thread.waitForThreadToExit (timeoutMs);
}
