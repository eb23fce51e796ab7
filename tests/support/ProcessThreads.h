#pragma once

#include <set>

// The threads of the test process as the kernel lists them, for tests about a thread that the
// code under test starts and then abandons (no handle left to ask whether it has ended).
namespace testsupport
{
/** The kernel's ids of this process's threads now (Linux: /proc/self/task). */
std::set<int> threadIds();

/** This process's threads now that are not among `earlier`. */
std::set<int> threadsNotIn (const std::set<int>& earlier);

/** Whether any of the given threads still runs. */
bool anyRuns (const std::set<int>& threads);
} // namespace testsupport
