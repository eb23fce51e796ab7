/*
 * Runs xclip as a child process and drains its output on a second thread, which leaves the calling
 * thread free to pump messages until the read ends or 20 s have passed. The repeating reader keeps
 * just the last attempt's bytes.
 */
#include "support/ClipboardReader.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace testsupport
{
juce::MemoryBlock readClipboard (const juce::String& target)
{
    juce::ChildProcess xclip;
    if (! xclip.start (juce::StringArray { "xclip", "-selection", "clipboard", "-t", target, "-o" }, juce::ChildProcess::wantStdOut))
        return {};
    juce::MemoryBlock bytes;
    std::atomic<bool> done { false };
    std::thread reader ([&]
                        {
                            char buffer[65536];
                            for (int n; (n = xclip.readProcessOutput (buffer, sizeof (buffer))) > 0;)
                                bytes.append (buffer, (size_t) n);
                            done = true;
                        });
    for (auto waited = 0; ! done && waited < 20000; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    if (! done)
        xclip.kill(); // ends the read
    // The thread uses xclip and bytes by reference, so it has to end before either goes out of
    // scope.
    reader.join();
    return bytes;
}

juce::MemoryBlock readClipboardOnce (const juce::String& target, const std::function<bool (const juce::MemoryBlock&)>& isTheCopy)
{
    juce::MemoryBlock bytes;
    // The first read comes before any check, so isTheCopy is not asked about the initial empty
    // block.
    for (int attempt = 0; attempt < 100 && (attempt == 0 || ! isTheCopy (bytes)); ++attempt)
        bytes = readClipboard (target);
    return bytes;
}
} // namespace testsupport
