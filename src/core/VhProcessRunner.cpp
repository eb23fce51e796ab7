/*
 * Supplies a runner that starts a child process, waits for it and reports success only for exit
 * code 0.
 */
#include "core/VhProcessRunner.h"

VhProcessRunner systemProcessRunner()
{
    return [] (const juce::StringArray& arguments, int waitMs)
    {
        if (arguments.isEmpty())
            return false;
        juce::ChildProcess process;
        if (! process.start (arguments, 0))
            return false;
        if (! process.waitForProcessToFinish (waitMs))
        {
            process.kill();
            // Waits up to another second for the killed process to end, so a call can outlast
            // waitMs.
            process.waitForProcessToFinish (1000);
            return false;
        }
        return process.getExitCode() == 0;
    };
}
