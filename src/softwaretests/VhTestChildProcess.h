#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** One child copy of the program running the software tests: started on an exchange folder in a
    process group of its own, with its input and output going nowhere (a chatty plug-in must not
    block on a full pipe), ended at once with its group by the parent when it hangs or the run is
    cancelled, and always reaped. The child learns its parent's process id from the environment
    (parentVariable), so that it can tell when its parent is gone. */
class VhTestChildProcess
{
public:
    static constexpr const char* parentVariable = "KELDARA_PARENT_PID";

    VhTestChildProcess() = default;
    ~VhTestChildProcess();

    VhTestChildProcess (const VhTestChildProcess&) = delete;
    VhTestChildProcess& operator= (const VhTestChildProcess&) = delete;

    /** False when program is not an executable file or the process could not be started: a
        failed start must not pass for a child that crashed while loading. */
    bool start (const juce::File& program, const juce::File& exchangeFolder);

    /** True while the child runs; once it has ended, ends whatever is left of its group and reaps it. */
    bool isRunning();

    /** Returns once the child has ended (within a few milliseconds of its end) or after ms. */
    void waitForEnd (int ms);

    /** Kills the child and its group at once (it writes nothing more) and waits until it is reaped. */
    void end();

private:
    void reap();

    pid_t pid = -1;
};
