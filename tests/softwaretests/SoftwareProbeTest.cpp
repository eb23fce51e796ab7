#include "softwaretests/VhSoftwareProbe.h"

#include "signal/VhRenderComparison.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<float> probeSine (int n, double hz, double rate, double amplitude)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return x;
}

std::vector<float> probeNoise (int n)
{
    juce::Random random (7);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    return x;
}
} // namespace

TEST (SoftwareProbe, AlignedNullFindsADelayedCopy)
{
    const auto a = probeNoise (8000);
    std::vector<float> delayed (a.size() + 100, 0.0f);
    std::copy (a.begin(), a.end(), delayed.begin() + 100);

    // A time shift alone leaves white noise about as loud as itself (+3 dB of two uncorrelated
    // halves); aligned, the copy cancels exactly. The renders are shorter than the 16384-sample
    // search, which must not find an alias of the true lag.
    EXPECT_GT (nullDepthDb (a, delayed, 0), -10.0);
    EXPECT_NEAR (alignedNullDb (a, a), -300.0, 1e-9);
    EXPECT_LT (alignedNullDb (a, delayed), -250.0);
}

TEST (SoftwareProbe, BandCountDependsOnlyOnTheRate)
{
    // Edges run 50 x 2^(k/3) Hz; the last band's upper edge is the first at or above the top:
    // min(0.45 rate, 16000 Hz). 16000 / 50 = 2^8.32 -> 25 bands; 9922.5 / 50 = 2^7.63 -> 23.
    const struct { double rate; size_t bands; } cases[] = { { 44100.0, 25 }, { 48000.0, 25 }, { 22050.0, 23 }, { 100.0, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (thirdOctaveLevelsDb (probeNoise (1000), c.rate).size(), c.bands) << c.rate;
        EXPECT_EQ (thirdOctaveLevelsDb (probeNoise (3000), c.rate).size(), c.bands) << c.rate;
    }
}

TEST (SoftwareProbe, SpectralDifferenceOfASineAgainstSilence)
{
    // 750 Hz is bin 64 of a 4096-point transform at 48 kHz: all energy in one bin, |X| = A N / 2,
    // so its band reads 10 log10 ((A N / 2)^2 / N) = 10 log10 (0.25^2 x 4096) = 24.08 dB and every
    // silent band -140 dB. Only the sine's band is within 50 dB of the loudest.
    const auto tone = probeSine (4096, 750.0, 48000.0, 0.5);
    const std::vector<float> silence (4096, 0.0f);
    const double bandLevel = 10.0 * std::log10 (0.25 * 0.25 * 4096.0);
    EXPECT_NEAR (spectralDifferenceDb (tone, silence, 48000.0), bandLevel + 140.0, 1e-6);
    EXPECT_NEAR (spectralDifferenceDb (silence, tone, 48000.0), bandLevel + 140.0, 1e-6);
    EXPECT_EQ (spectralDifferenceDb (tone, tone, 48000.0), 0.0);
    EXPECT_EQ (spectralDifferenceDb (silence, silence, 48000.0), 0.0);
}

TEST (SoftwareProbe, LevelsPeaksAndOnsets)
{
    const std::vector<float> empty;
    std::vector<float> click (100, 0.0f);
    click[40] = 0.005f; // below 1 % of the peak: not the onset
    click[60] = 1.0f;
    click[61] = -2.0f;

    EXPECT_EQ (rmsOf (empty), 0.0);
    EXPECT_TRUE (isSilent (empty));
    EXPECT_EQ (peakOf (empty), 0.0);
    EXPECT_EQ (onsetIndex (empty), -1);
    EXPECT_EQ (onsetIndex (std::vector<float> (10, 0.0f)), -1);
    EXPECT_EQ (peakOf (click), 2.0);
    EXPECT_EQ (onsetIndex (click), 60);
    EXPECT_NEAR (rmsOf (std::vector<float> (64, 0.5f)), 0.5, 1e-12);
    EXPECT_TRUE (isSilent (std::vector<float> (64, 0.9e-5f)));
    EXPECT_FALSE (isSilent (std::vector<float> (64, 1.1e-5f)));
}

TEST (SoftwareProbe, BlockCountsAndKnobMoves)
{
    EXPECT_EQ (blocksFor (0.0, 48000.0), 1);
    EXPECT_EQ (blocksFor (1.0, 48000.0), 94);  // 48000 / 512 = 93.75
    EXPECT_EQ (blocksFor (0.256, 48000.0), 24); // exactly 12288 samples

    const struct { float from, to; } moves[] = { { 0.0f, 0.37f }, { 0.49f, 0.86f }, { 0.5f, 0.13f }, { 1.0f, 0.63f } };
    for (const auto& m : moves)
        EXPECT_NEAR (movedKnobValue (m.from), m.to, 1e-6) << m.from;

    testfakes::FakePluginInstance fake ("Fake", { testfakes::knob ("A"), testfakes::knob ("B"), testfakes::knob ("C") });
    juce::Array<juce::AudioProcessorParameter*> all;
    for (auto* p : fake.getParameters())
        all.add (p);
    EXPECT_EQ (firstParameters (all, 2, 12).size(), 2);
    EXPECT_EQ (firstParameters (all, 12, 1).size(), 1);
    EXPECT_EQ (firstParameters (all, 12, 12).size(), 3);
    EXPECT_EQ (firstParameters (all, 2, 12)[1], all[1]);
}
