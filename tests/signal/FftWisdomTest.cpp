#include <gtest/gtest.h>

#include "signal/VhFft.h"
#include "signal/VhFftWisdom.h"

#include <fftw3.h>

#include <cmath>
#include <cstring>

namespace
{
// FFTW's wisdom after planning one small transform, so that there is some to write and read.
juce::String someFftWisdom()
{
    auto* reals = fftw_alloc_real (64);
    auto* bins = fftw_alloc_complex (33);
    fftw_destroy_plan (fftw_plan_dft_r2c_1d (64, reals, bins, FFTW_ESTIMATE));
    fftw_free (reals);
    fftw_free (bins);
    return fftWisdomText();
}
} // namespace

TEST (FftWisdom, WrittenWisdomReadsBackAndNothingElseIsTaken)
{
    const juce::TemporaryFile folder;
    const auto file = folder.getFile().getChildFile ("fftw-wisdom");
    const auto wisdom = someFftWisdom();
    ASSERT_TRUE (wisdom.contains ("fftw_wisdom")) << wisdom;

    ASSERT_TRUE (exportFftWisdom (file, wisdom));
    EXPECT_EQ (file.loadFileAsString(), wisdom);
    EXPECT_TRUE (importFftWisdom (file));
    EXPECT_EQ (fftWisdomText(), wisdom);

    // Each refused file leaves FFTW's wisdom as it was.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } refused[] = {
        { "text that is not wisdom", juce::MemoryBlock ("not wisdom", 10) },
        { "wisdom cut short", juce::MemoryBlock (wisdom.toRawUTF8(), (size_t) wisdom.length() / 2) },
        { "wisdom with a zero byte after it", [&wisdom] {
              juce::MemoryBlock b (wisdom.toRawUTF8(), (size_t) wisdom.length() + 1);
              b.append ("(garbage", 8);
              return b;
          }() },
        { "an empty file", juce::MemoryBlock() },
    };
    for (const auto& r : refused)
    {
        ASSERT_TRUE (file.replaceWithData (r.bytes.getData(), r.bytes.getSize()));
        EXPECT_FALSE (importFftWisdom (file)) << r.what;
        EXPECT_EQ (fftWisdomText(), wisdom) << r.what;
    }
    EXPECT_FALSE (importFftWisdom (folder.getFile().getChildFile ("missing"))) << "a missing file";
    folder.getFile().deleteRecursively();
}

// A later process plans from the wisdom this one leaves: the wisdom must hold the estimate's
// choices for a long transform, or every later process works them out again, and the plan it
// gives is the one the program uses.
TEST (FftWisdom, ALongTransformsPlanIsMadeAgainFromTheWisdomAlone)
{
    constexpr int n = 1 << 20;
    std::vector<double> samples ((size_t) n + 2);
    for (size_t i = 0; i < (size_t) n; ++i)
        samples[i] = std::sin (0.001 * (double) i * (double) i);
    auto again = samples;
    ASSERT_EQ (fftw_alignment_of (again.data()), fftw_alignment_of (samples.data()));

    toHalfSpectrumInPlace (samples, n);
    auto* bins = reinterpret_cast<fftw_complex*> (again.data());
    const auto fromWisdom = fftw_plan_dft_r2c_1d (n, again.data(), bins, FFTW_ESTIMATE | FFTW_WISDOM_ONLY);
    ASSERT_NE (fromWisdom, nullptr) << "the plan is not in the wisdom";
    fftw_execute (fromWisdom);
    fftw_destroy_plan (fromWisdom);
    // The same plan, so the same sums to the bit.
    EXPECT_EQ (std::memcmp (again.data(), samples.data(), samples.size() * sizeof (double)), 0);
}
