#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Runs a command-line tool from an argument list and gives its standard output, or nothing when it
// could not start, did not end within a minute or ended with an error.
namespace testsupport
{
inline std::optional<juce::String> toolOutput (const juce::StringArray& command)
{
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdOut))
        return std::nullopt;
    const auto output = tool.readAllProcessOutput();
    if (! tool.waitForProcessToFinish (60000) || tool.getExitCode() != 0)
        return std::nullopt;
    return output;
}
} // namespace testsupport
