#pragma once

#include <juce_core/juce_core.h>

/** The child copy ends when its parent does, however the parent ends (even killed outright): the
    system sends it SIGTERM as the parent ends. SIGTERM, SIGHUP and SIGINT end the child with its
    process group (when it leads one, as the harness starts it) at once, and a child whose parent
    is gone (its parent's SIGTERM waits until the parent's last thread has ended) removes its
    exchange folder first, since nobody else will. */
namespace vhendwithparent
{
/** Takes the parent from the harness's variable (VhTestChildProcess::parentVariable), else the
    process's parent now; installs the handler and asks for the signal at the parent's end. A
    parent already gone by then ends the child at once. Call before other threads start. */
void follow (const juce::File& exchangeFolder);

/** Ends the child because its parent is gone: removes the folder, then ends the group with the
    child in it (or, outside a group of its own, only the child, with exit code 0). */
[[noreturn]] void endWithoutParent();
} // namespace vhendwithparent
