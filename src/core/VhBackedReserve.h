#pragma once

#include <cstddef>
#include <vector>

/** Reserves room for `capacity` values in v and has the system back all of it with memory at
    once, rather than one page fault at a time as the values are first written: for buffers of
    many megabytes, written once right after (a recording, a transform's input), the faults cost
    more than the writing. Backing is a hint: where the system cannot do it, the pages arrive
    when written, as usual. */
void vhBackedReserve (std::vector<double>& v, std::size_t capacity);
