#pragma once

#include <juce_core/juce_core.h>

/** One child copy of the program running the software tests: started on an exchange folder with
    its output going nowhere (a chatty plug-in must not block on a full pipe), ended at once by
    the parent when it hangs or the run is cancelled, and always reaped. */
class VhTestChildProcess
{
public:
    VhTestChildProcess() = default;
    ~VhTestChildProcess();

    VhTestChildProcess (const VhTestChildProcess&) = delete;
    VhTestChildProcess& operator= (const VhTestChildProcess&) = delete;

    /** False when program is not an executable file or the process could not be started: a
        failed start must not pass for a child that crashed while loading. */
    bool start (const juce::File& program, const juce::File& exchangeFolder);

    /** True while the child runs; reaps it once it has ended. */
    bool isRunning();

    /** Returns once the child has ended (within a few milliseconds of its end) or after ms. */
    void waitForEnd (int ms);

    /** Kills the child at once (it writes nothing more) and waits until it is reaped. */
    void end();

private:
    std::unique_ptr<juce::ChildProcess> process;
};
