#include "signal/VhHalfSpectrum.h"
#include "signal/VhManyValues.h"
#include "signal/VhPeriodicStimuli.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhResponseGrid.h"
#include "support/CookbookPeak.h"
#include "support/Decibels.h"
#include "support/EveryBinPhase.h"
#include "support/RenderSettings.h"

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
// The half spectrum (bins 0..n/2) of a gain g delayed by d samples: g e^(-j 2 pi k d / n).
VhComplexSpectrum pureDelay (int n, double d, double g)
{
    VhComplexSpectrum h ((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        h[(size_t) k] = std::polar (g, -2.0 * std::numbers::pi * k * d / n);
    return h;
}

/** The phase read from the known angles is the phase read bin by bin without them, bit for bit. */
testing::AssertionResult knownAnglesReadAsTaken (const VhComplexSpectrum& spectrum, int n, double delay,
                                                 const std::vector<double>& angles)
{
    const auto known = testsupport::everyBinPhase (spectrum, n, delay, &angles);
    const auto taken = testsupport::everyBinPhase (spectrum, n, delay);
    if (known.size() != taken.size())
        return testing::AssertionFailure() << known.size() << " bins against " << taken.size();
    for (size_t k = 0; k < known.size(); ++k)
        if (std::bit_cast<std::uint64_t> (known[k]) != std::bit_cast<std::uint64_t> (taken[k]))
            return testing::AssertionFailure() << "bin " << k << ": " << known[k] << " against " << taken[k];
    return testing::AssertionSuccess();
}

VhCurveResult analysed (const VhComplexSpectrum& transfer, int period, double delay, double floorDb = vhNotMeasured)
{
    VhCurveResult r;
    r.floorDb = floorDb;
    analyseResponse (r, buildResponseCurves (transfer, period), period, delay, smoothingHalfWidth (1.0 / 48.0, testsupport::sampleRate));
    return r;
}
} // namespace

TEST (ResponseMaths, UnwrappedPhaseFollowsADelayAndRemovesIt)
{
    const int n = 1024;
    auto spectrum = pureDelay (n, 37.25, 1.0);
    spectrum[10] = 0.0; // too quiet to count: repeats the bin before it

    const auto raw = testsupport::everyBinPhase (spectrum, n, 0.0);
    const auto removed = testsupport::everyBinPhase (spectrum, n, 37.25);
    for (int k = 1; k < n / 2; ++k)
    {
        const double expected = k == 10 ? -2.0 * std::numbers::pi * 9 * 37.25 / n : -2.0 * std::numbers::pi * k * 37.25 / n;
        ASSERT_NEAR (raw[(size_t) k], expected, 1e-9) << "bin " << k;
        ASSERT_NEAR (removed[(size_t) k], 0.0, 1e-9) << "bin " << k;
    }
    EXPECT_EQ (raw[0], 0.0);
    EXPECT_EQ (raw[n / 2], raw[n / 2 - 1]);
}

TEST (ResponseMaths, UnwrappedPhaseFromKnownAnglesIsTheOneByOnePhaseToTheBit)
{
    // Bins on the axes, where a delay of half the size or the whole size lands an angle on half a
    // turn or on a whole one; bins too quiet to count; known angles left out (NaN) here and there;
    // delays of either zero, beyond the range where the wrap is plain arithmetic, and sizes that
    // are and are not powers of two. The angles handed in are the library's own, so the phase
    // read from them must be the phase read without them, bit for bit.
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> unit (-std::numbers::pi, std::numbers::pi);
    for (int n : { 1024, 1000 })
    {
        VhComplexSpectrum spectrum ((size_t) n / 2 + 1);
        std::vector<double> angles (spectrum.size());
        for (int k = 0; k <= n / 2; ++k)
        {
            auto& bin = spectrum[(size_t) k];
            bin = k % 7 == 0 ? std::complex<double> (1.0, 0.0)
                : k % 7 == 1 ? std::complex<double> (-1.0, 0.0)
                : k % 7 == 2 ? std::complex<double> (0.0, -1.0)
                : k % 11 == 3 ? std::complex<double> (1e-9, 1e-9)
                              : std::polar (0.5, unit (random));
            angles[(size_t) k] = k % 13 == 5 ? std::numeric_limits<double>::quiet_NaN() : std::arg (bin);
        }
        for (double delay : { 0.0, -0.0, 37.25, -123.456, 0.5 * n, (double) n, 1e15 })
        {
            ASSERT_TRUE (knownAnglesReadAsTaken (spectrum, n, delay, angles)) << "size " << n << ", delay " << delay;
        }
    }
}

TEST (ResponseMaths, UnwrappedPhaseOfSmoothStretchesIsTheDelayAndTheOneByOnePhaseToTheBit)
{
    // A short delay turns the phase slowly: long runs of bins whose phases move far less than half
    // a turn, with a crossing of half a turn now and then. From first principles the unwrapped phase
    // of a delay d is -2 pi k d / n. Then the same response with a bin too quiet to count, a known
    // angle left out, and steps of a radian up and two and a half down: the phase read from the
    // known angles must be the phase read bin by bin without them, bit for bit.
    const int n = 16384;
    for (const double d : { 0.3, 3.3 })
    {
        auto spectrum = pureDelay (n, d, 1.0);
        std::vector<double> angles (spectrum.size());
        for (size_t k = 0; k < spectrum.size(); ++k)
            angles[k] = std::arg (spectrum[k]);
        const auto clean = testsupport::everyBinPhase (spectrum, n, 0.0, &angles);
        ASSERT_EQ (clean.size(), spectrum.size());
        for (int k = 1; k < n / 2; ++k)
        {
            const double expected = -2.0 * std::numbers::pi * k * d / n;
            ASSERT_NEAR (clean[(size_t) k], expected, 1e-9 * std::max (1.0, std::abs (expected))) << "delay " << d << ", bin " << k;
        }

        spectrum[700] *= 1e-12;
        angles[700] = std::arg (spectrum[700]);
        angles[3000] = std::numeric_limits<double>::quiet_NaN();
        for (size_t k = 4500; k < spectrum.size(); ++k)
            spectrum[k] *= std::polar (1.0, 1.0);
        for (size_t k = 6200; k < spectrum.size(); ++k)
            spectrum[k] *= std::polar (1.0, -2.5);
        for (size_t k = 4500; k < spectrum.size(); ++k)
            if (k != 3000)
                angles[k] = std::arg (spectrum[k]);
        for (const double delay : { 0.0, 0.25, -d })
        {
            ASSERT_TRUE (knownAnglesReadAsTaken (spectrum, n, delay, angles)) << "delay " << d << ", removed " << delay;
        }
    }
}

TEST (ResponseMaths, UnwrappedPhaseAtBinsIsTheWholePhaseThereToTheBit)
{
    // Delays long and short, bins too quiet to count, and the bins read:
    // the first and the last, a run of one bin asked for three times, neighbours and gaps, with and
    // without the angles and magnitudes known (and the largest of those), at sizes that are and are
    // not powers of two.
    std::mt19937_64 random (5);
    std::uniform_real_distribution<double> unit (-std::numbers::pi, std::numbers::pi);
    for (int n : { 4096, 1000 })
    {
        const int last = n / 2;
        VhComplexSpectrum spectrum ((size_t) last + 1);
        std::vector<double> angles (spectrum.size()), magnitudes (spectrum.size());
        for (int k = 0; k <= last; ++k)
        {
            auto& bin = spectrum[(size_t) k];
            bin = k % 17 == 4 ? std::complex<double> (1e-9, -1e-9) : std::polar (0.25 + 0.001 * k, unit (random));
            angles[(size_t) k] = k % 13 == 5 ? std::numeric_limits<double>::quiet_NaN() : std::arg (bin);
            magnitudes[(size_t) k] = std::abs (bin);
        }
        const std::vector<size_t> bins { 0, 1, 2, 3, 3, 3, 40, 41, 255, (size_t) last - 1, (size_t) last };
        const double largest = *std::max_element (magnitudes.begin() + 1, magnitudes.begin() + last);
        for (double delay : { 0.0, 37.25, 0.5 * n, -1234.5 })
            for (const int known : { 0, 1, 2 }) // nothing, the angles and magnitudes, those and their largest
            {
                const auto* knownAngles = known > 0 ? &angles : nullptr;
                const auto* knownMagnitudes = known > 0 ? &magnitudes : nullptr;
                const auto whole = testsupport::everyBinPhase (spectrum, n, delay, knownAngles, knownMagnitudes);
                const auto at = unwrappedPhaseAt (spectrum, n, delay, bins, knownAngles, knownMagnitudes, known == 2 ? &largest : nullptr);
                ASSERT_EQ (at.size(), bins.size());
                for (size_t i = 0; i < bins.size(); ++i)
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (at[i]), std::bit_cast<std::uint64_t> (whole[bins[i]]))
                        << "size " << n << ", delay " << delay << ", known " << known << ", bin " << bins[i];
            }
    }
}

namespace
{
/** The unwrapped phase at every bin worked out plainly, bin after bin: bin k's angle (angles[k], or
    its own std::atan2 where that is not a number) turned by the delay and wrapped, a bin too quiet
    to count repeating the last phase that counted, steps beyond half a turn taken out. */
std::vector<double> plainlyUnwrapped (const VhComplexSpectrum& half, int n, double delay, const std::vector<double>& angles)
{
    const int last = n / 2;
    double largest = 1e-12;
    for (int k = 1; k < last; ++k)
        largest = std::abs (half[(size_t) k]) > largest ? std::abs (half[(size_t) k]) : largest;
    const double twoPi = 2.0 * std::numbers::pi;
    const bool powerOfTwo = (n & (n - 1)) == 0;
    std::vector<double> unwrapped ((size_t) last + 1, 0.0);
    double offset = 0.0, previous = 0.0;
    bool counted = false;
    for (int k = 1; k < last; ++k)
    {
        if (std::abs (half[(size_t) k]) >= 1e-5 * largest)
        {
            const auto bin = half[(size_t) k];
            const double angle = std::isnan (angles[(size_t) k]) ? std::atan2 (bin.imag(), bin.real()) : angles[(size_t) k];
            const double phi = wrapToPi (angle + (powerOfTwo ? twoPi * k * delay * (1.0 / n) : twoPi * k * delay / n));
            if (counted)
            {
                double delta = phi - previous;
                while (delta > std::numbers::pi) { delta -= twoPi; offset -= twoPi; }
                while (delta < -std::numbers::pi) { delta += twoPi; offset += twoPi; }
            }
            counted = true;
            previous = phi;
        }
        unwrapped[(size_t) k] = previous + offset;
    }
    unwrapped[(size_t) last] = previous + offset;
    return unwrapped;
}
} // namespace

TEST (ResponseMaths, UnwrappedPhaseTakesOnlyTheAnglesItReadsToTheBit)
{
    // Responses whose phase stays near 0 over whole stretches of bins (read from a few angles alone
    // when there is no delay) and responses that leave it: one bin beyond a quarter turn, a bin
    // whose real value is negative or 0, quiet bins, a bin that is not a number, a phase that
    // drifts over many turns. Each is read with the angles taken by the unwrapping, and with the
    // angles known (the spectrum's own, some of them not numbers), against the phase worked out
    // plainly bin by bin from the same angles, at bins sparse and dense, at stretch edges and at
    // the top.
    const auto anglesInStretches = [] (const VhComplexSpectrum& half)
    {
        std::vector<double> angles (half.size());
        for (size_t from = 0; from < half.size(); from += 1024)
        {
            const auto count = std::min<size_t> (1024, half.size() - from);
            anglesOf (std::span (half).subspan (from, count), std::span (angles).subspan (from, count));
        }
        return angles;
    };
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> small (-0.3, 0.3);
    for (const int n : { 8192, 6002 })
    {
        const int last = n / 2;
        std::vector<size_t> bins { 0, 1, 2, 7, 1023, 1024, 1025, 1026, 2047, 2048, 2049, 2500, (size_t) last - 2, (size_t) last - 1,
                                   (size_t) last };
        for (size_t k = 3000; k < (size_t) last - 2; k += 37)
            bins.push_back (k);
        std::sort (bins.begin(), bins.end());
        for (int shape = 0; shape < 7; ++shape)
        {
            VhComplexSpectrum half ((size_t) last + 1);
            for (int k = 0; k <= last; ++k)
                half[(size_t) k] = std::polar (1.0 + 0.001 * (k % 50), shape == 6 ? 0.003 * k : small (random));
            if (shape == 1)
                half[1500] = std::polar (1.0, 2.5);
            if (shape == 2)
                half[1100] = { -1e-3, 0.5 }, half[2600] = { 0.0, 1.0 };
            if (shape == 3)
                for (int k = 1024; k < 1100; ++k)
                    half[(size_t) k] *= 1e-9;
            if (shape == 4)
                half[1700] = { std::numeric_limits<double>::quiet_NaN(), 0.0 };
            if (shape == 5)
                half[1030] = std::polar (1.0, 0.5 * std::numbers::pi - 1e-9);
            const auto angles = anglesInStretches (half);
            auto knownAngles = angles;
            std::vector<double> magnitudes (half.size());
            for (size_t k = 0; k < half.size(); ++k)
            {
                magnitudes[k] = std::abs (half[k]);
                if (magnitudes[k] < 1e-6)
                    knownAngles[k] = std::numeric_limits<double>::quiet_NaN();
            }
            for (const double delay : { 0.0, -0.0, -7e-6, 2e-4, 3.25 })
            {
                std::vector<double> room;
                const auto taken = unwrappedPhaseAt (half, n, delay, bins, nullptr, &magnitudes, nullptr, &room);
                const auto known = unwrappedPhaseAt (half, n, delay, bins, &knownAngles, &magnitudes);
                const auto plainTaken = plainlyUnwrapped (half, n, delay, angles);
                const auto plainKnown = plainlyUnwrapped (half, n, delay, knownAngles);
                for (size_t i = 0; i < bins.size(); ++i)
                {
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (taken[i]), std::bit_cast<std::uint64_t> (plainTaken[bins[i]]))
                        << "size " << n << ", shape " << shape << ", delay " << delay << ", bin " << bins[i] << ", angles taken";
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (known[i]), std::bit_cast<std::uint64_t> (plainKnown[bins[i]]))
                        << "size " << n << ", shape " << shape << ", delay " << delay << ", bin " << bins[i] << ", angles known";
                }
            }
        }
    }
}

TEST (ResponseMaths, CatmullRomIsExactOnQuadratics)
{
    const int n = 64;
    VhComplexSpectrum half ((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        half[(size_t) k] = { k * k - 3.0 * k, 2.0 * k + 1.0 };

    for (double bin : { 2.3, 7.5, 20.01 })
    {
        const auto v = interpolateSpectrum (half, n, bin * testsupport::sampleRate / n, testsupport::sampleRate);
        EXPECT_NEAR (v.real(), bin * bin - 3.0 * bin, 1e-9) << bin;
        EXPECT_NEAR (v.imag(), 2.0 * bin + 1.0, 1e-9) << bin;
    }
    EXPECT_NEAR (interpolateSpectrum (half, n, testsupport::sampleRate, testsupport::sampleRate).real(), half[n / 2].real(), 1e-12) << "clamped to the top bin";
}

TEST (ResponseMaths, PeriodicNoiseIsFlatAndRepeatable)
{
    const int n = 4096;
    const auto noise = makePeriodicNoise (n, 0.25);
    EXPECT_EQ (noise, makePeriodicNoise (n, 0.25));

    float peak = 0.0f;
    for (float s : noise)
        peak = std::max (peak, std::abs (s));
    EXPECT_FLOAT_EQ (peak, 0.25f);

    VhComplexSpectrum spectrum (noise.begin(), noise.end());
    fftInPlace (spectrum);
    const double reference = std::abs (spectrum[1]);
    for (int k = 1; k < n / 2; ++k)
        ASSERT_NEAR (std::abs (spectrum[(size_t) k]) / reference, 1.0, 1e-5) << "bin " << k;
    EXPECT_LT (std::abs (spectrum[0]), 1e-5 * reference);
    EXPECT_LT (std::abs (spectrum[n / 2]), 1e-5 * reference);

    const auto music = makeCurveStimulus (32768, 0.5, testsupport::sampleRate);
    float musicPeak = 0.0f;
    for (float s : music)
        musicPeak = std::max (musicPeak, std::abs (s));
    EXPECT_FLOAT_EQ (musicPeak, 0.5f);
}

TEST (ResponseMaths, PureDelayReadsFlatWithZeroPhase)
{
    // The transfer function of one period cannot tell d from d mod N: 20000 samples read as 3616,
    // and the phase, referred to the delay given, is still zero.
    const int n = 16384;
    for (double delay : { 100.0, 20000.0 })
    {
        const auto curves = buildResponseCurves (pureDelay (n, delay, 0.5), n);
        EXPECT_EQ (curves.peakIndex, (int) delay % n);
        EXPECT_TRUE (curves.clearImpulse);
        EXPECT_FALSE (curves.diffuse);

        VhCurveResult r;
        analyseResponse (r, curves, n, delay, smoothingHalfWidth (1.0 / 48.0, testsupport::sampleRate));
        ASSERT_EQ (r.hz.size(), 2048u);
        EXPECT_NEAR (r.hz.front(), 20.0, 1e-3);
        EXPECT_NEAR (r.hz.back(), 0.495 * testsupport::sampleRate, 0.01);
        for (size_t i = 0; i < r.hz.size(); ++i)
        {
            ASSERT_NEAR (r.db[i], testsupport::amplitudeDb (0.5), 1e-3) << r.hz[i] << " Hz";
            ASSERT_NEAR (r.shown[i], testsupport::amplitudeDb (0.5), 1e-3) << r.hz[i] << " Hz";
            ASSERT_NEAR (r.deg[i], 0.0, 1e-3) << r.hz[i] << " Hz";
            ASSERT_LE (r.res[i], 1e-3) << r.hz[i] << " Hz";
        }
        EXPECT_NEAR (r.gainAt1kDb, testsupport::amplitudeDb (0.5), 1e-3);
        EXPECT_EQ (r.unresolvedCount, 0);
        EXPECT_EQ (r.floorClampCount, 0);
    }
}

TEST (ResponseMaths, PeakingEqReadsItsAnalyticResponse)
{
    const int n = 32768;
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);
    VhComplexSpectrum transfer ((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        transfer[(size_t) k] = peak.at (2.0 * std::numbers::pi * k / n);

    const auto r = analysed (transfer, n, 0.0);
    for (size_t i = 0; i < r.hz.size(); ++i)
    {
        const auto truth = peak.at (2.0 * std::numbers::pi * r.hz[i] / testsupport::sampleRate);
        ASSERT_NEAR (r.db[i], testsupport::amplitudeDb (std::abs (truth)), 0.01) << r.hz[i] << " Hz";
        ASSERT_NEAR (r.shown[i], testsupport::amplitudeDb (std::abs (truth)), 0.01) << r.hz[i] << " Hz";
        ASSERT_NEAR (r.deg[i], std::arg (truth) * 180.0 / std::numbers::pi, 0.1) << r.hz[i] << " Hz";
        ASSERT_LE (r.cellMin[i], r.shown[i] + 1e-4);
        ASSERT_GE (r.cellMax[i], r.shown[i] - 1e-4);
    }
    EXPECT_NEAR (r.gainAt1kDb, 6.0, 0.01);

    // A grid cell at the low end is narrower than one bin: its extremes are the point itself.
    EXPECT_EQ (r.cellMin[0], r.shown[0]);
    EXPECT_EQ (r.cellMax[0], r.shown[0]);
    EXPECT_EQ (r.cellMinHz[0], r.hz[0]);
}

TEST (ResponseMaths, CellExtremesAreTheLoudestAndQuietestBinsOfMagnitudesThatRecur)
{
    // Groups of five bins at 1, 2, 1, 0.5 and 1 times a level, 111 recurring magnitudes in all: a
    // cell's loudest bin is a group's second, its quietest a group's fourth, each between equal
    // neighbours, so that the parabola leaves it where it is.
    const int n = 32768, m = 8 * n;
    const auto level = [] (int k) { return std::pow (10.0, (k / 5 % 37) / 40.0); };
    const double shape[] = { 1.0, 2.0, 1.0, 0.5, 1.0 };
    VhResponseCurves curves;
    curves.paddedSize = m;
    curves.clearImpulse = true;
    curves.rawSpectrum.resize ((size_t) m / 2 + 1);
    for (int k = 0; k <= m / 2; ++k)
        curves.rawSpectrum[(size_t) k] = level (k) * shape[k % 5];
    curves.windowedSpectrum = curves.rawSpectrum;
    VhCurveResult r;
    analyseResponse (r, curves, n, 0.0, smoothingHalfWidth (1.0 / 48.0, testsupport::sampleRate));

    const double binHz = testsupport::sampleRate / m;
    int checked = 0;
    for (int i = 0; i < responseGridPoints; ++i)
    {
        const int first = std::max (1, (int) std::ceil (responseGridFrequency (i - 0.5, testsupport::sampleRate) / binHz));
        const int last = std::min ((int) std::floor (responseGridFrequency (i + 0.5, testsupport::sampleRate) / binHz), m / 2 - 1);
        if (last - first < 8)
            continue;
        int loudest = first, quietest = first;
        for (int k = first; k <= last; ++k)
        {
            const double magnitude = std::abs (curves.windowedSpectrum[(size_t) k]);
            if (magnitude > std::abs (curves.windowedSpectrum[(size_t) loudest]))
                loudest = k;
            if (magnitude < std::abs (curves.windowedSpectrum[(size_t) quietest]))
                quietest = k;
        }
        if (loudest % 5 != 1 || quietest % 5 != 3)
            continue; // an extreme at the cell's edge, whose neighbours differ
        ++checked;
        const double shown = r.shown[(size_t) i];
        ASSERT_NEAR (r.cellMax[(size_t) i], std::max (shown, testsupport::amplitudeDb (2.0 * level (loudest))), 1e-4) << "point " << i;
        ASSERT_NEAR (r.cellMin[(size_t) i], std::min (shown, testsupport::amplitudeDb (0.5 * level (quietest))), 1e-4) << "point " << i;
    }
    EXPECT_GT (checked, 500);
}

// A flat response whose bins differ only by the rounding of a transform (a few parts in 1e15, as
// two plans of the same transform give): no bin is a cell's extreme, so the extremes lie at the
// grid points, whatever the rounding. A true dip of a hundred-thousandth of a dB is still found,
// at its bin.
TEST (ResponseMaths, CellExtremesOfAFlatResponseAreItsGridPointsWhateverTheRounding)
{
    const int n = 32768, m = 8 * n;
    const double binHz = testsupport::sampleRate / m;
    const int dipPoint = 1500;
    const int dipBin = (int) std::round (responseGridFrequency (dipPoint + 0.25, testsupport::sampleRate) / binHz);
    for (const unsigned seed : { 1u, 2u })
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> rounding (-4e-15, 4e-15);
        VhResponseCurves curves;
        curves.paddedSize = m;
        curves.clearImpulse = true;
        curves.rawSpectrum.resize ((size_t) m / 2 + 1);
        for (auto& bin : curves.rawSpectrum)
            bin = 1.0 + rounding (rng);
        curves.rawSpectrum[(size_t) dipBin] = std::pow (10.0, -1e-5 / 20.0);
        curves.windowedSpectrum = curves.rawSpectrum;
        VhCurveResult r;
        analyseResponse (r, curves, n, 0.0, smoothingHalfWidth (1.0 / 48.0, testsupport::sampleRate));

        for (int i = 0; i < responseGridPoints; ++i)
        {
            const auto at = (size_t) i;
            ASSERT_EQ (r.cellMaxHz[at], r.hz[at]) << "seed " << seed << ", point " << i;
            if (i != dipPoint)
            {
                ASSERT_EQ (r.cellMinHz[at], r.hz[at]) << "seed " << seed << ", point " << i;
            }
        }
        EXPECT_EQ (r.cellMinHz[(size_t) dipPoint], (float) (dipBin * binHz)) << "seed " << seed;
        EXPECT_NEAR (r.cellMin[(size_t) dipPoint], -1e-5, 1e-7) << "seed " << seed;
    }
}

TEST (ResponseMaths, FloorRaisesAndCountsQuietPoints)
{
    const int n = 16384;
    const auto quiet = pureDelay (n, 0.0, 1e-4); // -80 dB

    const auto unfloored = analysed (quiet, n, 0.0);
    EXPECT_EQ (unfloored.floorClampCount, 0);
    EXPECT_NEAR (unfloored.db[1000], -80.0, 1e-3);

    const auto floored = analysed (quiet, n, 0.0, -60.0);
    EXPECT_EQ (floored.floorClampCount, 2048);
    for (size_t i = 0; i < floored.hz.size(); ++i)
    {
        ASSERT_EQ (floored.db[i], -60.0f);
        ASSERT_EQ (floored.shown[i], -60.0f);
    }
    EXPECT_EQ (floored.gainAt1kDb, -60.0);
}

TEST (ResponseMaths, NoiseInsteadOfAResponseIsSmoothedNotWindowed)
{
    const int n = 16384;
    std::mt19937 random (7);
    std::normal_distribution<double> gauss;
    VhComplexSpectrum noise ((size_t) n);
    for (auto& x : noise)
        x = gauss (random);
    fftInPlace (noise);
    noise.resize ((size_t) n / 2 + 1);

    const auto curves = buildResponseCurves (noise, n);
    EXPECT_FALSE (curves.clearImpulse);
    EXPECT_FALSE (curves.diffuse);
    EXPECT_EQ (curves.rawSpectrum, curves.windowedSpectrum) << "no window and nothing blended";

    const int w = smoothingHalfWidth (1.0 / 48.0, testsupport::sampleRate);
    VhCurveResult r;
    analyseResponse (r, curves, n, 0.0, w);
    for (int i : { 0, 1, 1000, 2047 })
    {
        const int from = std::max (0, i - w), to = std::min (2047, i + w);
        double power = 0.0;
        for (int j = from; j <= to; ++j)
            power += std::pow (10.0, r.db[(size_t) j] / 10.0);
        EXPECT_NEAR (r.shown[(size_t) i], 10.0 * std::log10 (power / (to - from + 1)), 1e-3) << "point " << i;
        EXPECT_EQ (r.cellMin[(size_t) i], r.shown[(size_t) i]);
        EXPECT_EQ (r.cellMaxHz[(size_t) i], r.hz[(size_t) i]);
    }
}
