/*
 * Checks the spectral half of the null comparison on synthetic signals whose differences are
 * known: pure delay, tilt, added noise, gain, or nothing at all. Signals are cut into segments of
 * 8192 samples starting every 4096, and their power and cross sums feed two consumers, the shares
 * and bands of the comparison and the 1024-point display curves. The first tests check the figures
 * in dB and samples. The later ones check the sums themselves, first for equality between the
 * combined and the separate passes, then against a plain recomputation to within twelve digits.
 */
#include "analyzers/VhFractionalDelay.h"
#include "analyzers/VhNullSpectra.h"
#include "signal/VhAveragedSpectrum.h"
#include "signal/VhFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

namespace
{
// Uniform values between -amplitude and +amplitude. The same seed repeats the same samples, while
// different seeds give signals that are unrelated, which the noise tests rely on.
std::vector<float> seededWhiteNoise (size_t n, unsigned seed, double amplitude)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> u (-amplitude, amplitude);
    std::vector<float> s (n);
    for (auto& x : s)
        x = (float) u (random);
    return s;
}

// A first-order high shelf: y = x + k (x - lowpass(x)), a gentle lift of the top octaves.
std::vector<float> highShelf (const std::vector<float>& x, double k)
{
    // The low-pass follows slow signals, so x - lp vanishes and the lows pass at unity; far above
    // its corner, near 390 Hz at 48 kHz, it leaves nearly nothing and the gain approaches 1 + k.
    // With k = 0.3 that is 20 log10 (1.3) = 2.3 dB.
    std::vector<float> y (x.size());
    double lp = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        lp += 0.05 * ((double) x[i] - lp);
        y[i] = (float) ((double) x[i] + k * ((double) x[i] - lp));
    }
    return y;
}

// Starts from a fresh result, so nothing carries over between comparisons. The factor g scales B,
// not A.
VhNullResult compare (const std::vector<float>& a, const std::vector<float>& b, double g = 1.0, double rate = 48000.0)
{
    VhNullResult r;
    compareSpectra (crossSpectra (a, b), g, rate, r);
    return r;
}

// The vector must not be empty, since the end iterator would be dereferenced.
double maxOf (const std::vector<float>& v) { return *std::max_element (v.begin(), v.end()); }
} // namespace

TEST (NullSpectra, IdenticalSignalsLeaveNoResidualShareAndFloorTheBandNull)
{
    const auto a = seededWhiteNoise (48000, 1, 0.3);
    const auto spectra = crossSpectra (a, a);
    // 39808 / 4096 is 9 in whole numbers, plus the segment at 0 makes 10. The samples past the
    // last full segment go unused.
    EXPECT_EQ (spectra.segments, (48000 - 8192) / 4096 + 1);

    // Power of A between 20 Hz and 20 kHz, the range the band null is taken over. Bins are 48000 /
    // 8192 = 5.86 Hz apart, so the sum runs from bin 4 at 23.4 Hz to bin 3413 at 19998 Hz.
    double reference = 0.0;
    for (int l = 1; l <= 4096; ++l)
        if (l * 48000.0 / 8192 >= 20.0 && l * 48000.0 / 8192 <= 20000.0)
            reference += spectra.powerX[(size_t) l];

    VhNullResult r;
    compareSpectra (spectra, 1.0, 48000, r);
    EXPECT_TRUE (r.bandMeasured);
    // With no residual there is nothing to divide into shares, so they read as not measured
    // instead of as some very low level.
    EXPECT_EQ (r.toneDiffDb, vhNotMeasured);
    EXPECT_EQ (r.phaseDiffDb, vhNotMeasured);
    EXPECT_EQ (r.distortionDiffDb, vhNotMeasured);
    EXPECT_EQ (r.bestLinearNullDb, vhNotMeasured);
    // The residual's power is zero, whose logarithm is not finite; a floor of 1e-30 stands in for
    // it. The reading therefore depends on the signal's own power and not on a fixed number of dB.
    EXPECT_NEAR (r.bandNullDb, 10.0 * std::log10 (1e-30 / reference), 1e-9);
    EXPECT_NEAR (r.windowSeconds, 8192.0 / 48000.0, 1e-12);
}

TEST (NullSpectra, EachKindOfDifferenceLandsInItsOwnShare)
{
    // 96000 samples give 22 segments. Averaging matters here, because noise separates from a
    // linear difference only over several segments.
    const auto a = seededWhiteNoise (96000, 2, 0.3);
    const auto delayed = fractionalDelay (a, -0.3); // B reads A 0.3 samples earlier: B is 0.3 later
    const auto shelved = highShelf (a, 0.3);
    auto noisy = a;
    // A different seed makes this noise independent of a, and a tenth of the amplitude puts it 20
    // dB lower, the figure expected further down.
    const auto noise = seededWhiteNoise (a.size(), 3, 0.03);
    for (size_t i = 0; i < a.size(); ++i)
        noisy[i] += noise[i];

    // A delay turns the phase and leaves magnitudes and coherence nearly untouched, so the phase
    // share must lead the other two by a clear 10 dB.
    const auto rDelay = compare (a, delayed);
    EXPECT_GT (rDelay.phaseDiffDb, rDelay.toneDiffDb + 10.0);
    EXPECT_GT (rDelay.phaseDiffDb, rDelay.distortionDiffDb + 10.0);
    // With no bands the loop below would check nothing and still pass.
    ASSERT_FALSE (rDelay.bandDelaySamples.empty());
    for (size_t i = 0; i < rDelay.bandHz.size(); ++i)
        if (rDelay.bandHz[i] > 100.0f && rDelay.bandHz[i] < 15000.0f)
        {
            EXPECT_NEAR (rDelay.bandDelaySamples[i], 0.3, 0.02) << rDelay.bandHz[i] << " Hz";
        }

    const auto rShelf = compare (a, shelved);
    // No 10 dB margin over the phase here: the shelf's one-pole filter shifts phase as well as
    // level, so part of the difference rightly lands in the phase share.
    EXPECT_GT (rShelf.toneDiffDb, rShelf.phaseDiffDb);
    EXPECT_GT (rShelf.toneDiffDb, rShelf.distortionDiffDb + 10.0);
    EXPECT_LT (std::abs (rShelf.bandLevelDb.front()), 0.1) << "the lows are untouched";
    EXPECT_GT (rShelf.bandLevelDb.back(), 1.5) << "the top band is lifted";

    const auto rNoise = compare (a, noisy);
    EXPECT_GT (rNoise.distortionDiffDb, rNoise.toneDiffDb + 10.0);
    EXPECT_GT (rNoise.distortionDiffDb, rNoise.phaseDiffDb + 10.0);
    EXPECT_NEAR (rNoise.distortionDiffDb, -20.0, 1.0) << "noise 20 dB below the signal";
    // A linear filter on B could undo tone and phase differences but not the incoherent part, so
    // the best null it could reach is the distortion share itself. The two are compared for exact
    // equality.
    EXPECT_EQ (rNoise.bestLinearNullDb, rNoise.distortionDiffDb);
    // The worst band gets a wider tolerance than the total, since a single band averages over
    // fewer bins and scatters more.
    EXPECT_NEAR (maxOf (rNoise.bandDistortionDb), -20.0, 2.0);

    // The input signal against each output: only the noisy one carries incoherent power.
    const double coherent = incoherentFractionDb (crossSpectra (a, shelved), 48000);
    const double incoherent = incoherentFractionDb (crossSpectra (a, noisy), 48000);
    EXPECT_LT (coherent, -60.0);
    EXPECT_NEAR (incoherent, -20.0, 1.0);
}

TEST (NullSpectra, GainAppliedToBEntersTheComparison)
{
    const auto a = seededWhiteNoise (48000, 4, 0.3);
    std::vector<float> half (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        half[i] = 0.5f * a[i];

    // Unmatched, the residual is a - 0.5 a = 0.5 a, half the signal, or -6.02 dB, and all of it is
    // tone. Halving a float of this size is exact, so with g = 2 B equals A again to the bit.
    EXPECT_NEAR (compare (a, half, 1.0).toneDiffDb, 20.0 * std::log10 (0.5), 0.01);
    EXPECT_LT (compare (a, half, 2.0).bandNullDb, -200.0) << "matched by g, the null is at its floor";
    // The loop binds to a member of the temporary result, which keeps the whole result alive until
    // the loop ends.
    for (float level : compare (a, half, 2.0).bandLevelDb)
        EXPECT_NEAR (level, 0.0, 1e-6);
}

TEST (NullSpectra, BandsStopBelowTheUpperEdge)
{
    const auto a = seededWhiteNoise (48000, 5, 0.3);
    const auto at48 = compare (a, a, 1.0, 48000);
    const auto at44 = compare (a, a, 1.0, 44100);
    // Centres lie at 1000 * 2^(n/3) Hz for n from -16 to 13, about 24.8 Hz to 20159 Hz. The top
    // third-octave band reaches up to about 22627 Hz: below 24000, half of 48 kHz, but above
    // 22050, half of 44.1 kHz, where one band fewer is expected.
    EXPECT_EQ (at48.bandHz.size(), 30u);
    EXPECT_EQ (at44.bandHz.size(), 29u);
    EXPECT_NEAR (at48.bandHz.front(), 1000.0 * std::pow (2.0, -16.0 / 3.0), 1e-3);
    EXPECT_NEAR (at48.bandHz.back(), 1000.0 * std::pow (2.0, 13.0 / 3.0), 1e-2);
}

TEST (NullSpectra, TooShortForOneSegmentMeasuresNothing)
{
    // One sample less than a segment needs.
    const auto a = seededWhiteNoise (8191, 6, 0.3);
    VhNullResult r;
    // Set by hand so the display has a gain to carry: with no segments both curves sit on the
    // floor of -200 dB, and B's is lifted by 3 to -197.
    r.gainMatchDb = 3.0;
    compareSpectra (crossSpectra (a, a), 1.0, 48000, r);
    fillDisplaySpectra (outputSpectra (a, a), a, 48000, r);
    EXPECT_FALSE (r.bandMeasured);
    EXPECT_EQ (r.segments, 0);
    EXPECT_EQ (r.bandNullDb, vhNotMeasured);
    EXPECT_EQ (r.toneDiffDb, vhNotMeasured);
    EXPECT_TRUE (r.bandHz.empty());
    ASSERT_EQ (r.spectrumHz.size(), 1024u);
    EXPECT_EQ (r.spectrumADb[500], -200.0f);
    EXPECT_EQ (r.spectrumBDb[500], -197.0f) << "B's display carries the gain match";
}

TEST (NullSpectra, DisplaySpectraReadSineLevelsOnALogGrid)
{
    // A sine exactly on bin 512 (3 kHz at 48 kHz) at full scale reads 0 dBFS; at half scale -6 dBFS.
    std::vector<float> full (48000), half (48000), silence (48000);
    // The frequency falls exactly on a bin: 512 * 48000 / 8192 = 3000 Hz. Between two bins the
    // window would spread the peak and the reading would fall short of 0 dB.
    for (size_t i = 0; i < full.size(); ++i)
    {
        full[i] = (float) std::sin (2.0 * M_PI * 512.0 * (double) i / 8192.0);
        half[i] = 0.5f * full[i];
    }
    const auto spectrum = averagedSpectrumDb (full);
    // Half of 8192 plus one, for DC and the last bin.
    ASSERT_EQ (spectrum.size(), 4097u);
    EXPECT_NEAR (spectrum[512], 0.0, 0.01);

    VhNullResult r;
    fillDisplaySpectra (outputSpectra (full, half), silence, 48000, r);
    ASSERT_EQ (r.spectrumHz.size(), 1024u);
    EXPECT_NEAR (r.spectrumHz.front(), 20.0f, 1e-3);
    // The grid ends a little below half the sample rate, at 0.495 * 48000 = 23760 Hz.
    EXPECT_NEAR (r.spectrumHz.back(), 0.495f * 48000.0f, 0.1f);
    // The grid point that reads bin 512.
    size_t at = 0;
    // Near 3 kHz the grid points lie about 21 Hz apart while a bin is 5.86 Hz wide, so not every
    // bin has a point that reads it. The ASSERT below stops the test before an index past the end
    // could be used.
    while (at < r.spectrumHz.size() && std::lround (r.spectrumHz[at] * 8192.0 / 48000.0) != 512)
        ++at;
    ASSERT_LT (at, r.spectrumHz.size());
    EXPECT_NEAR (r.spectrumADb[at], 0.0, 0.01);
    EXPECT_NEAR (r.spectrumBDb[at], -6.02, 0.01);
    EXPECT_EQ (r.spectrumResidualDb[at], -200.0f);
}

TEST (NullSpectra, OnlyAResidualOfZerosReadsTheFloorEverywhere)
{
    // A bit-exact null leaves zeros, of either sign, and its display reads the floor at every
    // point; one sample of difference shows wherever a segment holds it, the last one included
    // (48000 samples hold segments starting every 4096 up to 36864).
    const auto a = seededWhiteNoise (48000, 21, 0.3);
    // The outputs stay the same for all cases; only the residual changes, so any change in its
    // curve comes from the samples set below.
    const auto outputs = outputSpectra (a, a);
    struct Case
    {
        const char* what;
        float fill;
        size_t at;
        float value;
        bool floor;
    };
    // Negative zero equals zero in a comparison but has other bits, so both must count as silence.
    // Sample 4096 is the middle of the first segment, where the Hann window peaks. Sample 44000
    // lies past 40959, the end of the segment before the last, so a check that stopped one segment
    // early would miss it.
    for (const auto& c : { Case { "zeros", 0.0f, 0, 0.0f, true }, Case { "negative zeros", -0.0f, 0, -0.0f, true },
                           Case { "one sample in the first segment", 0.0f, 4096, 1.0e-3f, false },
                           Case { "one sample in the last segment only", -0.0f, 44000, 1.0e-3f, false } })
    {
        std::vector<float> residual (a.size(), c.fill);
        residual[c.at] = c.value;
        VhNullResult r;
        fillDisplaySpectra (outputs, residual, 48000, r);
        ASSERT_EQ (r.spectrumResidualDb.size(), 1024u) << c.what;
        const bool floor = std::all_of (r.spectrumResidualDb.begin(), r.spectrumResidualDb.end(),
                                        [] (float db) { return db == -200.0f; });
        EXPECT_EQ (floor, c.floor) << c.what;
    }
}

TEST (NullSpectra, OnePassOverTheSegmentsReadsWhatSeparatePassesRead)
{
    // Uneven lengths: the input ends first and B last, so the pairs and the displays stop after
    // different segments (8192 long, every 4096): 8 for the input, 9 for A, 11 for B.
    const auto signal = seededWhiteNoise (40000, 11, 0.5);
    const auto a = seededWhiteNoise (45000, 12, 0.4);
    const auto b = seededWhiteNoise (52000, 13, 0.3);
    // Exact equality on purpose: sharing the transforms between pairs must not change a single bit
    // of the sums against separate passes.
    const auto same = [] (const VhCrossSpectra& x, const VhCrossSpectra& y, const char* what) {
        EXPECT_EQ (x.segments, y.segments) << what;
        EXPECT_EQ (x.powerX, y.powerX) << what;
        EXPECT_EQ (x.powerY, y.powerY) << what;
        EXPECT_EQ (x.cross, y.cross) << what;
    };

    // Filled by the call below with the input against A and the input against B, while the return
    // value holds A against B and the two display sums.
    std::array<VhCrossSpectra, 2> againstSignal;
    const auto shared = outputSpectra (signal, a, b, againstSignal);
    same (againstSignal[0], crossSpectra (signal, a), "input against A");
    same (againstSignal[1], crossSpectra (signal, b), "input against B");
    same (shared.ab, crossSpectra (a, b), "A against B");
    EXPECT_EQ (againstSignal[0].segments, 8);
    EXPECT_EQ (shared.ab.segments, 9);

    // For three signals of uneven length each pair still stops at its own shorter one, so the
    // second pair is not cut to the length of A.
    const auto bothAgainstSignal = crossSpectra (signal, a, b);
    same (bothAgainstSignal[0], againstSignal[0], "three signals, first pair");
    same (bothAgainstSignal[1], againstSignal[1], "three signals, second pair");

    const auto outputsOnly = outputSpectra (a, b);
    same (outputsOnly.ab, shared.ab, "outputs alone");
    EXPECT_EQ (shared.segmentsA, 9);
    EXPECT_EQ (shared.segmentsB, 11);
    EXPECT_EQ (outputsOnly.segmentsB, 11);
    EXPECT_EQ (outputsOnly.powerA, shared.powerA);
    EXPECT_EQ (outputsOnly.powerB, shared.powerB);

    // A's display power, averaged over its segments, is the spectrum a pass over A alone reads.
    const auto alone = averagedSpectrumDb (a);
    // The samples of bins include DC and the last one, which are weighted differently. 2048 is the
    // magnitude a full-scale sine reaches on its bin: half of 8192 for the Hann window's mean, and
    // half again for one side of the spectrum. The limit of 1e-10 gives the floor of -200 dB.
    for (size_t k : { 0u, 1u, 700u, 4096u })
        EXPECT_EQ (20.0 * std::log10 (std::max (1.0e-10, std::sqrt (shared.powerA[k] / shared.segmentsA) / 2048.0)), alone[k]) << k;
}

TEST (NullSpectra, DisplayPowerIsTheSumOfSquaredMagnitudesWithinTwelveDigits)
{
    // The display sums |X|^2 from each bin's real and imaginary values; std::abs squared, as the sums were once
    // taken, is the reference, with DC and the last bin at half magnitude.
    const auto a = seededWhiteNoise (45000, 21, 0.4);
    const auto b = highShelf (seededWhiteNoise (45000, 22, 0.3), 2.0);
    const auto outputs = outputSpectra (a, b);

    const auto window = hannWindow (8192);
    // Tuples of pointers let one loop serve both signals without copying their vectors.
    for (const auto& [signal, power, segments] : { std::tuple { &a, &outputs.powerA, outputs.segmentsA },
                                                  std::tuple { &b, &outputs.powerB, outputs.segmentsB } })
    {
        std::vector<double> reference (4097, 0.0);
        int counted = 0;
        for (size_t start = 0; start + 8192 <= signal->size(); start += 4096, ++counted)
        {
            std::vector<double> segment (8192);
            for (size_t i = 0; i < segment.size(); ++i)
                segment[i] = window[i] * (double) (*signal)[start + i];
            const auto bins = realHalfSpectrum (segment.data(), segment.size(), 8192);
            for (size_t k = 0; k < bins.size(); ++k)
            {
                // Half the magnitude is a quarter of the power. These two bins have no mirrored
                // twin, so the scaling that suits the other bins would read them twice as large.
                const double m = std::abs (bins[k]) * (k == 0 || k == 4096 ? 0.5 : 1.0);
                reference[k] += m * m;
            }
        }
        ASSERT_EQ (segments, counted);
        ASSERT_EQ (power->size(), reference.size());
        // The tolerance is relative to each bin, so a weak bin is held to the same twelve digits
        // as a strong one.
        for (size_t k = 0; k < reference.size(); ++k)
            ASSERT_NEAR ((*power)[k], reference[k], 1e-12 * reference[k]) << k;
    }
}

TEST (NullSpectra, SegmentSumsHoldToTransformsIntoSeparateArrays)
{
    // The pass transforms each windowed segment in place; every sum holds within twelve digits
    // of the same sums over the shared helper's transforms into a second array. Signals of three
    // lengths: a pair stops at the shorter, a display at its own.
    constexpr int size = 8192;
    const auto window = hannWindow (size);
    // Leaves its input alone and returns a new array. A full segment must fit from start on; the
    // loops below ensure that through their conditions.
    const auto spectrumAt = [&] (const std::vector<float>& s, size_t start)
    {
        std::vector<double> windowed (size);
        for (int i = 0; i < size; ++i)
            windowed[(size_t) i] = window[(size_t) i] * (double) s[start + (size_t) i];
        return realHalfSpectrum (windowed.data(), windowed.size(), size);
    };
    // The tolerance follows the largest bin, not each one, because rounding in a transform scales
    // with the whole segment's energy. A failed ASSERT leaves this lambda only, and the test goes
    // on with the next comparison.
    const auto near = [] (const std::vector<double>& got, const std::vector<double>& expected)
    {
        ASSERT_EQ (got.size(), expected.size());
        const double largest = *std::max_element (expected.begin(), expected.end());
        for (size_t k = 0; k < got.size(); ++k)
            ASSERT_NEAR (got[k], expected[k], 1.0e-12 * largest) << "bin " << k;
    };

    // x and a hold 13 segments, b holds 9, since 32768 + 8192 = 40960 still fits into 41000. The
    // shelf makes a closely related to x, while b is independent of both, so strong and weak cross
    // sums are both covered.
    const auto x = seededWhiteNoise (60000, 5, 0.5);
    const auto a = highShelf (x, 0.7);
    const auto b = seededWhiteNoise (41000, 6, 0.2);
    std::array<VhCrossSpectra, 2> againstX;
    const auto outputs = outputSpectra (x, a, b, againstX);

    struct Pair { const std::vector<float>* x; const std::vector<float>* y; const VhCrossSpectra* sums; };
    for (const auto& p : { Pair { &x, &a, &againstX[0] }, Pair { &x, &b, &againstX[1] }, Pair { &a, &b, &outputs.ab } })
    {
        std::vector<double> powerX (size / 2 + 1), powerY (size / 2 + 1), re (size / 2 + 1), im (size / 2 + 1);
        int segments = 0;
        for (size_t start = 0; start + size <= std::min (p.x->size(), p.y->size()); start += size / 2, ++segments)
        {
            const auto X = spectrumAt (*p.x, start), Y = spectrumAt (*p.y, start);
            for (size_t k = 0; k < X.size(); ++k)
            {
                // In the pair sums DC and the last bin count in full; the quarter weight belongs
                // to the display sums alone.
                powerX[k] += std::norm (X[k]);
                powerY[k] += std::norm (Y[k]);
                // The first signal is the conjugated one, so the angle of the sum is the phase of
                // the second relative to the first. Swapping them would flip the sign of the
                // imaginary part.
                re[k] += (std::conj (X[k]) * Y[k]).real();
                im[k] += (std::conj (X[k]) * Y[k]).imag();
            }
        }
        EXPECT_EQ (p.sums->segments, segments);
        near (p.sums->powerX, powerX);
        near (p.sums->powerY, powerY);
        // Despite their names, gotRe and gotIm hold the differences from the reference, which is
        // why they are compared with 0 below.
        std::vector<double> gotRe, gotIm, magnitude;
        for (size_t k = 0; k < re.size(); ++k)
        {
            gotRe.push_back (p.sums->cross[k].real() - re[k]);
            gotIm.push_back (p.sums->cross[k].imag() - im[k]);
            // The magnitude of a cross sum cannot exceed the square root of the product of the two
            // powers. For unrelated signals the sum itself is far smaller, so measuring the error
            // against it would demand more digits than the rounding leaves.
            magnitude.push_back (std::sqrt (powerX[k] * powerY[k]));
        }
        // The cross sums, each against the largest of what bounds their size.
        const double largest = *std::max_element (magnitude.begin(), magnitude.end());
        for (size_t k = 0; k < re.size(); ++k)
        {
            ASSERT_NEAR (gotRe[k], 0.0, 1.0e-12 * largest) << "bin " << k;
            ASSERT_NEAR (gotIm[k], 0.0, 1.0e-12 * largest) << "bin " << k;
        }
    }

    // The displays: each signal over its own segments, DC and the last bin a quarter.
    for (const auto& [s, power, count] : { std::tuple { &a, &outputs.powerA, outputs.segmentsA },
                                           std::tuple { &b, &outputs.powerB, outputs.segmentsB } })
    {
        std::vector<double> expected (size / 2 + 1);
        int segments = 0;
        // Bounded by this signal's own length, so A is summed over 13 segments here although its
        // pair with B stopped after 9.
        for (size_t start = 0; start + size <= s->size(); start += size / 2, ++segments)
        {
            const auto X = spectrumAt (*s, start);
            for (size_t k = 0; k < X.size(); ++k)
                expected[k] += (k == 0 || k == X.size() - 1 ? 0.25 : 1.0) * std::norm (X[k]);
        }
        EXPECT_EQ (count, segments);
        near (*power, expected);
    }
}
