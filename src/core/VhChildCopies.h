#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** The child copies this process started, each the leader of a process group of its own, and the
    folders they work in: whatever way the process ends, it ends their groups and removes the
    folders first, also from inside a signal handler. */
namespace vhchildcopies
{
/** Remembers a started child's process group until forgetGroup (once the child is reaped). */
void addGroup (pid_t group);
void forgetGroup (pid_t group);

/** Remembers a folder to remove at the end until forgetFolder (once it is removed). A folder
    beyond the first 16 remembered at once is left to its owner. */
void addFolder (const juce::File& folder);
void forgetFolder (const juce::File& folder);

/** Kills every remembered group, waits up to 2 s for their leaders to end and removes every
    remembered folder. Async-signal-safe; call it right before the process ends. */
void endAll();

/** Removes the folder's entries (without following links; an inner folder only when it is empty)
    and then the folder, again while entries still come; false when the folder stays. Async-signal-safe. */
bool removeFolderNow (const char* path);
} // namespace vhchildcopies
