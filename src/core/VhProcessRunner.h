#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Runs a program from an argument list (the first entry names the program; no shell reads the
    list) and waits up to waitMs for it to end. The result is true when it ended with exit code 0.
    Tests hand in their own runner to see what would have been started. */
using VhProcessRunner = std::function<bool (const juce::StringArray& arguments, int waitMs)>;

/** The runner that starts real processes, with their output and error streams discarded. A
    program still running after the wait is ended and counts as failed. */
VhProcessRunner systemProcessRunner();
