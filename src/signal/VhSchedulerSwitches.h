#pragma once

#include <cstdint>

// How often the scheduler has taken the processor away from the calling thread while it could
// have gone on running (it did not wait for anything of its own). A timed block during which
// this count moved measured other programs' work as well as the plug-in's. Waits the thread
// chose (a plug-in waiting for its own worker threads) are not counted: they are the plug-in's
// cost. 0 where the system cannot tell, so that no block is ever taken for interrupted there.
std::int64_t vhInvoluntarySwitches() noexcept;
