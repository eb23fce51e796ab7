#include "core/VhMeasurementHeap.h"
#include "signal/VhAlignedAllocator.h"
#include "signal/VhFft.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

TEST (AlignedAllocatorTest, EverySpectrumStartsOnA64ByteBoundaryAndHoldsItsValues)
{
    for (const std::size_t length : { 1u, 3u, 17u, 1000u, 65537u, 1u << 17 })
    {
        VhComplexSpectrum spectrum (length, { 1.5, -2.0 });
        EXPECT_EQ ((std::uintptr_t) spectrum.data() % 64, 0u) << length;
        EXPECT_EQ (spectrum.front(), std::complex<double> (1.5, -2.0)) << length;
        EXPECT_EQ (spectrum.back(), std::complex<double> (1.5, -2.0)) << length;
    }
}

TEST (AlignedAllocatorTest, RefusesACountNoObjectCanHoldInsteadOfWrappingItsSize)
{
    // Counts whose byte size, with the block's alignment room, passes what an object may span;
    // the last wraps to a few bytes if multiplied unchecked.
    VhAlignedAllocator<std::complex<double>, 64> allocator;
    constexpr auto valueBytes = sizeof (std::complex<double>);
    for (const std::size_t count : { (std::size_t) PTRDIFF_MAX / valueBytes, (std::size_t) PTRDIFF_MAX / valueBytes + 1,
                                     SIZE_MAX / valueBytes, SIZE_MAX / valueBytes + 1 })
        EXPECT_THROW (allocator.allocate (count), std::bad_alloc) << count;
}

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool alignedAllocatorTestHeapIsTheSanitizers = true;
#else
constexpr bool alignedAllocatorTestHeapIsTheSanitizers = false;
#endif

// In a child process of its own, with the heap set up as the program's is: a spectrum of tens of
// megabytes freed while a later buffer holds the heap's top is reused whole by the next spectrum
// of its length, wherever the small allocations before it left the heap's end (one more each
// round). Were it not, the heap would grow by a spectrum in some runs and not in others.
void checkFreedSpectrumIsReusedAfterEverySmallAllocation()
{
    vhSetUpMeasurementHeap();
    std::vector<std::unique_ptr<char[]>> smallOnes;
    for (int round = 0; round < 64; ++round)
    {
        smallOnes.push_back (std::make_unique<char[]> ((std::size_t) (16 * round + 1)));
        const std::size_t length = std::size_t { 1 } << 20; // 16 MB
        auto first = std::make_unique<VhComplexSpectrum> (length);
        const auto* firstBlock = first->data();
        const std::vector<double> laterBuffer (std::size_t { 1 } << 17);
        first.reset();
        const VhComplexSpectrum second (length);
        if (second.data() != firstBlock)
        {
            std::fprintf (stderr, "round %d: the freed spectrum's block was not reused\n", round);
            std::_Exit (1);
        }
    }
    std::_Exit (0);
}
} // namespace

TEST (AlignedAllocatorDeathTest, AFreedSpectrumIsReusedWholeByTheNextOfItsLength)
{
    if (alignedAllocatorTestHeapIsTheSanitizers)
        GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own to set up";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (checkFreedSpectrumIsReusedAfterEverySmallAllocation(), ::testing::ExitedWithCode (0), "");
}
