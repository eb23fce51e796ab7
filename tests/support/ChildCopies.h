#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The software tests' child copies as /proc shows them, for tests that check none is left behind.
namespace childcopies
{
/** A file of /proc, which reports a size of 0: read to its end, its NULs as spaces. A process
    that ends while it is read fails the read (ESRCH): what was read by then is returned. */
inline juce::String procText (const juce::String& path)
{
    std::string text;
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char chunk[4096];
    for (ssize_t got; (got = ::read (fd, chunk, sizeof (chunk))) > 0;)
        text.append (chunk, (size_t) got);
    ::close (fd);
    std::replace (text.begin(), text.end(), '\0', ' '); // the command line's arguments end in NULs
    return juce::String (text);
}

/** The process ids of the living software-test child copies ("--bench-software-child") whose
    parent is parentPid. */
inline std::vector<int> of (int parentPid)
{
    std::vector<int> children;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        if (! entry.getFile().getFileName().containsOnly ("0123456789"))
            continue;
        const auto folder = entry.getFile().getFullPathName();
        const auto stat = procText (folder + "/stat");
        const auto afterName = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (afterName[1].getIntValue() == parentPid && afterName[0] != "Z"
            && procText (folder + "/cmdline").contains ("--bench-software-child"))
            children.push_back (entry.getFile().getFileName().getIntValue());
    }
    return children;
}

/** Whether the process lives (a zombie does not). */
inline bool lives (int pid)
{
    const auto stat = procText ("/proc/" + juce::String (pid) + "/stat");
    return stat.isNotEmpty() && ! stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
}
} // namespace childcopies
