#pragma once

#include <functional>
#include <vector>

/** Runs every job on a thread of its own, at most workers of them at once, the next job in the
    list starting as one ends, and returns once all have ended. The calling thread, when it is the
    message thread, keeps delivering messages meanwhile: the jobs may hand calls to it. With one
    worker (or one job) the jobs run in order on the calling thread. A job stops early only by its
    own cancel test. */
void vhRunSideBySide (const std::vector<std::function<void()>>& jobs, int workers);
