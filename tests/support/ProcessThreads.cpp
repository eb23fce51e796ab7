/*
 * Takes snapshots of the process's thread ids and compares them, so a thread started since an
 * earlier snapshot can be found and followed until it ends.
 */
#include "support/ProcessThreads.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace testsupport
{
std::set<int> threadIds()
{
    std::set<int> ids;
    std::error_code error;
    // With the error code, a directory that cannot be opened yields an empty set instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task", error))
        ids.insert (std::stoi (entry.path().filename().string()));
    return ids;
}

std::set<int> threadsNotIn (const std::set<int>& earlier)
{
    const auto now = threadIds();
    std::set<int> started;
    std::set_difference (now.begin(), now.end(), earlier.begin(), earlier.end(),
                         std::inserter (started, started.end()));
    return started;
}

bool anyRuns (const std::set<int>& threads)
{
    const auto now = threadIds();
    return std::any_of (threads.begin(), threads.end(), [&now] (int id) { return now.count (id) > 0; });
}
} // namespace testsupport
