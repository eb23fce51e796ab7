/*
 * Runs the xdotool program in a child process and turns its text output into window ids and sizes.
 * A failed command and one that printed nothing both come back as an empty string.
 */
#include "support/XdoTool.h"

#include "support/WaitUntil.h"

namespace testsupport
{
std::string xdotool (const juce::StringArray& args)
{
    juce::ChildProcess tool;
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    if (! tool.start (command, juce::ChildProcess::wantStdOut))
        return {};
    // The output is read to its end before the exit code is asked for, as the code only counts
    // once the tool has finished.
    auto output = tool.readAllProcessOutput().trim();
    return tool.getExitCode() == 0 ? output.toStdString() : std::string();
}

std::string windowsOf (pid_t pid)
{
    return xdotool ({ "search", "--onlyvisible", "--pid", juce::String (pid), "--name", "^KELDARA$" });
}

std::string waitForWindow (pid_t pid, int limitMs)
{
    std::string found;
    waitUntil ("a window titled KELDARA", [&] { return ! (found = windowsOf (pid)).empty(); }, limitMs);
    return found;
}

juce::Point<int> windowSize (const std::string& window)
{
    // "WIDTH=1440" and "HEIGHT=924" lines, among others.
    const auto lines = juce::StringArray::fromLines (xdotool ({ "getwindowgeometry", "--shell", window }));
    // Stays (0, 0) when xdotool failed, since an empty output has no line to match.
    juce::Point<int> size;
    for (const auto& line : lines)
    {
        if (line.startsWith ("WIDTH="))
            size.x = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        else if (line.startsWith ("HEIGHT="))
            size.y = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    }
    return size;
}

::testing::AssertionResult waitNudgingThePointer (const std::string& what, const std::function<bool()>& done)
{
    int nudge = 1;
    return waitUntil (what, [&] {
        if (done())
            return true;
        xdotool ({ "mousemove_relative", "--", juce::String (nudge), "0" });
        // Flipping the sign makes the moves +1, -1, +1, so the pointer doesn't drift however long
        // the wait.
        nudge = -nudge;
        return false;
    });
}
} // namespace testsupport
