#pragma once

#include <juce_core/juce_core.h>

/** Ends the process with exit code 71 once limitMs have passed since it started, whatever the
    child copy is doing: a child stuck without its parent never outlives it. */
class ChildWatchdog : public juce::Thread
{
public:
    static constexpr int exitCode = 71;
    static constexpr int defaultLimitMs = 20 * 60 * 1000;

    explicit ChildWatchdog (int limitMs = defaultLimitMs);
    void run() override;

private:
    const int limitMs;
};
