/*
 * Checks estimateLatency, which reads delay, polarity and low-band phase from a stimulus and its
 * response, against responses whose delay and gain are built in. The first four tests pass plain
 * signals and look at the returned estimate. The last two build half spectra first and pass them
 * in VhLatencySignals, together with pointers to the results they want filled. Those two compare
 * exactly: one against a separate deconvolution, the other between spectra the caller keeps and
 * spectra it gives up.
 */
#include <gtest/gtest.h>

#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhLatencyEstimate.h"
#include "support/BandLimitedDelay.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>

namespace
{
// The generator is seeded afresh in each call, so equal arguments give equal samples, and a
// shorter call with the same amplitude gives the start of a longer one.
std::vector<double> whiteNoise (size_t length, double amplitude)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    std::vector<double> x (length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// The result is longer than x by `delay` samples, so the whole copy fits behind the leading zeros
// and nothing is cut off. The delay must not be negative: the cast to size_t would turn the index
// 0 - 1 into a huge one, outside the vector.
std::vector<double> delayedAndScaled (const std::vector<double>& x, int delay, double gain)
{
    std::vector<double> y (x.size() + (size_t) delay);
    for (size_t i = 0; i < x.size(); ++i)
        y[i + (size_t) delay] = gain * x[i];
    return y;
}
} // namespace

TEST (LatencyEstimate, FindsTheDelayAndPolarityOfADelayedCopy)
{
    const auto stimulus = whiteNoise (8192, 0.5);
    const int n = 32768;
    // The correlation must read 1.0 for the gain of -0.5 as well, so it may depend neither on the
    // level nor on the sign of the copy.
    for (double gain : { 1.0, -0.5 })
    {
        // The response has 8192 + 100 = 8292 samples, far fewer than the transform's 32768, so its
        // delayed tail cannot wrap round to the start.
        const auto e = estimateLatency (stimulus, delayedAndScaled (stimulus, 100, gain), n, 4096, testsupport::sampleRate);
        EXPECT_NEAR (e.delaySamples, 100.0, 0.01) << gain;
        EXPECT_NEAR (e.correlationDelay, 100.0, 0.01) << gain;
        EXPECT_NEAR (e.correlation, 1.0, 1e-9) << gain;
        EXPECT_TRUE (e.consistent);
        EXPECT_EQ (e.inverted, gain < 0.0);
        EXPECT_TRUE (e.phaseMeasured);
        // 180 and -180 degrees are the same phase, and rounding may give either, hence the
        // absolute value.
        EXPECT_NEAR (std::abs (e.lowPhaseDegrees), gain < 0.0 ? 180.0 : 0.0, 1.0);
        EXPECT_NEAR (e.bandDelay, 100.0, 0.5);
        EXPECT_LT (e.extraLowDelay, 0.5);
    }
}

TEST (LatencyEstimate, FindsAFractionalDelay)
{
    const int n = 16384;
    const double d = 200.5;
    const auto stimulus = whiteNoise (4096, 0.5);
    const auto response = testsignals::bandLimitedDelay (stimulus, n, d);

    const auto e = estimateLatency (stimulus, response, n, 4096, testsupport::sampleRate);
    EXPECT_NEAR (e.delaySamples, d, 0.01);
    // The tolerance is wider than for delaySamples: the correlation may settle on either whole
    // sample beside 200.5, as 200 and 201 are both within 0.5.
    EXPECT_NEAR (e.correlationDelay, d, 0.5);
    EXPECT_FALSE (e.inverted);
}

TEST (LatencyEstimate, SilentResponseHasNoCorrelation)
{
    const auto stimulus = whiteNoise (4096, 0.5);
    const auto e = estimateLatency (stimulus, std::vector<double> (4096, 0.0), 8192, 2048, testsupport::sampleRate);
    EXPECT_EQ (e.correlation, 0.0);
    // No delay is expected of silence. What is pinned is the rule behind the flag: it is true
    // exactly when the two delay readings are at most 32 samples apart.
    EXPECT_EQ (e.consistent, std::abs (e.correlationDelay - e.delaySamples) <= 32.0);
    EXPECT_FALSE (e.phaseMeasured);
}

TEST (LatencyEstimate, WithoutLowBandEnergyPolarityComesFromTheCorrelationPeak)
{
    // A stimulus with nothing below 200 Hz: tones from 1.2 kHz up, periodic in the transform
    // size, and a response that is its inverted circular delay by 64 samples.
    const int n = 16384;
    std::vector<double> stimulus ((size_t) n), response ((size_t) n);
    // Each tone completes `bin` whole cycles in n samples, which makes the signal periodic in the
    // transform size. The added phase of `bin` radians differs from tone to tone, so the tones do
    // not all start together and pile up into one pulse.
    for (int bin = 400; bin < 7000; bin += 37)
        for (int i = 0; i < n; ++i)
        {
            stimulus[(size_t) i] += 0.01 * std::sin (2.0 * std::numbers::pi * bin * i / n + bin);
            // For i below 64 the shifted index is negative. As each tone repeats after n samples,
            // these values are the inverted end of the stimulus, which is what makes the delay
            // circular.
            response[(size_t) i] -= 0.01 * std::sin (2.0 * std::numbers::pi * bin * (i - 64) / n + bin);
        }
    const auto e = estimateLatency (stimulus, response, n, 4096, testsupport::sampleRate);
    EXPECT_FALSE (e.phaseMeasured);
    // Zero here means "not measured". A measured phase can be zero too, so the reading has to be
    // taken together with phaseMeasured.
    EXPECT_EQ (e.lowPhaseDegrees, 0.0);
    EXPECT_TRUE (e.inverted);
    EXPECT_EQ (e.bandDelay, 0.0);      // fewer than 8 usable bins between 20 and 500 Hz
    EXPECT_EQ (e.extraLowDelay, 0.0);
    EXPECT_NEAR (e.correlationDelay, 64.0, 0.01);
}

// A caller that needs the deconvolved response (and its magnitudes, and the largest of those) as
// well takes it from the estimate instead of a second pass: it must be the deconvolution to the last
// bit, also where the stimulus has no power at all (there the division by zero power gives what it
// gives, not the estimate's own zero).
TEST (LatencyEstimate, HandsOutTheDeconvolutionBitForBit)
{
    const int n = 16384;
    const auto noise = whiteNoise (4096, 0.5);
    const std::vector<float> stimulus (noise.begin(), noise.end());
    const auto shifted = delayedAndScaled (noise, 37, -0.7);
    const std::vector<float> response (shifted.begin(), shifted.end());
    const std::vector<float> silence (4096, 0.0f);

    // The signals are held by reference, so the vectors named above must outlive the loop; a
    // temporary put in their place would dangle.
    struct Case
    {
        const char* name;
        const std::vector<float>& stimulus;
        const std::vector<float>& response;
    };
    for (const auto& c : { Case { "delayed copy", stimulus, response }, Case { "silent stimulus", silence, response } })
    {
        const auto x = zeroPaddedHalfSpectrum (c.stimulus, n);
        const auto y = zeroPaddedHalfSpectrum (c.response, n);
        VhComplexSpectrum handedOut;
        std::vector<double> magnitudes;
        // No magnitude is negative and expectedLargest starts at 0.0, so if the estimate never
        // wrote its result, the leftover -1.0 would fail the comparison.
        double largest = -1.0;
        // The members are filled by position. A null pointer stands for a result not asked for or,
        // in the eighth and ninth places, for a spectrum not given up.
        estimateLatency (VhLatencySignals { c.stimulus, c.response, x, y, nullptr, &magnitudes, &handedOut, nullptr, nullptr, nullptr, &largest },
                         n, 4096, testsupport::sampleRate);

        // deconvolveInPlace overwrites its second argument with the result, so it works on a copy
        // of y.
        auto expected = y;
        deconvolveInPlace (x, expected);
        double expectedLargest = 0.0; // of bins 1 .. n/2 - 1, a value that is not a number left out
        // Any comparison with NaN is false, so such a bin never becomes the largest, and the
        // result stays 0.0 if no bin holds a number. Bin 0 and bin n/2 are outside the range: with
        // n = 16384 it runs from 1 to 8191.
        for (size_t k = 1; k < (size_t) n / 2; ++k)
            if (std::abs (expected[k]) > expectedLargest)
                expectedLargest = std::abs (expected[k]);
        EXPECT_EQ (largest, expectedLargest) << c.name;
        ASSERT_EQ (handedOut.size(), expected.size()) << c.name;
        ASSERT_EQ (magnitudes.size(), expected.size()) << c.name;
        for (size_t k = 0; k < expected.size(); ++k)
            for (int part = 0; part < 3; ++part)
            {
                const double got = part == 0 ? handedOut[k].real() : part == 1 ? handedOut[k].imag() : magnitudes[k];
                const double want = part == 0 ? expected[k].real() : part == 1 ? expected[k].imag() : std::abs (expected[k]);
                // NaN is unequal even to itself, so a plain == would reject a bin that is rightly
                // NaN in both results.
                ASSERT_TRUE (std::isnan (want) ? std::isnan (got) : got == want)
                    << c.name << ", bin " << k << ", part " << part << ": " << got << " vs " << want;
            }
    }
}

// A caller that gives its spectra up has the estimate work in their storage: every reading, the
// transfer, its angles and its magnitudes must be those of the estimate from spectra it keeps, to
// the bit, at rates where the low band the polarity and band delay read spans few bins or many.
TEST (LatencyEstimate, SpectraGivenUpGiveTheSameEstimateToTheBit)
{
    const int n = 16384;
    const auto noise = whiteNoise (4096, 0.5);
    std::vector<double> highTones ((size_t) n), highTonesInverted ((size_t) n);
    for (int bin = 400; bin < 7000; bin += 37)
        for (int i = 0; i < n; ++i)
        {
            highTones[(size_t) i] += 0.01 * std::sin (2.0 * std::numbers::pi * bin * i / n + bin);
            highTonesInverted[(size_t) i] -= 0.01 * std::sin (2.0 * std::numbers::pi * bin * (i - 64) / n + bin);
        }
    struct Case
    {
        const char* name;
        std::vector<double> stimulus, response;
    };
    const Case cases[] = {
        { "delayed copy", noise, delayedAndScaled (noise, 100, 1.0) },
        { "inverted copy", noise, delayedAndScaled (noise, 37, -0.7) },
        { "fractional delay", noise, testsignals::bandLimitedDelay (noise, n, 200.5) },
        { "nothing below 1 kHz", highTones, highTonesInverted },
        { "silent stimulus", std::vector<double> (4096, 0.0), delayedAndScaled (noise, 37, -0.7) },
    };
    const auto floats = [] (const std::vector<double>& v) { return std::vector<float> (v.begin(), v.end()); };
    // Two NaNs count as the same reading; if just one side is NaN the result is false, as NaN
    // equals no number.
    const auto same = [] (double a, double b) { return std::isnan (a) ? std::isnan (b) : a == b; };
    for (const auto& c : cases)
        for (double rate : { 8000.0, 48000.0, 384000.0 })
        {
            const auto stimulus = floats (c.stimulus), response = floats (c.response);
            const auto x = zeroPaddedHalfSpectrum (stimulus, n), y = zeroPaddedHalfSpectrum (response, n);
            VhComplexSpectrum keptTransfer, givenTransfer;
            std::vector<double> keptAngles, keptMagnitudes, givenAngles, givenMagnitudes;
            // This call gets const spectra and no storage to work in; its results are the
            // reference for the call below.
            const auto kept = estimateLatency (VhLatencySignals { stimulus, response, x, y, &keptAngles, &keptMagnitudes, &keptTransfer },
                                               n, 4096, rate);
            // The second call consumes its spectra, so it gets copies.
            auto givenX = x, givenY = y;
            // Each copy is passed twice, once to be read and once by address as storage that may
            // be overwritten. The addresses go in the order givenY, givenX, the reverse of the
            // spectra themselves.
            const auto given = estimateLatency (VhLatencySignals { stimulus, response, givenX, givenY, &givenAngles, &givenMagnitudes,
                                                                   &givenTransfer, &givenY, &givenX },
                                                n, 4096, rate);
            const auto where = std::string (c.name) + " at " + std::to_string ((int) rate) + " Hz";
            // An empty givenX shows that its storage was really taken. Nothing is claimed about
            // what givenY holds afterwards.
            EXPECT_TRUE (givenX.empty()) << where;
            for (const auto& [a, b] : { std::pair { kept.delaySamples, given.delaySamples }, { kept.correlationDelay, given.correlationDelay },
                                        { kept.bandDelay, given.bandDelay }, { kept.extraLowDelay, given.extraLowDelay },
                                        { kept.lowPhaseDegrees, given.lowPhaseDegrees }, { kept.correlation, given.correlation } })
                EXPECT_TRUE (same (a, b)) << where << ": " << a << " vs " << b;
            EXPECT_EQ (kept.phaseMeasured, given.phaseMeasured) << where;
            EXPECT_EQ (kept.consistent, given.consistent) << where;
            EXPECT_EQ (kept.inverted, given.inverted) << where;
            ASSERT_EQ (keptTransfer.size(), givenTransfer.size()) << where;
            ASSERT_EQ (keptAngles.size(), givenAngles.size()) << where;
            ASSERT_EQ (keptMagnitudes.size(), givenMagnitudes.size()) << where;
            for (size_t k = 0; k < keptTransfer.size(); ++k)
                ASSERT_TRUE (same (keptTransfer[k].real(), givenTransfer[k].real()) && same (keptTransfer[k].imag(), givenTransfer[k].imag())
                             && same (keptAngles[k], givenAngles[k]) && same (keptMagnitudes[k], givenMagnitudes[k]))
                    << where << ", bin " << k;
        }
}
