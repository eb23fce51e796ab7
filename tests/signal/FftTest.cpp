/*
 * Checks fast Fourier transforms, complex and real, forward and inverse, against slow sums written
 * out by definition. Seeded random signals or signals with a known spectrum go through a fast
 * transform, and the same input goes through a long double sum or a closed formula; the largest
 * difference, usually relative to the reference's largest value, must stay near 1e-12. The real
 * transforms are tried in each form of storage: into a new array, into the caller's reused array
 * and in place. Later tests turn from accuracy to behaviour: stale data in reused storage, very
 * small values, sizes that are refused, and threads that share plans.
 */
#include <gtest/gtest.h>

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <thread>

namespace
{
// The seed fixes the whole sequence, so a failing case repeats on the next run. The braces below
// evaluate left to right, so each value draws its real part first and then its imaginary part.
VhComplexSpectrum randomComplex (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    VhComplexSpectrum x ((size_t) n);
    for (auto& v : x)
        v = { dist (rng), dist (rng) };
    return x;
}

// The textbook DFT, summed in long double: the independent reference.
VhComplexSpectrum directDft (const VhComplexSpectrum& x)
{
    // One turn of the circle is tabulated once in n steps, so the double loop needs only
    // multiplications and additions. The cost still grows with n squared, which keeps this for
    // sizes of a few thousand.
    const size_t n = x.size();
    std::vector<long double> cosines (n), sines (n);
    for (size_t j = 0; j < n; ++j)
    {
        const long double angle = -2.0L * (long double) std::numbers::pi * (long double) j / (long double) n;
        cosines[j] = std::cos (angle);
        sines[j] = std::sin (angle);
    }
    VhComplexSpectrum out (n);
    for (size_t k = 0; k < n; ++k)
    {
        long double re = 0, im = 0;
        for (size_t t = 0; t < n; ++t)
        {
            // The phase repeats every n steps, so the product is reduced in whole numbers and the
            // table's angle is never more than one turn. With n = 8, k = 3 and t = 5 the product
            // 15 becomes entry 7.
            const size_t j = (k * t) % n;
            re += x[t].real() * cosines[j] - x[t].imag() * sines[j];
            im += x[t].real() * sines[j] + x[t].imag() * cosines[j];
        }
        // Only the finished sums are rounded to double, so the reference carries one rounding per
        // part on top of the long double sum's own small error.
        out[k] = { (double) re, (double) im };
    }
    return out;
}
std::vector<double> randomReal (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// The samples become real parts with zero imaginary parts, which lets real signals go through
// directDft and relativeError.
VhComplexSpectrum asComplex (const std::vector<double>& x) { return VhComplexSpectrum (x.begin(), x.end()); }

// Bins 0, 1, 2, 3, 7, a quarter, the last two and a few spread between of the n-point transform of
// the real samples x (zero-padded or cut to n).
std::vector<int> spreadOfBins (int n)
{
    // The size must be at least 14, or bin 7 would lie beyond the last bin, n / 2.
    std::vector<int> bins { 0, 1, 2, 3, 7, n / 4, n / 2 - 1, n / 2 };
    // The step cannot be zero: the loop is entered only when n / 2 exceeds 101, and n / 23 is then
    // at least 8. For n = 16384 the step is 712, which adds the 12 bins 101, 813 and so on up to
    // 7933.
    for (int k = 101; k < n / 2; k += n / 23)
        bins.push_back (k);
    return bins;
}

// Those bins by the textbook sum in long double.
VhComplexSpectrum directBins (const std::vector<double>& x, int n, const std::vector<int>& bins)
{
    std::vector<long double> cosines ((size_t) n), sines ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        const long double angle = -2.0L * (long double) std::numbers::pi * (long double) j / (long double) n;
        cosines[(size_t) j] = std::cos (angle);
        sines[(size_t) j] = std::sin (angle);
    }
    VhComplexSpectrum out;
    for (const int k : bins)
    {
        long double re = 0, im = 0;
        // Stopping at the shorter of the two lengths does the cutting and the padding at once:
        // samples past n are not read, and missing ones would add nothing to the sum.
        for (int t = 0; t < std::min (n, (int) x.size()); ++t)
        {
            // The product needs 64 bits: bin 262144 times sample 327679 is about 8.6e10, far
            // beyond a 32-bit int.
            const auto j = (size_t) (((long long) k * t) % n);
            re += x[(size_t) t] * cosines[j];
            im += x[(size_t) t] * sines[j];
        }
        out.push_back ({ (double) re, (double) im });
    }
    return out;
}

// Keeps the order of the list, so entry i here and entry i of directBins belong to the same bin
// and can be compared directly.
VhComplexSpectrum binsOf (const VhComplexSpectrum& half, const std::vector<int>& bins)
{
    VhComplexSpectrum out;
    for (const int k : bins)
        out.push_back (half[(size_t) k]);
    return out;
}

/** Largest difference over the bins both hold, relative to the reference's largest magnitude. */
double relativeError (const VhComplexSpectrum& fast, const VhComplexSpectrum& reference)
{
    // The error is absolute per bin but divided by the largest reference value, so a bin that
    // ought to be near zero is not judged by its own tiny size. The reference must hold something
    // other than zeros. Since only the common length is compared, a result that is too short goes
    // unnoticed here, which is why callers check sizes separately.
    double worst = 0.0, largest = 0.0;
    for (size_t k = 0; k < std::min (fast.size(), reference.size()); ++k)
    {
        worst = std::max (worst, std::abs (fast[k] - reference[k]));
        largest = std::max (largest, std::abs (reference[k]));
    }
    return worst / largest;
}
} // namespace

TEST (Fft, MatchesTheDirectTransformAtEverySizeShape)
{
    // Sizes with odd and even bit counts, below and above the bit-reversal tile.
    for (int n : { 2, 4, 8, 16, 32, 128, 256, 512, 1024 })
    {
        const auto input = randomComplex (n, (unsigned) n);
        // The transform overwrites its argument, so it works on a copy and the direct sum still
        // gets the original input.
        auto fast = input;
        fftInPlace (fast);
        const auto reference = directDft (input);
        double worst = 0.0;
        for (int k = 0; k < n; ++k)
            worst = std::max (worst, std::abs (fast[(size_t) k] - reference[(size_t) k]));
        // A bin sums n values, so the permitted error grows with the size: about 1e-9 for 1024
        // points.
        EXPECT_LT (worst, 1e-12 * n) << "N = " << n;
    }
}

// The transform of a single point is that point, and an empty vector has nothing to transform. The
// comparison is exact because no arithmetic should touch the value.
TEST (Fft, ShortVectorsAreLeftAlone)
{
    VhComplexSpectrum empty;
    fftInPlace (empty);
    EXPECT_TRUE (empty.empty());

    VhComplexSpectrum one { { 0.25, -3.0 } };
    fftInPlace (one);
    EXPECT_EQ (one[0], std::complex<double> (0.25, -3.0));
}

// A single 1 at a given delay leaves one term in each bin's sum, so every bin has magnitude 1 and
// a phase that turns in proportion to bin times delay. This checks the sign of the exponent and
// the order of the output against a formula, without the direct sum.
TEST (Fft, ImpulseAtSampleKHasLinearPhase)
{
    const int n = 1024;
    for (int delay : { 0, 1, 37, 511, 1023 })
    {
        VhComplexSpectrum x ((size_t) n);
        x[(size_t) delay] = 1.0;
        fftInPlace (x);
        for (int k = 0; k < n; ++k)
        {
            // Reducing the product modulo n before it becomes an angle keeps the expected value
            // accurate. Bin 1023 with delay 1023 gives 1046529, which reduces to 1.
            const auto expected = std::polar (1.0, -2.0 * std::numbers::pi * (double) ((long) k * delay % n) / n);
            ASSERT_NEAR (std::abs (x[(size_t) k] - expected), 0.0, 1e-12) << "delay " << delay << " bin " << k;
        }
    }
}

// A real sine splits its energy equally between a bin and its mirror image, so the half that is
// returned shows amplitude times n / 2: amplitude 0.5 at 4096 points reads 1024. The phase must
// not change this.
TEST (MagnitudeSpectrum, SineAtAnExactBinReadsHalfTheSizeTimesItsAmplitude)
{
    const int n = 4096;
    struct Case { int bin; double amplitude; double phase; };
    for (const Case& c : { Case { 1, 1.0, 0.0 }, Case { 100, 0.5, 1.0 }, Case { 2047, 0.25, -2.0 } })
    {
        std::vector<double> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = c.amplitude * std::sin (2.0 * std::numbers::pi * c.bin * i / n + c.phase);
        const auto m = magnitudeSpectrum (x);
        ASSERT_EQ (m.size(), (size_t) n / 2 + 1);
        EXPECT_NEAR (m[(size_t) c.bin], c.amplitude * n / 2.0, 1e-9);
        // A bin three places away must be empty because the sine fits the window a whole number of
        // times. For bin 2047 three places up would be 2050, past the last bin 2048, so 2044 is
        // read instead.
        const int away = c.bin + 3 <= n / 2 ? c.bin + 3 : c.bin - 3;
        EXPECT_NEAR (m[(size_t) away], 0.0, 1e-9);
    }

    // A constant has no mirror bin to share with, so bin 0 reads the full sum, 0.75 times 64 = 48,
    // and not half of it.
    const auto constant = magnitudeSpectrum (std::vector<double> (64, 0.75));
    EXPECT_NEAR (constant[0], 0.75 * 64, 1e-12);
    EXPECT_NEAR (constant[5], 0.0, 1e-12);
}

// The smallest real transform has just the sum and the difference: |1 - 3| = 2 at DC and |1 + 3| =
// 4 at Nyquist.
TEST (MagnitudeSpectrum, TwoSamplesGiveDcAndNyquist)
{
    const auto m = magnitudeSpectrum ({ 1.0, -3.0 });
    ASSERT_EQ (m.size(), 2u);
    EXPECT_DOUBLE_EQ (m[0], 2.0);
    EXPECT_DOUBLE_EQ (m[1], 4.0);
}

TEST (RealTransforms, HalfSpectrumMatchesTheDirectTransformWithinTwelveDigits)
{
    struct Case { int size; int count; };
    // Full-length, zero-padded and cut inputs, small and large sizes.
    for (const Case& c : { Case { 2, 2 }, Case { 4, 3 }, Case { 64, 64 }, Case { 1024, 1000 }, Case { 4096, 4096 },
                           Case { 2048, 3000 } })
    {
        const auto x = randomReal (c.count, (unsigned) c.size + 7);
        // Makes the input the transforms should behave as if they had: 3000 samples for size 2048
        // lose the last 952, and 1000 samples for size 1024 gain 24 zeros.
        std::vector<double> cut (x.begin(), x.begin() + std::min (c.count, c.size));
        cut.resize ((size_t) c.size, 0.0);
        const auto reference = directDft (asComplex (cut));

        const auto half = zeroPaddedHalfSpectrum (x, c.size);
        ASSERT_EQ (half.size(), (size_t) c.size / 2 + 1);
        // The reference holds all N bins and the result only N / 2 + 1, so the comparison covers
        // the first half and leaves out the mirrored rest.
        EXPECT_LT (relativeError (half, reference), 1e-12) << "N = " << c.size;

        // The vector goes in with the original number of samples, not the cut one, so the call
        // itself has to pad or shorten it to the size given.
        auto inPlace = x;
        toHalfSpectrumInPlace (inPlace, c.size);
        const auto bins = halfSpectrumBins (inPlace);
        ASSERT_EQ (bins.size(), (size_t) c.size / 2 + 1);
        EXPECT_LT (relativeError (VhComplexSpectrum (bins.begin(), bins.end()), reference), 1e-12) << "in place, N = " << c.size;

        VhComplexSpectrum ownStorage;
        // The samples are written through a view of the spectrum's own memory, which is obtained
        // first because the spectrum starts out empty.
        std::copy (cut.begin(), cut.end(), halfSpectrumSamples (ownStorage, c.size).begin());
        toHalfSpectrumInPlace (ownStorage, c.size);
        ASSERT_EQ (ownStorage.size(), (size_t) c.size / 2 + 1);
        EXPECT_LT (relativeError (ownStorage, reference), 1e-12) << "in the spectrum's storage, N = " << c.size;

        const std::vector<float> narrow (x.begin(), x.end());
        // Narrowing to float moves a sample by up to about 3e-8, far more than the 1e-12 allowed.
        // The reference for float input is therefore computed from the narrowed samples and not
        // from the doubles.
        const std::vector<float> narrowCut (cut.begin(), cut.end());
        const auto floats = zeroPaddedHalfSpectrum (narrow, c.size);
        const auto floatReference = directDft (VhComplexSpectrum (narrowCut.begin(), narrowCut.end()));
        EXPECT_LT (relativeError (floats, floatReference), 1e-12) << "float input, N = " << c.size;

        VhComplexSpectrum floatsInPlace;
        realHalfSpectrumInPlace (narrow.data(), narrow.size(), c.size, floatsInPlace);
        ASSERT_EQ (floatsInPlace.size(), (size_t) c.size / 2 + 1);
        EXPECT_LT (relativeError (floatsInPlace, floatReference), 1e-12) << "float input in place, N = " << c.size;
    }
}

TEST (RealTransforms, InverseGivesBackTheSamplesTheDirectInverseGives)
{
    for (int n : { 2, 8, 256, 2048 })
    {
        // Any half spectrum, with stray imaginary parts at DC and Nyquist that a real signal cannot hold.
        const auto re = randomReal (n / 2 + 1, (unsigned) n);
        const auto im = randomReal (n / 2 + 1, (unsigned) n + 1);
        VhComplexSpectrum half ((size_t) n / 2 + 1);
        for (size_t k = 0; k < half.size(); ++k)
            half[k] = { re[k], im[k] };

        // The direct inverse of the conjugate-symmetric spectrum: conjugate, forward DFT, conjugate, / N.
        VhComplexSpectrum symmetric ((size_t) n);
        // Only the real parts at DC and Nyquist enter the reference, so the inverse is expected to
        // ignore the stray imaginary parts there.
        symmetric[0] = half[0].real();
        symmetric[(size_t) n / 2] = half[(size_t) n / 2].real();
        for (int k = 1; k < n / 2; ++k)
        {
            // The upper half of a real signal's spectrum is the conjugate of the lower half. As
            // everything is conjugated here, the lower bins take the conjugate and the upper ones
            // the plain value. For n = 2 there are no bins between and the loop does nothing.
            symmetric[(size_t) k] = std::conj (half[(size_t) k]);
            symmetric[(size_t) (n - k)] = half[(size_t) k];
        }
        const auto direct = directDft (symmetric);

        const auto samples = inverseHalfSpectrum (n, half);
        ASSERT_EQ (samples.size(), (size_t) n);
        VhComplexSpectrum expected ((size_t) n), fast ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // The last conjugation would change only imaginary parts, and the result is real, so
            // taking the real part is enough.
            expected[(size_t) i] = direct[(size_t) i].real() / n;
            fast[(size_t) i] = samples[(size_t) i];
        }
        EXPECT_LT (relativeError (fast, expected), 1e-12) << "N = " << n;

        // Unscaled, the direct inverse n times over.
        auto scratch = half;
        std::vector<double> unscaled;
        unscaledInverseHalfSpectrum (n, scratch, unscaled);
        ASSERT_EQ (unscaled.size(), (size_t) n);
        VhComplexSpectrum timesN ((size_t) n);
        for (int i = 0; i < n; ++i)
            timesN[(size_t) i] = direct[(size_t) i].real();
        EXPECT_LT (relativeError (asComplex (unscaled), timesN), 1e-12) << "unscaled, N = " << n;

        // The n / 2 + 1 complex bins need n + 2 doubles, so for n = 8 the buffer holds 10 doubles
        // as 5 bins. The inverse must then leave the vector with exactly n samples.
        std::vector<double> buffer ((size_t) n + 2);
        std::copy (half.begin(), half.end(), halfSpectrumBins (buffer).begin());
        fromHalfSpectrumInPlace (buffer, n);
        ASSERT_EQ (buffer.size(), (size_t) n);
        EXPECT_LT (relativeError (asComplex (buffer), expected), 1e-12) << "in place, N = " << n;

        auto ownStorage = half;
        const auto inPlace = unscaledInverseHalfSpectrumInPlace (n, ownStorage);
        ASSERT_EQ (inPlace.size(), (size_t) n);
        EXPECT_LT (relativeError (VhComplexSpectrum (inPlace.begin(), inPlace.end()), timesN), 1e-12)
            << "unscaled in the spectrum's storage, N = " << n;
    }
}

TEST (RealTransforms, TheCallersStorageServesEverySizeInTurn)
{
    // One spectrum and one sample vector, reused from larger and smaller sizes in turn, with
    // inputs shorter than the size that must read as zero-padded.
    VhComplexSpectrum half;
    std::vector<double> samples;
    // The sizes go down, up and down again, so the storage has to shrink as well as grow and
    // cannot rely on having the right length from the last round.
    for (const auto& [n, count] : { std::pair { 1024, 1024 }, { 16, 10 }, { 4096, 3000 }, { 2, 2 } })
    {
        const auto x = randomReal (count, (unsigned) (n + count));
        VhComplexSpectrum padded ((size_t) n);
        std::copy (x.begin(), x.end(), padded.begin());
        const auto direct = directDft (padded);

        realHalfSpectrum (x.data(), x.size(), n, half);
        ASSERT_EQ (half.size(), (size_t) n / 2 + 1) << "N = " << n;
        // The bins must start at a multiple of 64 bytes after every resize, not just after the
        // first allocation.
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (half.data()) % 64, 0u) << "N = " << n;
        EXPECT_LT (relativeError (half, VhComplexSpectrum (direct.begin(), direct.begin() + n / 2 + 1)), 1e-12) << "N = " << n;

        inverseHalfSpectrum (n, half, samples);
        ASSERT_EQ (samples.size(), (size_t) n) << "N = " << n;
        // Going forward and back must return the padded input, tail included: with 10 samples at
        // size 16, the last six have to come back as zeros to within the tolerance.
        EXPECT_LT (relativeError (asComplex (samples), padded), 1e-12) << "N = " << n;
    }
}

TEST (RealTransforms, ShortInputsAfterLongerOnesReadAsZeroPadded)
{
    // The padding of one transform must not keep what an earlier, longer input left: inputs of
    // both precisions, each shorter than the one before at the same size or a smaller one, then
    // a larger size again.
    struct Case { int size; int count; };
    VhComplexSpectrum kept;
    for (const Case& c : { Case { 1024, 1000 }, Case { 1024, 10 }, Case { 64, 3 }, Case { 2048, 1500 }, Case { 512, 2 },
                           Case { 1024, 1000 }, Case { 1024, 1 }, Case { 2048, 700 } })
    {
        const auto x = randomReal (c.count, (unsigned) (c.size + c.count));
        const std::vector<float> narrow (x.begin(), x.end());
        for (const bool single : { false, true })
        {
            VhComplexSpectrum padded ((size_t) c.size);
            // The reference uses the narrowed value for the float pass, so each precision is
            // compared with the samples it was really given.
            for (int i = 0; i < c.count; ++i)
                padded[(size_t) i] = single ? (double) narrow[(size_t) i] : x[(size_t) i];
            const auto direct = directDft (padded);
            const auto half = single ? zeroPaddedHalfSpectrum (narrow, c.size) : zeroPaddedHalfSpectrum (x, c.size);
            ASSERT_EQ (half.size(), (size_t) c.size / 2 + 1);
            EXPECT_LT (relativeError (half, direct), 1e-12) << c.count << " of " << c.size << (single ? " floats" : " doubles");
            if (single)
            {
                // One spectrum's storage, which still holds the last case's bins, serves every case.
                realHalfSpectrumInPlace (narrow.data(), narrow.size(), c.size, kept);
                ASSERT_EQ (kept.size(), (size_t) c.size / 2 + 1);
                EXPECT_LT (relativeError (kept, direct), 1e-12) << c.count << " of " << c.size << " floats in place";
            }
        }
    }
}

TEST (RealTransforms, LongTransformsInPlaceHoldWithinTwelveDigits)
{
    // Long transforms run in place, where the library takes other ways than into a second array:
    // a sweep and noise, zero-padded or cut, in both precisions, forward against the direct sum at
    // a spread of bins (into storage that held a longer spectrum before), and inverse against the
    // inverse into a second array.
    VhComplexSpectrum kept (600000, { 7.0, -7.0 });
    // Only the 32768 case has more samples than its size and is cut; the last three are padded.
    // Even the largest size needs just 262145 bins, so the first call must shrink the storage
    // filled with 7 and -7.
    for (const auto& [n, count] : { std::pair { 16384, 16384 }, { 32768, 40000 }, { 65536, 50000 }, { 262144, 163840 }, { 524288, 327680 } })
    {
        std::vector<float> sweep ((size_t) count), noise ((size_t) count);
        const auto random = randomReal (count, (unsigned) n);
        for (int i = 0; i < count; ++i)
        {
            const double t = (double) i / count;
            // The count cancels out of the phase, leaving 2 pi * 10 / 7 * (exp (7 t) - 1). Its
            // rate rises from 10 cycles per length of the signal to 10 * exp (7), about 10966, so
            // energy is spread over a wide range of bins.
            sweep[(size_t) i] = (float) (0.5 * std::sin (2.0 * std::numbers::pi * 10.0 * count / 7.0 * (std::exp (7.0 * t) - 1.0) / count));
            noise[(size_t) i] = (float) random[(size_t) i];
        }
        // A full direct transform would take about 2.7e11 steps at the largest size. The list has
        // 20 bins for each size here, so the direct sum costs only 20 passes over the samples.
        const auto bins = spreadOfBins (n);
        for (const auto* signal : { &sweep, &noise })
        {
            // Every float converts to double exactly, so one direct reference serves the float and
            // the double transforms alike.
            const std::vector<double> wide (signal->begin(), signal->end());
            const auto direct = directBins (wide, n, bins);
            realHalfSpectrum (signal->data(), signal->size(), n, kept);
            ASSERT_EQ (kept.size(), (size_t) n / 2 + 1);
            EXPECT_LT (relativeError (binsOf (kept, bins), direct), 1e-12) << "floats, N = " << n;
            VhComplexSpectrum apart;
            realHalfSpectrum (wide.data(), wide.size(), n, apart);
            EXPECT_LT (relativeError (binsOf (apart, bins), direct), 1e-12) << "doubles, N = " << n;
            realHalfSpectrumInPlace (signal->data(), signal->size(), n, kept);
            EXPECT_LT (relativeError (binsOf (kept, bins), direct), 1e-12) << "floats in place, N = " << n;

            // Out of place at any size, from the samples cut or zero-padded to n, which it leaves alone.
            std::vector<double> padded (wide.begin(), wide.begin() + std::min (count, n));
            padded.resize ((size_t) n, 0.0);
            const auto paddedBefore = padded;
            realHalfSpectrumApart (padded.data(), n, kept);
            ASSERT_EQ (kept.size(), (size_t) n / 2 + 1);
            EXPECT_LT (relativeError (binsOf (kept, bins), direct), 1e-12) << "doubles apart, N = " << n;
            EXPECT_EQ (padded, paddedBefore) << "N = " << n;

            // Both inverses have to start from the same bins, so the first one works on a copy and
            // the second, in place, uses up the original.
            auto scratch = apart;
            std::vector<double> samplesApart;
            unscaledInverseHalfSpectrum (n, scratch, samplesApart);
            const auto samplesInPlace = unscaledInverseHalfSpectrumInPlace (n, apart);
            ASSERT_EQ (samplesInPlace.size(), samplesApart.size());
            EXPECT_LT (relativeError (VhComplexSpectrum (samplesInPlace.begin(), samplesInPlace.end()), asComplex (samplesApart)), 1e-12)
                << "inverse, N = " << n;
        }
    }

    // A size that is not a transform size leaves zeros, as the transforms into a second array do.
    VhComplexSpectrum half (4, { 1.0, 2.0 });
    // Six samples would need 6 / 2 + 1 = 4 bins, so the storage has the right length and only the
    // size itself is unsuitable.
    const auto six = halfSpectrumSamples (half, 6);
    std::fill (six.begin(), six.end(), 0.5);
    toHalfSpectrumInPlace (half, 6);
    EXPECT_EQ (half, VhComplexSpectrum (4));
    // Non-zero values are put back before each call, so zeros afterwards can only come from the
    // call and not from the one before.
    half.assign (4, { 1.0, 2.0 });
    const auto samples = unscaledInverseHalfSpectrumInPlace (6, half);
    EXPECT_EQ (std::vector<double> (samples.begin(), samples.end()), std::vector<double> (6));
    half.assign (4, { 1.0, 2.0 });
    const std::vector<double> sixSamples (6, 0.5);
    realHalfSpectrumApart (sixSamples.data(), 6, half);
    EXPECT_EQ (half, VhComplexSpectrum (4));
}

TEST (RealTransforms, CircularCorrelationMatchesTheDirectSum)
{
    for (int n : { 2, 16, 1024 })
    {
        const auto a = randomReal (n, (unsigned) n + 3);
        const auto b = randomReal (n / 2 + 1, (unsigned) n + 4); // zero-padded to n
        const auto fast = circularCorrelation (zeroPaddedHalfSpectrum (a, n), zeroPaddedHalfSpectrum (b, n), n);
        ASSERT_EQ (fast.size(), (size_t) n);
        VhComplexSpectrum expected ((size_t) n), got ((size_t) n);
        for (int lag = 0; lag < n; ++lag)
        {
            long double sum = 0;
            for (int i = 0; i < n; ++i)
            {
                // The index wraps round the end, which makes the correlation circular: with n =
                // 16, i = 15 and lag 3 read b at 2. The shorter signal has 9 samples there, so
                // indices 9 to 15 count as zero.
                const int j = (i + lag) % n;
                sum += (long double) a[(size_t) i] * (j < (int) b.size() ? b[(size_t) j] : 0.0);
            }
            // The fast correlation does not divide by n as the inverse transform does, so the
            // direct sum is multiplied by n to match it.
            expected[(size_t) lag] = (double) (sum * n);
            got[(size_t) lag] = fast[(size_t) lag];
        }
        EXPECT_LT (relativeError (got, expected), 1e-12) << "N = " << n;
    }
}

TEST (RealTransforms, CircularCorrelationIsTheInverseOfTheProductTimesTheSize)
{
    // The inverse transform divides by n; the correlation is that times n, bit for bit, also where
    // the division sinks below the normal numbers (signals scaled to tiny values).
    const int n = 1024;
    // Below this magnitude, about 2.3e-305, dividing by n gives a number under the smallest normal
    // double. Such a quotient loses digits, and multiplying by n does not bring them back.
    const double roundedBelow = std::numeric_limits<double>::min() * n;
    int tinyValues = 0;
    // Both signals are scaled, so the correlation shrinks with the square: 1e-150 gives a factor
    // of 1e-300 and 1e-156 one of 1e-312. The steps thus lead from ordinary values down through
    // the range where the division rounds.
    for (const double scale : { 1.0, 1e-150, 1e-152, 1e-154, 1e-156 })
    {
        auto a = randomReal (n, 41), b = randomReal (n, 42);
        for (auto* signal : { &a, &b })
            for (auto& s : *signal)
                s *= scale;
        const auto x = zeroPaddedHalfSpectrum (a, n), y = zeroPaddedHalfSpectrum (b, n);
        VhComplexSpectrum product (x.size());
        for (size_t k = 0; k < x.size(); ++k)
            product[k] = std::conj (x[k]) * y[k];
        // The expected value really is divided and multiplied back, so it contains the rounding
        // that the correlation has to reproduce. The conjugate belongs on the first signal; on the
        // second, the lags would run backwards.
        auto expected = inverseHalfSpectrum (n, product);
        for (auto& value : expected)
            value *= n;
        const auto got = circularCorrelation (x, y, n);
        ASSERT_EQ (got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            ASSERT_EQ (got[i], expected[i]) << "scale " << scale << ", lag " << i;
            // Counts the values that fell in the rounded range, leaving out exact zeros, which
            // would match without testing anything.
            tinyValues += std::abs (got[i]) < roundedBelow && got[i] != 0.0;
        }
    }
    EXPECT_GT (tinyValues, 0); // the scales reach the rounded range
}

TEST (RealTransforms, ThreadsSharingPlansGetTheSameResultsAsOneThread)
{
    // Plans are made on first use; start every thread before any plan of these sizes exists.
    const int sizes[] = { 8192, 32768 };
    // The outer vector has its final size before any thread starts, and each thread appends only
    // to its own entry, so the results need no lock. The index is captured by value because the
    // loop changes it while the threads run.
    std::vector<std::vector<VhComplexSpectrum>> results (8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back ([&results, &sizes, t]
        {
            for (int round = 0; round < 4; ++round)
                for (int n : sizes)
                {
                    // The seed depends on the size alone, so every thread transforms identical
                    // input. Each one stores 4 rounds of 2 sizes with 3 results, 24 in all, in the
                    // same order.
                    const auto x = randomReal (n, (unsigned) n);
                    auto complexInput = asComplex (x);
                    fftInPlace (complexInput);
                    const auto half = zeroPaddedHalfSpectrum (x, n);
                    results[t].push_back (half);
                    results[t].push_back (complexInput);
                    results[t].push_back (asComplex (inverseHalfSpectrum (n, half)));
                }
        });
    // All threads must have finished before the results are read, and before the vectors they
    // refer to go out of scope.
    for (auto& thread : threads)
        thread.join();

    for (size_t t = 1; t < results.size(); ++t)
    {
        ASSERT_EQ (results[t].size(), results[0].size());
        // Exact equality is asked for, with no tolerance: the same plan on the same input gives
        // the same bits, so any difference means that the threads disturbed one another or used
        // different plans.
        for (size_t i = 0; i < results[t].size(); ++i)
            EXPECT_EQ (results[t][i], results[0][i]) << "thread " << t << " result " << i;
    }
}
