#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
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

/** The process ids of the living (not zombie) software-test child copies ("--bench-software-child")
    for which accept (their parent's id, their command line) is true. */
inline std::vector<int> living (const std::function<bool (int parentPid, const juce::String& commandLine)>& accept)
{
    std::vector<int> children;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        if (! entry.getFile().getFileName().containsOnly ("0123456789"))
            continue;
        const auto folder = entry.getFile().getFullPathName();
        const auto stat = procText (folder + "/stat");
        const auto afterName = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        const auto commandLine = procText (folder + "/cmdline");
        if (afterName[0] != "Z" && commandLine.contains ("--bench-software-child") && accept (afterName[1].getIntValue(), commandLine))
            children.push_back (entry.getFile().getFileName().getIntValue());
    }
    return children;
}

/** The child copies whose parent is parentPid. */
inline std::vector<int> of (int parentPid)
{
    return living ([parentPid] (int parent, const juce::String&) { return parent == parentPid; });
}

/** The child copies, whoever their parent is now, working in an exchange folder under folder (the
    TMPDIR their parent was given): a test's own, found by that mark whatever became of the parent. */
inline std::vector<int> workingUnder (const juce::File& folder)
{
    const auto mark = folder.getFullPathName() + "/";
    return living ([mark] (int, const juce::String& commandLine) { return commandLine.contains (mark); });
}

/** Whether the process lives (a zombie does not). */
inline bool lives (int pid)
{
    const auto stat = procText ("/proc/" + juce::String (pid) + "/stat");
    return stat.isNotEmpty() && ! stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
}
} // namespace childcopies
