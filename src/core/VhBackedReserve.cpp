#include "core/VhBackedReserve.h"

#include <cstdint>

#if defined(__linux__)
    #include <sys/mman.h>
    #include <unistd.h>
#endif

void vhBackStorage (void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto first = (std::uintptr_t) data, last = first + bytes;
    // Whole huge pages inside the storage first: one fault and one cleared block per 2 MB, and
    // fewer misses of the address cache while a long signal is read.
    constexpr std::uintptr_t huge = std::uintptr_t { 2 } << 20;
    const auto hugeBegin = (first + huge - 1) / huge * huge;
    const auto hugeEnd = last / huge * huge;
    if (hugeEnd > hugeBegin)
        madvise ((void*) hugeBegin, hugeEnd - hugeBegin, MADV_HUGEPAGE);

    // Only whole pages inside the storage.
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = (first + page - 1) / page * page;
    const auto end = last / page * page;
    if (end > begin)
        madvise ((void*) begin, end - begin, MADV_POPULATE_WRITE);
#else
    (void) data;
    (void) bytes;
#endif
}
