#include "core/VhFreedMemoryReuse.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

void vhKeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks below the mapping threshold come from the heap and return to it when freed; the
    // allocator's largest threshold (32 MB) covers every buffer a measurement reuses. The heap is
    // trimmed only once a gigabyte lies free at its top.
    mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}
