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
constexpr std::uintptr_t hugePageBytes = std::uintptr_t { 2 } << 20;
// Kept for the process's life, never read: volatile, so that the compiler keeps the allocation.
void* volatile heapBlockBeforeFirstHugePage = nullptr;

// Grows the heap by hugePagedHeapBytes of address space, none of it touched, and marks that
// space for huge pages: a buffer of megabytes placed there is faulted in 2 MB at a time, each
// fault far cheaper than the 512 it replaces. The allocator is made to grow the heap by asking,
// with the top padding raised, for a block larger than the whole heap so far (no free block
// holds it), which is freed at once; what it grew stays with the heap (the trim threshold above
// keeps it).
// Huge pages fill only the 2 MB blocks that lie whole in the marked space: the heap's free top
// up to the first such block (up to 2 MB, wherever the system placed the heap) would be faulted
// in 4 kB at a time by whatever lands there first, a plug-in's delay lines as often as not. That
// stretch is taken by a block that is never freed nor written, so the heap's next blocks start
// at a whole huge page.
void reserveHugePagedHeap()
{
    const auto before = (std::uintptr_t) sbrk (0);
    mallopt (M_TOP_PAD, (int) hugePagedHeapBytes);
    void* volatile growing = malloc (mallinfo2().arena + 4096);
    // The block came from the start of the heap's free top: no free block held it.
    const bool grew = growing != nullptr;
    const auto freeTopStart = (std::uintptr_t) growing - 2 * sizeof (std::size_t);
    free (growing);
    mallopt (M_TOP_PAD, 128 * 1024);
    const auto after = (std::uintptr_t) sbrk (0);
    if (before == (std::uintptr_t) -1 || after <= before || ! grew)
        return;
    madvise ((void*) before, after - before, MADV_HUGEPAGE);

    // A block of n bytes asked for takes n + 8 rounded up to 16 from the free top, header included.
    const auto firstWholeHugePage = (before + hugePageBytes - 1) & ~(hugePageBytes - 1);
    if (firstWholeHugePage > freeTopStart + 64 && firstWholeHugePage < after)
        heapBlockBeforeFirstHugePage = malloc (firstWholeHugePage - freeTopStart - sizeof (std::size_t));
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
