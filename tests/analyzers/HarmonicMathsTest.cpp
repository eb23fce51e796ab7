#include "analyzers/VhHarmonicMaths.h"
#include "analyzers/VhNoiseAlongHarmonics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

namespace
{
std::vector<double> cyclesSine (int length, double amplitude, double cyclesPerSample, double phase = 0.0)
{
    std::vector<double> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * std::numbers::pi * cyclesPerSample * i + phase);
    return v;
}
} // namespace

TEST (HarmonicMaths, ToneBinIsOddAndInsideTheSpectrum)
{
    struct Case { double hz; int n; double rate; int bin; };
    const Case cases[] = {
        { 1000.0, 65536, 48000.0, 1365 }, // 1365.33 rounds to an odd bin already
        { 100.0, 1024, 1024.0, 101 },     // even nearest bin moves one up
        { 99.0, 1024, 1024.0, 99 },
        { 900.0, 1024, 1024.0, 511 },     // above Nyquist: held at N/2 - 1
        { 0.0, 1024, 1024.0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (coherentBin (c.hz, c.n, c.rate), c.bin) << c.hz;

    EXPECT_NEAR (1365 * 48000.0 / 65536, 999.755859375, 1e-12);
    EXPECT_EQ (harmonicTolerance (1365), 27);
    EXPECT_EQ (harmonicTolerance (101), 3);
    EXPECT_TRUE (isNearHarmonic (2 * 1365 + 27, 1365, 27));
    EXPECT_FALSE (isNearHarmonic (2 * 1365 + 28, 1365, 27));
    EXPECT_TRUE (isNearHarmonic (1365 - 3, 1365, 27)) << "bins close to the fundamental are not spurs";
}

TEST (HarmonicMaths, SummarySeparatesHarmonicsSpursAndFloor)
{
    // Bins 0..64 (N = 128), tone at bin 11 with H2 and H3, one spur at bin 50, a flat floor.
    std::vector<double> x (65, 1e-6);
    x[0] = 0.5;  // DC is neither spur nor harmonic
    x[11] = 1.0;
    x[22] = 0.01;
    x[33] = 0.001;
    x[50] = 0.02;
    const auto s = harmonicSummary (x, 11);

    EXPECT_DOUBLE_EQ (s.fundamental, 1.0);
    EXPECT_EQ (s.harmonicCount, 4); // 22, 33, 44, 55
    EXPECT_NEAR (s.harmonicPower, 1e-4 + 1e-6 + 2e-12, 1e-15);
    EXPECT_EQ (s.worstSpurBin, 50);
    EXPECT_DOUBLE_EQ (s.worstSpur, 0.02);
    EXPECT_DOUBLE_EQ (s.floorMedian, 1e-6);
    EXPECT_NEAR (s.otherPower, 1e-4 + 1e-6 + 4e-4 + 1e-12 * 60, 1e-13);

    EXPECT_EQ (harmonicSummary (x, 0).harmonicCount, 0);
    EXPECT_EQ (harmonicSummary (x, 65).fundamental, 0.0);
}

TEST (HarmonicMaths, SummarySpursAreTheBinsNoHarmonicIsNear)
{
    // Every bin holds a different value, so the worst spur names exactly one bin. Whatever the tone
    // bin, the spurs must be the bins isNearHarmonic leaves, with or without the floor's median,
    // their median the upper median of those bins, and the other power every bin's square but the
    // tone's (against a sum in long double, within the rounding of a sum of doubles).
    // Then the same where the largest values recur, in bins far apart and side by side, among
    // zeros: the worst spur is the first bin that holds the largest.
    std::vector<double> distinct (1025), recurring (1025);
    for (size_t i = 0; i < distinct.size(); ++i)
    {
        distinct[i] = 1e-6 * (double) ((i * 7919) % 1031 + 1);
        recurring[i] = i % 5 == 0 ? 0.0 : 1e-6 * (double) ((i * 7919) % 13);
    }
    for (const auto& x : { distinct, recurring })
    {
        for (const int k : { 1, 2, 3, 7, 11, 64, 101, 333, 511, 1000, 1023 })
        {
            const int t = harmonicTolerance (k);
            int expectedBin = 0;
            double largest = 0.0;
            std::vector<double> spurs;
            long double expectedOther = 0.0;
            for (int i = 1; i < (int) x.size(); ++i)
            {
                if (i != k)
                    expectedOther += (long double) x[(size_t) i] * x[(size_t) i];
                if (! isNearHarmonic (i, k, t))
                {
                    spurs.push_back (x[(size_t) i]);
                    if (x[(size_t) i] > largest)
                    {
                        largest = x[(size_t) i];
                        expectedBin = i;
                    }
                }
            }
            const auto full = harmonicSummary (x, k);
            EXPECT_EQ (full.worstSpurBin, expectedBin) << k;
            EXPECT_EQ (full.floorBins, (int) spurs.size()) << k;
            EXPECT_NEAR (full.otherPower, (double) expectedOther, 1e-13 * (double) expectedOther) << k;
            if (! spurs.empty())
            {
                std::sort (spurs.begin(), spurs.end());
                EXPECT_EQ (full.floorMedian, spurs[spurs.size() / 2]) << k;
            }
            const auto bare = harmonicSummary (x, k, VhSpurFloor::none);
            EXPECT_EQ (bare.worstSpurBin, expectedBin) << k;
            EXPECT_EQ (bare.floorBins, 0) << k;
            EXPECT_EQ (bare.otherPower, full.otherPower) << k;
            // Read for the spurs alone: the same spurs and floor, no THD+N power.
            const auto spursAlone = harmonicSummary (x, k, VhSpurFloor::median, VhOtherPower::skipped);
            EXPECT_EQ (spursAlone.worstSpurBin, expectedBin) << k;
            EXPECT_EQ (spursAlone.worstSpur, full.worstSpur) << k;
            EXPECT_EQ (spursAlone.floorMedian, full.floorMedian) << k;
            EXPECT_EQ (spursAlone.floorBins, full.floorBins) << k;
            EXPECT_EQ (spursAlone.harmonicPower, full.harmonicPower) << k;
            EXPECT_EQ (spursAlone.otherPower, 0.0) << k;
        }
    }
}

TEST (HarmonicMaths, TruePeakFindsThePeakBetweenSamples)
{
    // A quarter-rate sine sampled 45 degrees off its crests never shows a sample above 0.707.
    const auto x = cyclesSine (4096, 1.0, 0.25, std::numbers::pi / 4.0);
    double samplePeak = 0.0;
    for (double v : x)
        samplePeak = std::max (samplePeak, std::abs (v));
    EXPECT_NEAR (samplePeak, std::sqrt (0.5), 1e-9);
    EXPECT_NEAR (truePeakOversampled (x), 1.0, 0.01);
    EXPECT_EQ (truePeakOversampled (std::vector<double> (96, 1.0)), 0.0);
}

namespace
{
// The 8x interpolation written out directly: every output point 8q + p (q = 48 .. n - 49) is the
// sum over all input samples m within the 769-tap windowed sinc, with the filter value computed
// at that offset, in long double.
double directTruePeak (const std::vector<double>& x)
{
    const long double pi = std::numbers::pi_v<long double>;
    const long long n = (long long) x.size();
    long double peak = 0;
    for (long long j = 384; j <= 8 * n - 385; ++j)
    {
        long double y = 0;
        for (long long m = 0; m < n; ++m)
        {
            const long long i = j - 8 * m;
            if (i < -384 || i > 384)
                continue;
            const long double u = (long double) i / 8;
            const long double sinc = i == 0 ? 1.0L : std::sin (pi * u) / (pi * u);
            y += (long double) x[(size_t) m] * 0.5L * (1.0L + std::cos (pi * (long double) i / 385)) * sinc;
        }
        peak = std::max (peak, std::abs (y));
    }
    return (double) peak;
}
} // namespace

TEST (HarmonicMaths, TruePeakEqualsTheDirectInterpolation)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> noise (600);
    for (auto& v : noise)
        v = dist (rng);

    // A tone's many crests of nearly one height and clipped flat tops put many points within a
    // hair of the peak; spikes put it among the last points, which sums of groups of points leave
    // over; very large and very small tones.
    auto clipped = cyclesSine (400, 1.0, 0.0113, 0.4);
    for (auto& v : clipped)
        v = std::clamp (v, -0.6, 0.6);
    std::vector<double> spikeNearEnd (noise.begin(), noise.begin() + 300), spikeAtEnd = spikeNearEnd;
    spikeNearEnd[244] = 3.0;
    spikeAtEnd[250] = 3.0;
    // A NaN sample spoils every point within the filter's reach of it, which the peak passes over.
    auto withNaN = cyclesSine (400, 1.0, 0.0213, 0.2);
    withNaN[200] = std::numeric_limits<double>::quiet_NaN();
    // The rough pass reads sixteen stretches of the points side by side, three points of each at a
    // time: stretches of two points are read a point at a time, of five three and then two single
    // points. The highest spike on a stretch's first point, or on its last, below a lower one.
    std::vector<double> shortStretches (noise.begin(), noise.begin() + 128), longerStretches (noise.begin(), noise.begin() + 176);
    shortStretches[48 + 2 * 7] = -2.5;
    longerStretches[48 + 5 * 9] = 2.4;
    longerStretches[48 + 5 * 12 - 1] = -2.5;
    // On 256-bit registers the rough pass reads groups of eight neighbouring points, three groups
    // at a time, then two, then one: the highest spike in the group left over after a three.
    auto spikeInLastGroup = shortStretches;
    spikeInLastGroup[48 + 24 + 5] = 2.7;
    // On 256-bit registers the rough pass also takes the points some three thousand at a time, each
    // stretch keeping its points against the largest peak so far: the highest spike in the second
    // stretch, after a first whose loudest points are kept.
    std::vector<double> spikeInLaterStretch (3300);
    for (auto& v : spikeInLaterStretch)
        v = dist (rng);
    spikeInLaterStretch[3200] = -2.6;

    struct Case { const char* name; std::vector<double> x; };
    const Case cases[] = { { "noise", noise },
                           { "near-Nyquist sine", cyclesSine (400, 0.9, 0.49, 0.3) },
                           { "quarter-rate sine", cyclesSine (300, 1.0, 0.25, std::numbers::pi / 4.0) },
                           { "shortest signal", cyclesSine (97, 0.5, 0.1, 1.0) },
                           { "many crests", cyclesSine (600, 1.0, 0.131, 0.3) },
                           { "crests on samples", cyclesSine (600, 1.0, 0.125, std::numbers::pi / 2.0) },
                           { "a NaN sample", withNaN },
                           { "clipped sine", clipped },
                           { "spike near the end", spikeNearEnd },
                           { "spike at the end", spikeAtEnd },
                           { "stretches of two points", shortStretches },
                           { "stretches of five points", longerStretches },
                           { "spike in the last group of eight", spikeInLastGroup },
                           { "spike in a later stretch", spikeInLaterStretch },
                           { "huge sine", cyclesSine (300, 1e25, 0.0213, 0.2) },
                           { "tiny sine", cyclesSine (300, 1e-25, 0.0213, 0.2) },
                           { "tone too small for float sums", cyclesSine (300, 1e-35, 0.0213, 0.2) } };
    for (const auto& c : cases)
    {
        const double expected = directTruePeak (c.x);
        EXPECT_NEAR (20.0 * std::log10 (truePeakOversampled (c.x) / expected), 0.0, 1e-10) << c.name;
        // However the sums are rounded (fused or not), within twelve digits of the exact peak.
        EXPECT_LE (std::abs (truePeakOversampled (c.x) / expected - 1.0), 1e-12) << c.name;
    }

    // An infinite sample reaches every point near it with a single infinite product.
    auto withInfinity = noise;
    withInfinity[300] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ (truePeakOversampled (withInfinity), std::numeric_limits<double>::infinity());
}

TEST (HarmonicMaths, WindowStabilityAndOtherChannel)
{
    const int n = 1024, k = 31;
    // Generated from the phase modulo one period, so both windows hold the very same samples.
    std::vector<double> steady ((size_t) (2 * n));
    for (int i = 0; i < 2 * n; ++i)
        steady[(size_t) i] = 0.5 * std::sin (2.0 * std::numbers::pi * ((k * i) % n) / n);
    const auto same = windowChange (toneSpectrum (steady, 0, n), toneSpectrum (steady, n, n), k);
    EXPECT_LT (same.levelDb, 1e-9);
    EXPECT_TRUE (isSteady (same));

    for (int i = n; i < 2 * n; ++i)
        steady[(size_t) i] *= 0.5; // the second window is 6.02 dB down
    const auto fading = windowChange (toneSpectrum (steady, 0, n), toneSpectrum (steady, n, n), k);
    EXPECT_NEAR (fading.levelDb, 20.0 * std::log10 (2.0), 1e-6);
    EXPECT_FALSE (isSteady (fading));

    // Other channel: tone 0.25 with a second harmonic at 0.0025, i.e. THD -40 dB, 6.02 dB below a main tone of 0.5.
    auto other = cyclesSine (n, 0.25, (double) k / n);
    const auto h2 = cyclesSine (n, 0.0025, 2.0 * k / n);
    for (int i = 0; i < n; ++i)
        other[(size_t) i] += h2[(size_t) i];
    const double mainFundamental = 0.5 * n / 2.0;
    const auto o = otherChannelThd (other, k, n, mainFundamental);
    EXPECT_NEAR (o.thdDb, -40.0, 1e-6);
    EXPECT_NEAR (o.levelDiffDb, 20.0 * std::log10 (2.0), 1e-6);
    EXPECT_EQ (otherChannelThd ({}, k, n, mainFundamental).thdDb, vhNotMeasured);
}

TEST (HarmonicMaths, SpectrumIntoKeptStorageHoldsOnlyItsOwnBins)
{
    // One vector takes spectra of several lengths in turn, longer and shorter: each must come
    // out with N/2 + 1 bins, a tone of amplitude a at its bin reading a N / 2, a DC offset c
    // reading c N / 2 (halved as the last bin is), and nothing elsewhere.
    struct Case
    {
        int n, k;
        double amplitude, offset;
    };
    std::vector<double> kept;
    for (const auto c : { Case { 1024, 31, 0.5, 0.1 }, Case { 256, 5, 0.25, 0.0 }, Case { 512, 7, 0.5, 0.2 },
                          Case { 4096, 93, 0.125, 0.05 }, Case { 64, 3, 1.0, 0.0 } })
    {
        auto samples = cyclesSine (c.n + 10, c.amplitude, (double) c.k / c.n);
        for (auto& v : samples)
            v += c.offset;
        toneSpectrum (samples, 0, c.n, kept);
        ASSERT_EQ (kept.size(), (size_t) (c.n / 2 + 1)) << c.n;
        const double scale = c.n / 2.0;
        EXPECT_NEAR (kept[(size_t) c.k], c.amplitude * scale, 1e-9 * scale) << c.n;
        EXPECT_NEAR (kept[0], c.offset * scale, 1e-9 * scale) << c.n;
        for (size_t b = 1; b < kept.size(); ++b)
            EXPECT_LT (b == (size_t) c.k ? 0.0 : kept[b], 1e-9 * scale) << c.n << ", bin " << b;
    }
}

TEST (HarmonicMaths, OtherChannelReadsTheHarmonicsTheWholeToneSpectrumHolds)
{
    // The other channel's THD is the one its whole tone spectrum holds: the halved last bin too
    // (k = 16 of 64 puts a harmonic on it), and at a length that is no power of two.
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    struct Case
    {
        int n, k;
    };
    for (const auto c : { Case { 64, 1 }, Case { 64, 3 }, Case { 64, 16 }, Case { 64, 31 }, Case { 4096, 93 }, Case { 48, 5 } })
    {
        auto other = cyclesSine (c.n, 0.25, (double) c.k / c.n);
        for (auto& v : other)
            v += 1e-3 * noise (random);
        const auto x = toneSpectrum (other, 0, c.n);
        const double b = std::max (1e-12, x[(size_t) c.k]);
        const auto harmonics = harmonicPower (x, c.k);
        const auto o = otherChannelThd (other, c.k, c.n, 1.0);
        // k = 31 of 64 has no harmonic below N/2.
        const double thdDb = harmonics.count >= 1 ? 10.0 * std::log10 (std::max (1e-24, harmonics.power) / (b * b)) : vhNotMeasured;
        EXPECT_EQ (o.thdDb, thdDb) << c.n << ", " << c.k;
        EXPECT_EQ (o.levelDiffDb, std::abs (20.0 * std::log10 (b))) << c.n << ", " << c.k;
    }
}

TEST (HarmonicMaths, OtherChannelTakesTheMainChannelsNoiseLimitOnlyForTheSameSpectrum)
{
    // A tone in noise: no harmonic stands above it, so the noise limit is read.
    const int n = 4096, k = 93;
    std::mt19937_64 random (5);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    auto other = cyclesSine (n, 0.25, (double) k / n);
    for (auto& v : other)
        v += 1e-4 * noise (random);
    const auto own = otherChannelThd (other, k, n, 1.0);
    ASSERT_TRUE (vhIsMeasured (own.noiseLimitDb));

    // The same bins: the main channel's limit, which is the one the other's bins give.
    const auto x = toneSpectrum (other, 0, n);
    const VhMainChannelReading same { x, thdNoiseLimitDb (x, k, std::max (1e-12, x[(size_t) k])) };
    const auto taken = otherChannelThd (other, k, n, 1.0, &same);
    EXPECT_EQ (taken.thdDb, own.thdDb);
    EXPECT_EQ (taken.noiseLimitDb, own.noiseLimitDb);
    EXPECT_EQ (taken.levelDiffDb, own.levelDiffDb);

    // The main channel's samples given too: the same samples read as the other's own, and so do
    // samples one step apart in one place, whose spectrum the other channel takes for itself.
    auto apartSamples = other;
    apartSamples[1000] = std::nextafter (apartSamples[1000], 1.0);
    const auto apartSpectrum = toneSpectrum (apartSamples, 0, n);
    const VhMainChannelReading withSamples[] {
        { x, same.noiseLimitDb, other },
        { apartSpectrum, thdNoiseLimitDb (apartSpectrum, k, std::max (1e-12, apartSpectrum[(size_t) k])), apartSamples },
    };
    for (const auto& main : withSamples)
    {
        const auto read = otherChannelThd (other, k, n, 1.0, &main);
        EXPECT_EQ (read.thdDb, own.thdDb);
        EXPECT_EQ (read.noiseLimitDb, own.noiseLimitDb);
        EXPECT_EQ (read.levelDiffDb, own.levelDiffDb);
    }

    // A main spectrum one bin apart, or of another length: the other channel reads its own limit.
    auto nearly = x;
    nearly[500] = std::nextafter (nearly[500], 1.0);
    auto shorter = x;
    shorter.pop_back();
    for (const auto* spectrum : { &nearly, &shorter })
    {
        const VhMainChannelReading apart { *spectrum, -1.0 };
        EXPECT_EQ (otherChannelThd (other, k, n, 1.0, &apart).noiseLimitDb, own.noiseLimitDb);
    }
}

TEST (HarmonicMaths, WindowChangeReadsThdPlusNoiseFromEveryBinButDcAndTheTone)
{
    // Spectra of 33 bins with the tone at bin k: DC and the tone are left out of THD+N, so raising
    // DC moves nothing and a floor ten times higher is 20 dB more THD+N, wherever the tone sits.
    for (const int k : { 1, 5, 31, 32 })
    {
        std::vector<double> first (33, 0.001), second (33, 0.01);
        first[(size_t) k] = second[(size_t) k] = 2.0;
        second[0] = 100.0;
        const auto change = windowChange (first, second, k);
        EXPECT_EQ (change.levelDb, 0.0) << k;
        EXPECT_NEAR (change.thdnDb, 20.0, 1e-9) << k;
    }
}

TEST (HarmonicMaths, DecibelsAsFloatsAreThePlainExpressionsFloats)
{
    // Every float must be the plain expression's, bit for bit: over magnitudes from far below the
    // 1e-12 floor to far above the reference, on a fine grid and at random, and at the edges
    // (0, the floor, the reference itself, NaN, infinity, the largest double).
    const auto plain = [] (double m, double reference) { return (float) (20.0 * std::log10 (std::max (1e-12, m) / reference)); };
    std::vector<double> magnitudes { 0.0, 1e-12, 1e-300, 3.0, 6.0, 0.375, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max() };
    for (int i = 0; i < 200000; ++i)
        magnitudes.push_back (std::pow (10.0, -16.0 + i * 2e-4)); // 1e-16 .. 1e24
    std::mt19937_64 rng (11);
    std::uniform_real_distribution<double> exponent (-320.0, 300.0);
    for (int i = 0; i < 200000; ++i)
        magnitudes.push_back (std::pow (10.0, exponent (rng)));
    // References whose reciprocals are not exact, and ones that put quotients at either end of the
    // normal doubles.
    for (const double reference : { 3.0, 1e-12, 16384.0, 0.1, 1e-300, 7e250 })
    {
        const auto decibels = decibelsAsFloats (magnitudes, reference);
        ASSERT_EQ (decibels.size(), magnitudes.size());
        for (size_t i = 0; i < magnitudes.size(); ++i)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (decibels[i]), std::bit_cast<std::uint32_t> (plain (magnitudes[i], reference)))
                << magnitudes[i] << " against " << reference;
    }
}

TEST (HarmonicMaths, BinSineRepeatsExactlyEveryAnalysisLength)
{
    const auto source = makeBinSine (0.5, 1365, 65536);
    EXPECT_DOUBLE_EQ (source (0), 0.0);
    EXPECT_DOUBLE_EQ (source (12345), source (12345 + 65536 * 1000LL));
    EXPECT_NEAR (source (7), 0.5 * std::sin (2.0 * std::numbers::pi * 1365.0 * 7 / 65536), 1e-15);
}

TEST (HarmonicMaths, BinSineStillPlayedKeepsItsSamplesWhileOthersAreMade)
{
    // Tones of one length made in turn while earlier ones are still held, some let go between:
    // each keeps its own samples however the storage of those let go is used again.
    const auto expectedAt = [] (double amplitude, int bin, std::int64_t i)
    {
        return amplitude * std::sin (2.0 * std::numbers::pi * (double) ((bin * i) % 4096) / 4096);
    };
    struct Tone { double amplitude; int bin; bool keep; };
    const Tone tones[] = { { 0.5, 17, true }, { 0.25, 101, false }, { 0.125, 333, true }, { 1.0, 7, false },
                           { 0.75, 1001, true }, { 0.3, 5, true }, { 0.2, 9, true }, { 0.1, 11, false } };
    std::vector<std::pair<Tone, VhPeriodicSamples>> held;
    for (const auto& tone : tones)
    {
        auto source = makeBinSine (tone.amplitude, tone.bin, 4096);
        for (std::int64_t i = 0; i < 4096; ++i)
            ASSERT_EQ (source (i), expectedAt (tone.amplitude, tone.bin, i)) << tone.bin << ", sample " << i;
        if (tone.keep)
            held.emplace_back (tone, std::move (source));
    }
    for (const auto& [tone, source] : held)
        for (std::int64_t i = 0; i < 4096; ++i)
            ASSERT_EQ (source (i), expectedAt (tone.amplitude, tone.bin, i)) << tone.bin << ", sample " << i;
}

TEST (HarmonicMaths, AUnitBinSinePlayedAtAGainIsTheBinSineMadeAtThatAmplitude)
{
    // Sample by sample and as a render's blocks take them (narrowed to float and to double), from
    // a start inside the period across its wrap; a long period is made stream by stream.
    for (const int length : { 4096, 65536 })
    {
        const auto unit = makeBinSine (1.0, 1365, length);
        for (const double amplitude : { 0.001, 0.5011872336272722, 0.7, 1.0, 15.848931924611133 })
        {
            const auto made = makeBinSine (amplitude, 1365, length);
            const VhPeriodicSamples played { unit.period, amplitude };
            const std::int64_t start = length - 300;
            std::vector<float> madeFloats (600), playedFloats (600);
            std::vector<double> madeDoubles (600), playedDoubles (600);
            made.copy (start, 600, madeFloats.data());
            played.copy (start, 600, playedFloats.data());
            made.copy (start, 600, madeDoubles.data());
            played.copy (start, 600, playedDoubles.data());
            EXPECT_EQ (madeFloats, playedFloats) << length << ", " << amplitude;
            EXPECT_EQ (madeDoubles, playedDoubles) << length << ", " << amplitude;
            for (std::int64_t i = 0; i < length; ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (played (i)), std::bit_cast<std::uint64_t> (made (i)))
                    << length << ", " << amplitude << ", sample " << i;
        }
    }
}

TEST (HarmonicMaths, BinSineSampleIsTheSineOfItsPhaseRemainder)
{
    // Every sample of one period, for a power-of-two length and for one that is not (taken by
    // different steps), and for a bin above the length: amplitude x sin(2 pi ((k i) mod N) / N).
    // Long power-of-two periods of odd bins are written stream by stream, in an order set by the
    // bin: bins whose streams come out of equal lengths (1365, 13653) or of three (8603), one
    // above the length, and bins whose streams cannot run together (1, N - 1, N / 3 rounded,
    // 11513), written in sample order; an even bin, whose phases repeat within the period.
    struct Case { int bin, length; };
    for (const auto c : { Case { 1365, 65536 }, Case { 3001, 16384 }, Case { 7, 1000 }, Case { 1733, 1000 },
                          Case { 13653, 65536 }, Case { 8603, 65536 }, Case { 65536 + 427, 65536 }, Case { 1, 65536 },
                          Case { 65535, 65536 }, Case { 21845, 65536 }, Case { 11513, 65536 }, Case { 27, 32768 },
                          Case { 1366, 65536 }, Case { 33, 4096 } })
    {
        const auto source = makeBinSine (0.25, c.bin, c.length);
        ASSERT_EQ (source.period->size(), (size_t) c.length);
        for (std::int64_t i = 0; i < c.length; ++i)
        {
            const auto phase = ((std::int64_t) c.bin * i) % c.length;
            ASSERT_EQ (source (i), 0.25 * std::sin (2.0 * std::numbers::pi * (double) phase / c.length))
                << "bin " << c.bin << " of " << c.length << ", sample " << i;
        }
    }
}

TEST (HarmonicMaths, TwoBinSinesAreEachSampleOfTheFirstPlusTheSecond)
{
    // The sum of two tones is the first tone's sample plus the second's, to the bit, whichever way
    // each tone is written (stream by stream, in sample order, not a power of two), for silent,
    // tiny and huge amplitudes; a pair made while earlier pairs are still held keeps its own.
    struct Case { double a1; int k1; double a2; int k2; int length; };
    const Case cases[] { { 0.4, 82, 0.1, 9557, 65536 },   { 0.25, 1365, 0.25, 13653, 65536 }, { 0.7, 1, 0.3, 65535, 65536 },
                         { 0.5, 7, 0.5, 1733, 1000 },     { 0.0, 33, 1.0, 101, 4096 },         { 1e-300, 5, 1e300, 9, 4096 },
                         { 1.0, 2048, 1.0, 0, 4096 },     { 0.6, 65536 + 427, 0.2, 27, 65536 } };
    std::vector<VhPeriodicSamples> held;
    for (const auto& c : cases)
    {
        const auto sum = makeTwoBinSines (c.a1, c.k1, c.a2, c.k2, c.length);
        const auto first = makeBinSine (c.a1, c.k1, c.length);
        const auto second = makeBinSine (c.a2, c.k2, c.length);
        ASSERT_EQ (sum.period->size(), (size_t) c.length);
        for (std::int64_t i = 0; i < c.length; ++i)
            ASSERT_EQ (std::bit_cast<std::uint64_t> (sum (i)), std::bit_cast<std::uint64_t> (first (i) + second (i)))
                << "bins " << c.k1 << " and " << c.k2 << " of " << c.length << ", sample " << i;
        held.push_back (sum);
    }
    for (size_t c = 0; c < held.size(); ++c)
    {
        const auto& expected = cases[c];
        const auto first = makeBinSine (expected.a1, expected.k1, expected.length);
        const auto second = makeBinSine (expected.a2, expected.k2, expected.length);
        for (std::int64_t i = 0; i < expected.length; ++i)
            ASSERT_EQ (std::bit_cast<std::uint64_t> (held[c] (i)), std::bit_cast<std::uint64_t> (first (i) + second (i)))
                << "held pair " << c << ", sample " << i;
    }
}

TEST (HarmonicMaths, AHarmonicCountsWhenItStandsTwelveDbAboveTheNoiseAroundIt)
{
    // A flat noise of 1.0 in every bin and a tone on bin 101 of 4097: harmonics 2 .. 40 lie
    // below the end, each compared with the median of its neighbours (1.0). Twelve dB is a factor
    // of 3.981; the limit is 39 harmonics just at that height.
    const int k = 101;
    const double factor = std::pow (10.0, 12.0 / 20.0);
    struct Case { const char* what; int harmonic; double height; bool above; };
    const Case cases[] {
        { "noise only", 0, 0.0, false },
        { "H3 just under twelve dB", 3, 0.999 * factor, false },
        { "H3 just over twelve dB", 3, 1.001 * factor, true },
        { "H40, the last below the end", 40, 1.001 * factor, true },
    };
    for (const auto& c : cases)
    {
        std::vector<double> x (4097, 1.0);
        x[(size_t) k] = 1000.0;
        if (c.harmonic > 0)
            x[(size_t) (c.harmonic * k)] = c.height;
        const auto found = harmonicsAboveNoise (x, k);
        EXPECT_EQ (found.anyAboveNoise, c.above) << c.what;
        EXPECT_NEAR (found.limitPower, 39.0 * factor * factor, 1e-9) << c.what;
        // Read up to the first harmonic that stands above: the same answer, and the limit of the
        // harmonics up to it (H2 .. H3, or every one).
        const auto first = harmonicsAboveNoise (x, k, VhHarmonicsRead::untilOneStandsAbove);
        EXPECT_EQ (first.anyAboveNoise, c.above) << c.what;
        EXPECT_NEAR (first.limitPower, (c.above ? c.harmonic - 1 : 39) * factor * factor, 1e-9) << c.what;
    }
    // A tone on bin 7: every bin lies within the tolerance (3 bins) of some harmonic, so the bins
    // between the multiples of 7 read the noise.
    std::vector<double> low (4097, 1.0);
    low[7] = 1000.0;
    EXPECT_FALSE (harmonicsAboveNoise (low, 7).anyAboveNoise);
    low[14] = 1.001 * factor;
    EXPECT_TRUE (harmonicsAboveNoise (low, 7).anyAboveNoise);
    // Exact zeros around a harmonic: only a bin that is not 0 itself stands above them.
    std::vector<double> silent (4097, 0.0);
    silent[(size_t) k] = 1000.0;
    EXPECT_FALSE (harmonicsAboveNoise (silent, k).anyAboveNoise);
    silent[(size_t) (2 * k)] = 1e-30;
    EXPECT_TRUE (harmonicsAboveNoise (silent, k).anyAboveNoise);
}

TEST (HarmonicMaths, NoiseAroundALineIsThePlainMedianOfTheBinsThatCount)
{
    // Each reading against the median of the qualifying bins picked one by one and sorted: bins
    // 1 .. n - 1 within reach, farther than the exclusion from the centre, near no harmonic; for
    // noiseAroundBin, where none qualifies, the bins that are no multiple of the tone's bin.
    // Magnitudes on a coarse grid, so that many bins share a value, with runs of zeros.
    std::mt19937 random (11);
    std::vector<double> x (4097);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i / 50) % 9 == 4 ? 0.0 : (double) (random() % 40) * 0.125;
    const auto plainMedian = [&x] (int centre, int reach, const auto& counts) -> std::optional<double>
    {
        std::vector<double> bins;
        for (int i = 1; i < (int) x.size(); ++i)
            if (std::abs (i - centre) <= reach && counts (i))
                bins.push_back (x[(size_t) i]);
        if (bins.empty())
            return std::nullopt;
        std::sort (bins.begin(), bins.end());
        return bins[bins.size() / 2];
    };
    const auto plainLocalNoise = [&] (int centre, int k, int reach, int exclusion)
    {
        const int t = harmonicTolerance (k);
        return plainMedian (centre, reach, [&] (int i) { return std::abs (i - centre) > exclusion && ! isNearHarmonic (i, k, t); });
    };

    // Tone bins from those whose every bin lies near a harmonic (up to 7) through those that
    // leave a bin or two between harmonics (9, 11) to those whose reach passes the fewest bins
    // (3001: four tolerances of 60); centres at the spectrum's ends, past them and in the middle.
    struct Case { int k, reach, exclusion; };
    const Case cases[] {
        { 1, 96, 4 }, { 2, 96, 4 }, { 7, 96, 4 }, { 9, 96, 4 }, { 9, 3, 4 }, { 9, 5, 0 }, { 11, 96, 4 },
        { 11, 96, -1 }, { 11, 96, 40 }, { 101, 96, 4 }, { 101, 0, 0 }, { 101, 200, 150 }, { 1365, 108, 13 },
        { 3001, 240, 30 }, { 4095, 96, 4 },
    };
    for (const auto& c : cases)
    {
        for (const int centre : { -200, 0, 1, 2, 5, 17, c.k, 2 * c.k, 2000, 2 * c.k + 7, 4040, 4095, 4096, 4100, 4300 })
        {
            const auto expected = plainLocalNoise (centre, c.k, c.reach, c.exclusion);
            const auto found = localNoiseMagnitude (x, centre, c.k, c.reach, c.exclusion);
            ASSERT_EQ (found.has_value(), expected.has_value()) << "k " << c.k << ", centre " << centre;
            if (expected)
            {
                EXPECT_EQ (std::bit_cast<std::uint64_t> (*found), std::bit_cast<std::uint64_t> (*expected))
                    << "k " << c.k << ", reach " << c.reach << ", exclusion " << c.exclusion << ", centre " << centre;
            }
        }
    }

    // Every harmonic's noise, one by one and all along the harmonics at once.
    for (const int k : { 1, 2, 3, 5, 7, 8, 9, 27, 31, 33, 101, 175, 1365, 3001 })
    {
        const int reach = localNoiseReach (k);
        std::vector<double> along;
        noiseAlongHarmonics (x, k, along);
        ASSERT_EQ (along.size(), (size_t) ((x.size() - 1) / (size_t) k - 1)) << "k " << k;
        for (long long bin = 2LL * k; bin < (long long) x.size(); bin += k)
        {
            auto expected = plainLocalNoise ((int) bin, k, reach, localNoiseExclusion (k));
            if (! expected)
                expected = plainMedian ((int) bin, reach, [k] (int i) { return i % k != 0; });
            const auto bits = std::bit_cast<std::uint64_t> (expected.value_or (0.0));
            EXPECT_EQ (std::bit_cast<std::uint64_t> (noiseAroundBin (x, k, (int) bin)), bits) << "k " << k << ", harmonic bin " << bin;
            EXPECT_EQ (std::bit_cast<std::uint64_t> (along[(size_t) (bin / k - 2)]), bits) << "k " << k << ", harmonic bin " << bin;
        }
    }
}
