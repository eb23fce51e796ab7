#include <gtest/gtest.h>

#include "signal/VhBinMagnitudes.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhManyValues.h"
#include "signal/VhPhaseMaths.h"
#include "support/EveryBinPhase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace
{
VhComplexSpectrum spectrumOf (const std::vector<double>& samples)
{
    VhComplexSpectrum x (samples.begin(), samples.end());
    fftInPlace (x);
    return x;
}

// Spectrum of a delay of d samples (fractional allowed): e^{-i 2 pi k d / N} on 0 < k < N/2 with
// its conjugate mirror; DC and Nyquist 1, so the magnitude is flat and the minimum phase zero.
VhComplexSpectrum delaySpectrum (int n, double d)
{
    VhComplexSpectrum x ((size_t) n);
    x[0] = 1.0;
    x[(size_t) n / 2] = 1.0;
    for (int k = 1; k < n / 2; ++k)
    {
        x[(size_t) k] = std::polar (1.0, -2.0 * std::numbers::pi * k * d / n);
        x[(size_t) (n - k)] = std::conj (x[(size_t) k]);
    }
    return x;
}
} // namespace

TEST (MinimumPhase, MatchesTheAnalyticPhaseOfAMinimumPhaseFilter)
{
    // H(z) = 1 - a z^-1 with |a| < 1 has its zero inside the unit circle: minimum phase,
    // with phase arg(1 - a e^{-iw}).
    const int n = 2048;
    for (double a : { 0.5, -0.8 })
    {
        std::vector<double> magnitude ((size_t) n / 2 + 1);
        for (int k = 0; k <= n / 2; ++k)
            magnitude[(size_t) k] = std::abs (1.0 - a * std::polar (1.0, -2.0 * std::numbers::pi * k / n));
        const auto phase = minimumPhaseFromMagnitude (magnitude, n, 1e-8);
        ASSERT_EQ (phase.size(), (size_t) n / 2 + 1);
        for (int k = 0; k <= n / 2; k += 7)
            ASSERT_NEAR (phase[(size_t) k], std::arg (1.0 - a * std::polar (1.0, -2.0 * std::numbers::pi * k / n)), 1e-6)
                << "a " << a << " bin " << k;
    }
}

TEST (MinimumPhase, HoldsWithinTwelveDigitsOfTheComplexTransformOfTheFoldedCepstrum)
{
    // The folded cepstrum goes through a real transform, its rounding-only imaginary values left
    // out; the phase holds within twelve digits of the complex transform of the whole folded
    // cepstrum, each taken from the same logarithms: a resonance with a notch below the floor,
    // and noise-like magnitudes, at short and long sizes.
    for (const int n : { 4096, 32768, 524288 })
        for (const bool noisy : { false, true })
        {
            const int half = n / 2;
            std::vector<double> magnitude ((size_t) half + 1);
            std::uint32_t state = 12345u + (std::uint32_t) n;
            for (int k = 0; k <= half; ++k)
            {
                const auto z = std::polar (1.0, -2.0 * std::numbers::pi * k / n);
                const auto resonance = (1.0 - z * z) / (1.0 - 1.6 * z + 0.81 * z * z);
                state = state * 1664525u + 1013904223u;
                magnitude[(size_t) k] = noisy ? 0.5 + (state >> 8) / 16777216.0 : std::abs (resonance);
            }
            const double floor = *std::max_element (magnitude.begin(), magnitude.end()) * 1e-8;

            std::vector<double> logMagnitude ((size_t) n);
            for (int k = 0; k <= half; ++k)
                logMagnitude[(size_t) k] = std::max (floor, magnitude[(size_t) k]);
            logarithmsOf (std::span (logMagnitude).first ((size_t) half + 1), std::span (logMagnitude).first ((size_t) half + 1));
            for (int k = 1; k < half; ++k)
                logMagnitude[(size_t) (n - k)] = logMagnitude[(size_t) k];
            const auto cepstrum = realHalfSpectrum (logMagnitude.data(), logMagnitude.size(), n);
            VhComplexSpectrum folded ((size_t) n);
            folded[0] = cepstrum[0] / (double) n;
            folded[(size_t) half] = cepstrum[(size_t) half] / (double) n;
            for (int k = 1; k < half; ++k)
                folded[(size_t) k] = cepstrum[(size_t) k] * 2.0 / (double) n;
            fftInPlace (folded);

            const auto phase = minimumPhaseFromMagnitude (magnitude, n, 1e-8);
            ASSERT_EQ (phase.size(), (size_t) half + 1);
            double worst = 0.0, largest = 0.0;
            for (int k = 0; k <= half; ++k)
            {
                worst = std::max (worst, std::abs (phase[(size_t) k] - folded[(size_t) k].imag()));
                largest = std::max (largest, std::abs (folded[(size_t) k].imag()));
            }
            EXPECT_GT (largest, 0.1) << "N = " << n;
            EXPECT_LT (worst, 1e-12 * largest) << "N = " << n << (noisy ? ", noise-like" : ", resonance");
        }
}

TEST (ExcessPhase, LeavesOnlyTheDelayOfADelayedMinimumPhaseFilter)
{
    const int n = 1024, delay = 20;
    std::vector<double> h ((size_t) n);
    h[(size_t) delay] = 1.0;
    h[(size_t) delay + 1] = -0.5; // (1 - 0.5 z^-1) z^-20
    const auto excess = excessPhaseSpectrum (spectrumOf (h), n);

    ASSERT_EQ (excess.size(), (size_t) n / 2 + 1);
    EXPECT_EQ (excess[0], std::complex<double>());
    EXPECT_EQ (excess[(size_t) n / 2], std::complex<double>());
    for (int k = 1; k < n / 2; ++k)
    {
        ASSERT_TRUE (isUsableBin (excess, k));
        const auto expected = std::polar (1.0, -2.0 * std::numbers::pi * k * delay / n);
        ASSERT_NEAR (std::abs (excess[(size_t) k] - expected), 0.0, 1e-6) << k;
    }
}

TEST (ExcessPhase, BinsMoreThanSixtyDecibelsDownAreNotUsable)
{
    const int n = 256;
    VhComplexSpectrum x = delaySpectrum (n, 3.0);
    for (int k = 50; k < n / 2; ++k)
    {
        x[(size_t) k] *= 1e-4; // -80 dB
        x[(size_t) (n - k)] *= 1e-4;
    }
    const auto excess = excessPhaseSpectrum (x, n);
    ASSERT_EQ (excess.size(), (size_t) n / 2 + 1);
    EXPECT_TRUE (isUsableBin (excess, 49));
    for (int k = 50; k <= n / 2; ++k)
        EXPECT_FALSE (isUsableBin (excess, k)) << k;
}

TEST (ExcessPhase, HandsBackTheSpectrumsAnglesAndMagnitudesForItsUnwrappedPhase)
{
    // A delayed filter whose upper bins lie 80 dB down: those are not usable and carry no angle,
    // so the unwrapped phase takes them itself. The angles handed back lie within twelve digits of
    // the library's, and so does the unwrapped phase read from them; the magnitudes are exact.
    const int n = 512;
    std::vector<double> h ((size_t) n);
    h[7] = 1.0;
    h[8] = 0.6;
    auto x = spectrumOf (h);
    for (int k = 150; k < n / 2; ++k)
        x[(size_t) k] *= 1e-4;
    std::vector<double> angles, magnitudes;
    const auto excess = excessPhaseSpectrum (x, n, &angles, &magnitudes);

    ASSERT_EQ (angles.size(), (size_t) n / 2 + 1);
    ASSERT_EQ (magnitudes.size(), (size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
    {
        EXPECT_EQ (magnitudes[(size_t) k], std::abs (x[(size_t) k])) << k;
        if (isUsableBin (excess, k))
            EXPECT_NEAR (angles[(size_t) k], std::arg (x[(size_t) k]), 1e-12 * std::abs (std::arg (x[(size_t) k]))) << k;
        else
            EXPECT_TRUE (std::isnan (angles[(size_t) k])) << k;
    }
    EXPECT_TRUE (isUsableBin (excess, 149));
    EXPECT_FALSE (isUsableBin (excess, 150));
    const auto near = [] (const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (! (std::abs (a[k] - b[k]) <= 1e-12 * std::max (1.0, std::abs (b[k]))))
                return false;
        return true;
    };
    for (double delay : { 0.0, 7.25 })
    {
        EXPECT_TRUE (near (testsupport::everyBinPhase (x, n, delay, &angles), testsupport::everyBinPhase (x, n, delay))) << delay;
        EXPECT_TRUE (near (testsupport::everyBinPhase (x, n, delay, &angles, &magnitudes), testsupport::everyBinPhase (x, n, delay))) << delay;
    }
}

TEST (ImpulsePeak, FindsThePeakWithParabolicRefinementAndItsPolarity)
{
    const int n = 64;
    // Every index at bed, one at peak.
    const auto bedOfTaps = [] (int size, int at, double peak, double bed)
    {
        std::vector<std::pair<int, double>> taps;
        for (int i = 0; i < size; ++i)
            taps.emplace_back (i, i == at ? peak : bed);
        return taps;
    };
    struct Case { std::vector<std::pair<int, double>> taps; int search; double expected; bool inverted; };
    const Case cases[] = {
        { { { 10, 1.0 } }, n, 10.0, false },
        { { { 10, -1.0 } }, n, 10.0, true },
        // Peak at 0: the left neighbour is index N - 1. Offset 0.5 (e - g) / (e - 2f + g).
        { { { 0, 1.0 }, { n - 1, 0.5 }, { 1, 0.25 } }, n, 0.5 * (0.5 - 0.25) / (0.5 - 2.0 + 0.25), false },
        { { { 5, 0.5 }, { 6, 1.0 }, { 7, 0.5 } }, n, 6.0, false },
        { { { 5, 1.0 }, { 6, 0.8 } }, n, 5.0 + 0.5 * (0.0 - 0.8) / (0.0 - 2.0 + 0.8), false },
        // The peak outside the search range is not seen; the last searched index is not refined.
        { { { 40, 1.0 }, { 9, 0.3 }, { 8, 0.1 } }, 10, 9.0, false },
        // A negative peak on a bed of 0.3: |X| sums to 17.9 at DC and 1.3 in each of the other 63
        // bins, 99.8 in all; 64 x -1 does not reach -0.8 of that, so the polarity is not inverted.
        { bedOfTaps (n, 10, -1.0, 0.3), n, 10.0, false },
    };
    for (const auto& c : cases)
    {
        std::vector<double> x ((size_t) n);
        for (const auto& [index, value] : c.taps)
            x[(size_t) index] = value;
        bool inverted = ! c.inverted;
        EXPECT_NEAR (impulsePeak (spectrumOf (x), n, c.search, &inverted), c.expected, 1e-12);
        EXPECT_EQ (inverted, c.inverted);
        // In place, in a spectrum the caller gives up: the same peak to the bit, and the same
        // polarity from the bins handed over again.
        auto given = spectrumOf (x);
        EXPECT_EQ (impulsePeakInPlace (given, n, c.search), impulsePeak (spectrumOf (x), n, c.search));
        const auto spectrum = spectrumOf (x);
        given = spectrum;
        inverted = ! c.inverted;
        EXPECT_EQ (impulsePeakInPlace (given, n, c.search, &inverted, [&] (int k) { return spectrum[(size_t) k]; }),
                   impulsePeak (spectrum, n, c.search));
        EXPECT_EQ (inverted, c.inverted);
        // The same from the bins' magnitude sum, |X| of all n bins, asked for only by a negative
        // peak.
        double magnitudeSum = std::abs (spectrum[0]) + std::abs (spectrum[(size_t) n / 2]);
        for (int k = 1; k < n / 2; ++k)
            magnitudeSum += 2.0 * std::abs (spectrum[(size_t) k]);
        given = spectrum;
        inverted = ! c.inverted;
        int asked = 0;
        const auto sumAsked = [&]
        {
            ++asked;
            return magnitudeSum;
        };
        EXPECT_EQ (impulsePeakInPlace (given, n, c.search, &inverted, sumAsked), impulsePeak (spectrum, n, c.search));
        EXPECT_EQ (inverted, c.inverted);
        const auto peak = std::max_element (x.begin(), x.begin() + c.search, [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (asked, *peak < 0.0 ? 1 : 0);
    }
}

TEST (ExcessPhaseDelay, ReadsIntegerAndFractionalDelays)
{
    const int n = 4096;
    for (double d : { 0.0, 1.0, 100.0, 37.25, 480.5, 1000.9 })
    {
        const auto excess = excessPhaseSpectrum (delaySpectrum (n, d), n);
        EXPECT_NEAR (excessPhaseDelay (excess, n, n / 2), d, 1e-6) << d;
    }
}

TEST (ExcessPhaseDelay, ReadsTheDelayOfAnInvertedResponse)
{
    // An inverted polarity turns every phasor by half a turn, which the line through the phases
    // takes out: the delay read is the same as without the inversion.
    const int n = 4096;
    for (double d : { 37.25, 480.5, 1000.9 })
    {
        auto spectrum = delaySpectrum (n, d);
        for (auto& bin : spectrum)
            bin = -bin;
        const auto excess = excessPhaseSpectrum (spectrum, n);
        EXPECT_NEAR (excessPhaseDelay (excess, n, n / 2), d, 1e-6) << d;
    }
}

TEST (ExcessPhaseDelay, NarrowBandKeepsTheCoarsePeak)
{
    // Usable bins only up to a quarter of the band: the phase slope is not used, so the result
    // is the rounded peak of the excess phase's impulse, however straight the phase is.
    const int n = 4096;
    VhComplexSpectrum excess ((size_t) n);
    for (int k = 1; k < n / 8; ++k)
    {
        excess[(size_t) k] = std::polar (1.0, -2.0 * std::numbers::pi * k * 50.4 / n);
        excess[(size_t) (n - k)] = std::conj (excess[(size_t) k]);
    }
    EXPECT_EQ (excessPhaseDelay (excess, n, n / 2), 50.0);

    // The same phase over the whole band is refined to the fraction.
    for (int k = 1; k < n / 2; ++k)
    {
        excess[(size_t) k] = std::polar (1.0, -2.0 * std::numbers::pi * k * 50.4 / n);
        excess[(size_t) (n - k)] = std::conj (excess[(size_t) k]);
    }
    EXPECT_NEAR (excessPhaseDelay (excess, n, n / 2), 50.4, 1e-9);
}

// Points that leave gaps (single bins here and there, and a run of whole 64-bin words) still carry
// the line: the delay is the one their phases share, as where every bin is a point.
TEST (ExcessPhaseDelay, PointsWithGapsReadTheSameDelay)
{
    const int n = 4096;
    for (const double d : { 50.4, 300.75 })
    {
        VhComplexSpectrum excess ((size_t) n);
        for (int k = 1; k < n / 2; ++k)
        {
            const bool gap = k % 7 == 3 || (k >= 600 && k < 900) || k == 64 || k == 127;
            excess[(size_t) k] = gap ? std::complex<double>() : std::polar (1.0, -2.0 * std::numbers::pi * k * d / n);
            excess[(size_t) (n - k)] = std::conj (excess[(size_t) k]);
        }
        EXPECT_NEAR (excessPhaseDelay (excess, n, n / 2), d, 1e-9) << d;
    }
}

// The excess phase's points gathered while it is worked out give the delay that reading them from
// the excess phase afterwards gives, to the bit: where every bin holds a phase, where the highest
// bins of usable magnitude hold none (not a number), so that the points gathered lie further up
// than the line's, and where the band with a phase ends below where the line is read. The long
// transform's bins square to sums beyond 2^53, the short one's do not.
TEST (ExcessPhaseDelay, PointsGatheredWithTheExcessPhaseGiveTheSameDelay)
{
    constexpr double d = 123.4;
    for (const int n : { 4096, 1 << 20 })
        for (const int holes : { 0, 3, n / 16, n / 5 })
        {
            const int half = n / 2;
            // A delayed first-order filter: its minimum phase is not zero.
            VhComplexSpectrum spectrum ((size_t) half + 1);
            for (int k = 0; k <= half; ++k)
            {
                const double w = 2.0 * std::numbers::pi * k / n;
                spectrum[(size_t) k] = (1.0 - 0.5 * std::polar (1.0, -w)) * std::polar (1.0, -w * d);
            }
            for (int k = half - holes; k < half; ++k)
                spectrum[(size_t) k] = { std::numeric_limits<double>::quiet_NaN(), 1.0 };

            std::vector<double> magnitudes;
            binMagnitudes (spectrum, magnitudes);
            const double largestInside = largestOf (std::span (magnitudes).subspan (1, (size_t) half - 1), 0.0);
            VhComplexSpectrum excess;
            VhExcessPhasePoints points;
            excessPhaseSpectrum (spectrum, n, magnitudes, largestInside, excess, nullptr, &points);
            const double alone = excessPhaseDelay (excess, n, n / 2);
            EXPECT_EQ (excessPhaseDelayInPlace (excess, n, n / 2, &points), alone) << n << " " << holes;
            if (holes == 0)
            {
                EXPECT_NEAR (alone, d, 1e-6) << n;
            }
        }
}
