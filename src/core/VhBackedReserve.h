#pragma once

#include <cstddef>
#include <vector>

/** Has the system back [data, data + bytes) with memory at once, in huge pages where whole ones
    fit, rather than one page fault per 4 kB as the values are first written. Backing is a hint:
    where the system cannot do it, the pages arrive when written, as usual. */
void vhBackStorage (void* data, std::size_t bytes);

/** Reserves room for `capacity` values in v and backs all of it at once (vhBackStorage): for
    buffers of many megabytes, written once right after (a recording, a transform's input, a
    channel of the user's audio), the faults cost more than the writing. */
template <typename T, typename Allocator>
void vhBackedReserve (std::vector<T, Allocator>& v, std::size_t capacity)
{
    v.reserve (capacity);
    vhBackStorage (v.data(), v.capacity() * sizeof (T));
}
