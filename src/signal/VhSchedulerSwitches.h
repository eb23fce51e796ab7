#pragma once

#include <cstdint>

// How often the scheduler has taken the processor away from the calling thread while it could
// have gone on running (it did not wait for anything of its own). A timed block during which
// this count moved measured other programs' work as well as the plug-in's. Waits the thread
// chose (a plug-in waiting for its own worker threads) are not counted: they are the plug-in's
// cost. 0 where the system cannot tell, so that no block is ever taken for interrupted there.
std::int64_t vhInvoluntarySwitches() noexcept;

/** What a loop that watches the scheduler knows of a block once it has run. Reading the count
    costs a system call, more than a short block of a cheap plug-in takes, so a reading may wait
    until several blocks have run: it then covers every block since the reading before it. */
enum class VhSchedulerReading
{
    pending,     // not read yet: the next reading tells for this block too
    undisturbed, // the count stood still from the last reading to this block's end
    interrupted  // the count moved meanwhile: this block and the pending ones before it are suspect
};
