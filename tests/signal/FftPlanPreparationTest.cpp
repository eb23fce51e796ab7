#include "core/VhMeasurementHeap.h"
#include "signal/VhFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool planTestHeapIsTheSanitizers = true;
#else
constexpr bool planTestHeapIsTheSanitizers = false;
#endif

#if defined(__GLIBC__)
std::size_t heapBytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void failWith (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::_Exit (1);
}

// In a child process of its own, where no transform has a plan yet: once the plans of a size are
// made, a long spectrum's forward and inverse transforms in its own storage and its inverse into
// samples apart take no memory beyond their buffers. A plan made only then would hold tables of
// about a spectrum's size (megabytes here) for the process's life, between those buffers.
void checkPreparedTransformsTakeNoPlanMemory()
{
    vhSetUpMeasurementHeap();
    constexpr int n = 1 << 19;
    constexpr int tone = 1000; // bin of the cosine transformed
    prepareHalfSpectrumTransforms (n, true);
    const auto before = heapBytesInUse();
    {
        VhComplexSpectrum spectrum;
        const auto samples = halfSpectrumSamples (spectrum, n);
        for (int i = 0; i < n; ++i)
            samples[(size_t) i] = std::cos (2.0 * std::numbers::pi * tone * i / n);
        toHalfSpectrumInPlace (spectrum, n);
        if (std::abs (spectrum[tone] - std::complex<double> (n / 2.0, 0.0)) > 1e-6 * n)
            failWith ("the forward transform did not find the cosine");

        auto copy = spectrum;
        std::vector<double> apart;
        inverseHalfSpectrum (n, copy, apart);
        const auto inPlace = unscaledInverseHalfSpectrumInPlace (n, spectrum);
        for (const int i : { 0, 1, 12345, n - 1 })
            if (std::abs (apart[(size_t) i] - std::cos (2.0 * std::numbers::pi * tone * i / n)) > 1e-9
                || std::abs (inPlace[(size_t) i] / n - apart[(size_t) i]) > 1e-9)
                failWith ("an inverse transform did not give the cosine back");
    }
    const auto after = heapBytesInUse();
    if (after > before + (std::size_t { 1 } << 20))
        failWith ("the transforms took memory beyond their buffers: a plan of their own");
    std::_Exit (0);
}
#endif
} // namespace

TEST (FftPlanPreparationDeathTest, PreparedTransformsOfALongSpectrumTakeNoPlanMemoryOfTheirOwn)
{
#if defined(__GLIBC__)
    if (planTestHeapIsTheSanitizers)
        GTEST_SKIP() << "the sanitizers' allocator keeps no account of the heap to read";
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (checkPreparedTransformsTakeNoPlanMemory(), ::testing::ExitedWithCode (0), "");
#else
    GTEST_SKIP() << "the heap's account is read from the C library's allocator";
#endif
}
