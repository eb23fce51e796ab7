#include "softwaretests/VhTestChildProcess.h"

#include <unistd.h>

VhTestChildProcess::~VhTestChildProcess()
{
    end();
}

bool VhTestChildProcess::start (const juce::File& program, const juce::File& exchangeFolder)
{
    end();
    const auto path = program.getFullPathName();
    if (! program.existsAsFile() || ::access (path.toRawUTF8(), X_OK) != 0)
        return false;
    process = std::make_unique<juce::ChildProcess>();
    if (process->start (juce::StringArray { path, "--bench-software-child", exchangeFolder.getFullPathName() }, 0))
        return true;
    process.reset();
    return false;
}

bool VhTestChildProcess::isRunning()
{
    return process != nullptr && process->isRunning();
}

void VhTestChildProcess::waitForEnd (int ms)
{
    if (process != nullptr)
        process->waitForProcessToFinish (ms);
}

void VhTestChildProcess::end()
{
    if (process == nullptr)
        return;
    if (process->isRunning())
    {
        process->kill();
        // A killed process ends at once; the wait only collects it, so no zombie stays behind.
        for (int waited = 0; process->isRunning() && waited < 10000; waited += 5)
            juce::Thread::sleep (5);
    }
    process.reset();
}
