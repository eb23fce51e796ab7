#include "core/VhBackedReserve.h"

#include <cstdint>

#if defined(__linux__)
    #include <sys/mman.h>
    #include <unistd.h>
#endif

void vhBackedReserve (std::vector<double>& v, std::size_t capacity)
{
    v.reserve (capacity);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Only whole pages inside the vector's own storage.
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = ((std::uintptr_t) v.data() + page - 1) / page * page;
    const auto end = ((std::uintptr_t) (v.data() + v.capacity())) / page * page;
    if (end > begin)
        madvise ((void*) begin, end - begin, MADV_POPULATE_WRITE);
#endif
}
