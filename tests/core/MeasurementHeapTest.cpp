#include "core/VhMeasurementHeap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** The mapping of this process that holds address, read from /proc/self/smaps: its size and
    whether it is marked for huge pages ("hg" among its flags); a size of 0 when none holds it. */
struct HeapMapping
{
    std::uintptr_t begin = 0;
    std::uintptr_t bytes = 0;
    bool hugePages = false;
};

HeapMapping mappingHolding (std::uintptr_t address)
{
    std::ifstream smaps ("/proc/self/smaps");
    HeapMapping found;
    bool inside = false;
    for (std::string line; std::getline (smaps, line);)
    {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range (line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-')
        {
            inside = begin <= address && address < end;
            if (inside)
                found = { begin, end - begin };
        }
        else if (inside && line.starts_with ("VmFlags:"))
            found.hugePages = (line + " ").find (" hg ") != std::string::npos;
    }
    return found;
}

std::uintptr_t heapTop() { return (std::uintptr_t) sbrk (0); }


#if defined(__SANITIZE_ADDRESS__)
constexpr bool heapIsTheSanitizers = true;
#else
constexpr bool heapIsTheSanitizers = false;
#endif

// Run in a child process of its own (gtest starts this binary afresh for it), so that the heap is
// set up as the program's is, at the start, before a test's buffers lie in it.
void setUpHeapAndCheckMeasurementsBuffers()
{
    vhSetUpMeasurementHeap();
    const auto top = heapTop();
    const auto reserve = mappingHolding (top - 1);
    if (! reserve.hugePages || reserve.bytes < (std::uintptr_t { 500 } << 20))
    {
        std::fprintf (stderr, "the heap's top part: %zu MB, %s\n", (size_t) (reserve.bytes >> 20), reserve.hugePages ? "huge pages" : "not marked");
        std::_Exit (1);
    }

    // Buffers of megabytes allocated, written and freed again and again, as a measurement does:
    // the heap keeps its top, and every buffer lies in the marked part, from its start on in
    // 2 MB blocks that lie whole in the marking (only those get huge pages), the first buffer
    // included, wherever the system placed the heap.
    for (int round = 0; round < 4; ++round)
    {
        std::vector<std::vector<double>> buffers;
        for (int k = 0; k < 6; ++k)
        {
            buffers.emplace_back (((size_t) (2 + 2 * k) << 20) / sizeof (double), 0.25);
            const auto start = (std::uintptr_t) buffers.back().data();
            const auto holding = mappingHolding (start);
            const auto startsBlock = start & ~((std::uintptr_t { 2 } << 20) - 1);
            if (! holding.hugePages || startsBlock < holding.begin
                || ! mappingHolding ((std::uintptr_t) &buffers.back().back()).hugePages)
            {
                std::fprintf (stderr, "round %d: buffer %d lies outside the marked part's whole huge pages\n", round, k);
                std::_Exit (1);
            }
        }
    }
    // A buffer of another thread, as the null comparison's second render makes, lies there too.
    bool threadsBufferMarked = false;
    std::thread ([&]
    {
        const std::vector<double> buffer ((size_t { 4 } << 20) / sizeof (double), 0.25);
        threadsBufferMarked = mappingHolding ((std::uintptr_t) &buffer.back()).hugePages;
    }).join();
    if (! threadsBufferMarked)
    {
        std::fprintf (stderr, "another thread's buffer lies outside the marked part\n");
        std::_Exit (1);
    }
    if (heapTop() != top || ! mappingHolding (top - 1).hugePages)
    {
        std::fprintf (stderr, "the heap's top moved or lost its marking\n");
        std::_Exit (1);
    }
    std::_Exit (0);
}
} // namespace

TEST (MeasurementHeapDeathTest, TheHeapsTopIsMarkedForHugePagesAndHoldsAMeasurementsBuffers)
{
    if (heapIsTheSanitizers)
        GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own to set up";
    if (std::ifstream ("/sys/kernel/mm/transparent_hugepage/enabled").fail())
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (setUpHeapAndCheckMeasurementsBuffers(), ::testing::ExitedWithCode (0), "");
}
