/*
 * Compares integratedLoudness with libebur128 on tones, noise and joined signals, then checks
 * VhLoudnessMeter's block arithmetic with energies fed in by hand. The comparisons cover one
 * signal alone and two signals read in a shared pass, where neither may affect the other. Where no
 * gated window is left, the reading is expected to be exactly -100.
 */
#include "signal/VhLoudnessMeter.h"

#include "support/PinkNoise.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

// The meter's readings against libebur128, an independent implementation of the same gated
// loudness, on the same samples.
namespace
{
// The level is that of the peak, not of the RMS: -20 gives an amplitude of 0.1 and so a mean
// square of 0.005. The length is cut to whole samples.
std::vector<float> toneAtDbfs (double rate, double seconds, double hz, double dbfs)
{
    std::vector<float> s ((size_t) (rate * seconds));
    const double amplitude = std::pow (10.0, dbfs / 20.0);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * (double) i / rate));
    return s;
}

using testsupport::pinkNoise;

std::vector<float> joinedParts (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// Feeds the same samples to every channel, so with two channels the power summed over channels is
// twice that of one.
double referenceLoudness (const std::vector<float>& samples, double rate, unsigned channels)
{
    ebur128_state* state = ebur128_init (channels, (unsigned long) rate, EBUR128_MODE_I);
    std::vector<float> frames;
    frames.reserve (samples.size() * channels);
    // libebur128 takes interleaved frames, so the samples a, b become a, a, b, b for two channels.
    for (float x : samples)
        for (unsigned c = 0; c < channels; ++c)
            frames.push_back (x);
    // The length is counted in frames, not floats, hence samples.size() without the factor of
    // channels.
    ebur128_add_frames_float (state, frames.data(), samples.size());
    double lufs = 0.0;
    ebur128_loudness_global (state, &lufs);
    ebur128_destroy (&state);
    return lufs;
}
} // namespace

TEST (LoudnessMeter, AgreesWithAnIndependentMeter)
{
    struct Case { const char* what; double rate; std::vector<float> samples; };
    const Case cases[] = {
        { "1 kHz at -23 dBFS", 48000, toneAtDbfs (48000, 10, 1000, -23) },
        { "1 kHz at -20 dBFS", 48000, toneAtDbfs (48000, 10, 1000, -20) },
        { "1 kHz at -23 dBFS, 44.1 kHz", 44100, toneAtDbfs (44100, 10, 1000, -23) },
        { "pink noise", 48000, pinkNoise (48000, 10, 0.1) },
        { "100 Hz and 10 kHz tones", 48000, joinedParts ({ toneAtDbfs (48000, 4, 100, -12), toneAtDbfs (48000, 4, 10000, -18) }) },
        { "silent gaps (absolute gate)", 48000,
          joinedParts ({ toneAtDbfs (48000, 3, 1000, -20), std::vector<float> (96000), toneAtDbfs (48000, 3, 500, -26),
                    std::vector<float> (144000) }) },
        { "5 s of noise, then 5 s of a tone about 30 dB below it (relative gate)", 48000,
          joinedParts ({ pinkNoise (48000, 5, 0.1), toneAtDbfs (48000, 5, 1000, -50) }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double ours = integratedLoudness (c.samples, c.rate);
        EXPECT_NEAR (ours, referenceLoudness (c.samples, c.rate, 1), 0.05);
    }
}

TEST (LoudnessMeter, QuietPartBelowTheRelativeGateDoesNotPullTheReading)
{
    const auto loud = pinkNoise (48000, 5, 0.1);
    const auto both = joinedParts ({ loud, toneAtDbfs (48000, 5, 1000, -50) });
    // Without the gate, 5 s of near silence would halve the mean power and lower the reading by 3
    // dB. The 0.2 dB allows for the windows across the join: with windows of 400 ms every 100 ms,
    // three of about 50 hold partly noise, which costs about 0.13 dB.
    EXPECT_NEAR (integratedLoudness (both, 48000), integratedLoudness (loud, 48000), 0.2);
}

TEST (LoudnessMeter, TwoSignalsSideBySideReadAsEachAlone)
{
    // The pair's filters share one pass, but neither signal's reading may feel the other's: each
    // equals the independent meter's reading, and the same signal read alone to the last bit.
    struct Case { const char* what; std::vector<float> a, b; };
    const Case cases[] = {
        { "equal lengths", pinkNoise (48000, 6, 0.1), toneAtDbfs (48000, 6, 1000, -23) },
        { "a shorter, ending inside a chunk", toneAtDbfs (48000, 2.5, 300, -18), pinkNoise (48000, 7, 0.05) },
        { "b shorter", pinkNoise (48000, 9, 0.2), toneAtDbfs (48000, 3, 5000, -30) },
        { "b empty", toneAtDbfs (48000, 2, 1000, -20), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto both = integratedLoudness (c.a, c.b, 48000);
        // Exact equality is meant here: sharing the pass may not change even the last bit,
        // whichever signal is shorter.
        EXPECT_EQ (both[0], integratedLoudness (c.a, 48000));
        EXPECT_EQ (both[1], integratedLoudness (c.b, 48000));
        EXPECT_NEAR (both[0], referenceLoudness (c.a, 48000, 1), 0.05);
        // With no samples libebur128 reports minus infinity while ours gives -100, so the two
        // cannot be compared.
        if (! c.b.empty())
        {
            EXPECT_NEAR (both[1], referenceLoudness (c.b, 48000, 1), 0.05);
        }

        // Work carried in the pass sees every index below both lengths once, in order, with the
        // two samples there, and leaves the readings as they were.
        size_t next = 0;
        bool inOrder = true, samplesSeen = true;
        const auto carrying = integratedLoudness (c.a, c.b, 48000, [&] (size_t i, VhKWeightingPair::Lanes x)
        {
            // next advances only while the order has held, since && skips i == next++ after a
            // mismatch. One wrong index therefore also leaves next short of the count expected
            // below.
            inOrder = inOrder && i == next++;
            samplesSeen = samplesSeen && x[0] == (double) c.a[i] && x[1] == (double) c.b[i];
        });
        EXPECT_EQ (carrying, both);
        EXPECT_TRUE (inOrder);
        EXPECT_TRUE (samplesSeen);
        // The callback covers only indexes that exist in both signals: 2.5 s against 7 s gives
        // 120000 calls, and an empty b gives none.
        EXPECT_EQ (next, std::min (c.a.size(), c.b.size()));
    }
}

TEST (LoudnessMeter, ReferenceSineReadsItsLevelInStereo)
{
    // A sine at -23 dBFS in both channels reads -23.0 LUFS; one channel carries half the power.
    for (double level : { -23.0, -20.0 })
    {
        const auto sine = toneAtDbfs (48000, 20, 1000, level);
        // Our function reads a single channel, about -26 for a sine at -23; adding 10 log10 (2) =
        // 3.01 dB accounts for the second channel.
        EXPECT_NEAR (integratedLoudness (sine, 48000) + 10.0 * std::log10 (2.0), level, 0.05);
        EXPECT_NEAR (referenceLoudness (sine, 48000, 2), level, 0.05);
    }
}

TEST (LoudnessMeter, NoReadingWithoutAWholeGatedWindow)
{
    EXPECT_EQ (integratedLoudness ({}, 48000), -100.0);
    // 0.39 s is 18720 samples, just short of the 19200 that a window needs at this rate.
    EXPECT_EQ (integratedLoudness (toneAtDbfs (48000, 0.39, 1000, -10), 48000), -100.0) << "less than 400 ms";
    EXPECT_EQ (integratedLoudness (std::vector<float> (480000), 48000), -100.0) << "digital silence";
    EXPECT_EQ (integratedLoudness (toneAtDbfs (48000, 2, 1000, -80), 48000), -100.0) << "below the absolute gate";
    EXPECT_EQ (integratedLoudness (toneAtDbfs (48000, 2, 1000, -10), 0.0), -100.0) << "no sample rate";
}

TEST (LoudnessMeter, SteadyToneReadsItsMomentaryLoudness)
{
    VhLoudnessMeter meter;
    meter.blockLength = 4800;
    // addEnergy takes a sum of squares and the number of samples it covers, not a mean. The 100
    // calls bring 100000 samples, which close 20 blocks of 4800 and leave 4000 in an open one, and
    // 20 blocks are too few for a short-term reading.
    for (int i = 0; i < 100; ++i)
        meter.addEnergy (0.01 * 1000, 1000); // mean square 0.01 throughout
    const double expected = 10.0 * std::log10 (0.01) - 0.691;
    EXPECT_NEAR (meter.momentaryLufs, expected, 1e-9);
    EXPECT_NEAR (meter.shortTermLufs, -100.0, 0.0) << "fewer than 30 blocks";
    EXPECT_NEAR (meter.integratedLufs, expected, 1e-9);
}

TEST (LoudnessMeter, ChunkAcrossABlockBoundaryIsSharedByItsSamples)
{
    VhLoudnessMeter meter;
    meter.blockLength = 10;
    // The energy is spread evenly over its samples: 30 / 15 = 2 each, so block one gets 10 x 2 =
    // 20 and block two starts with 5 x 2 = 10.
    meter.addEnergy (30.0, 15); // 10 samples close block one, 5 start block two
    ASSERT_EQ (meter.blockEnergies.size(), 1u);
    EXPECT_DOUBLE_EQ (meter.blockEnergies[0], 20.0);
    EXPECT_DOUBLE_EQ (meter.blockEnergy, 10.0);
    EXPECT_EQ (meter.samplesInBlock, 5);

    // These 5 samples fill the open block exactly, which closes it with 10 + 2 = 12.
    meter.addEnergy (2.0, 5);
    ASSERT_EQ (meter.blockEnergies.size(), 2u);
    EXPECT_DOUBLE_EQ (meter.blockEnergies[1], 12.0);

    // With these 40 blocks 42 have been closed, and the 30 that stay are all from this loop. Each
    // holds 1.0 over 10 samples, a mean square of 0.1, so the earlier 20 and 12 no longer count in
    // the short-term reading.
    for (int i = 0; i < 40; ++i)
        meter.addEnergy (1.0, 10);
    EXPECT_EQ (meter.blockEnergies.size(), 30u) << "at most three seconds of blocks are kept";
    EXPECT_NEAR (meter.shortTermLufs, 10.0 * std::log10 (0.1) - 0.691, 1e-9);
}
