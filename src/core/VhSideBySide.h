#pragma once

#include <functional>
#include <shared_mutex>
#include <vector>

/** What keeps a figure timed by the clock apart from the measurements that run side by side: each
    of those holds the gate shared for as long as it runs, and a timed step holds it alone, so that
    it starts once they have all ended and none starts while it runs. */
using VhTimingGate = std::shared_mutex;

/** Runs every job on a thread of its own, at most workers of them at once, the next job in the
    list starting as one ends, and returns once all have ended. The calling thread, when it is the
    message thread, keeps delivering messages meanwhile: the jobs may hand calls to it. With one
    worker (or one job) the jobs run in order on the calling thread. A job stops early only by its
    own cancel test. */
void vhRunSideBySide (const std::vector<std::function<void()>>& jobs, int workers);
