/*
 * A sleeping thread measures the elapsed time and ends the whole process from there once the limit
 * has passed.
 */
#include "softwaretests/VhChildWatchdog.h"

#include <unistd.h>

ChildWatchdog::ChildWatchdog (int limit) : juce::Thread ("KELDARA software watchdog"), limitMs (limit) {}

void ChildWatchdog::run()
{
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        juce::Thread::sleep (juce::jlimit (1, 1000, limitMs));
        // Unsigned subtraction keeps the elapsed time right even when the millisecond counter
        // wraps to 0.
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) limitMs)
            ::_exit (exitCode);
    }
}
