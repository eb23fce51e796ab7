#include "core/VhMeasurementHeap.h"

#include <cstdint>
#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
    #include <malloc.h>
    #include <sys/mman.h>
    #include <unistd.h>
#endif

#if defined(__GLIBC__)
namespace
{
constexpr std::size_t heapKeptAtMostBytes = std::size_t { 1 } << 30;
constexpr std::size_t hugePagedHeapBytes = heapKeptAtMostBytes / 2;

// Grows the heap by hugePagedHeapBytes of address space, none of it touched, and marks that
// space for huge pages: a buffer of megabytes placed there is faulted in 2 MB at a time, each
// fault far cheaper than the 512 it replaces. The allocator is made to grow the heap by asking,
// with the top padding raised, for a block larger than the whole heap so far (no free block
// holds it), which is freed at once; what it grew stays with the heap (the trim threshold above
// keeps it).
void reserveHugePagedHeap()
{
    const auto before = (std::uintptr_t) sbrk (0);
    mallopt (M_TOP_PAD, (int) hugePagedHeapBytes);
    void* volatile growing = malloc (mallinfo2().arena + 4096);
    free (growing);
    mallopt (M_TOP_PAD, 128 * 1024);
    // The heap's break moves by whole pages; huge pages fill the 2 MB blocks that lie whole in
    // the marked space.
    const auto after = (std::uintptr_t) sbrk (0);
    if (before != (std::uintptr_t) -1 && after > before)
        madvise ((void*) before, after - before, MADV_HUGEPAGE);
}
} // namespace
#endif

void vhSetUpMeasurementHeap()
{
#if defined(__GLIBC__)
    // Blocks below the mapping threshold come from the heap and return to it when freed; the
    // allocator's largest threshold (32 MB) covers every buffer a measurement reuses. The heap is
    // trimmed only once a gigabyte lies free at its top.
    mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, (int) heapKeptAtMostBytes);
    // Every thread allocates from this one heap: a thread would otherwise get a heap of its own,
    // paged 4 kB at a time and not kept for the next measurement's thread.
    mallopt (M_ARENA_MAX, 1);
    reserveHugePagedHeap();
#endif
}
