// The trust checks' measurement maths against signals whose answers are known in closed form.

#include "analyzers/VhChecksMaths.h"
#include "analyzers/VhChecksSignals.h"
#include "support/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The phase is in radians and sets where the samples fall on the wave, which the true-peak check
// below depends on.
std::vector<double> phasedSine (double hz, double amplitude, double phase, int length)
{
    std::vector<double> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = amplitude * std::sin (2.0 * M_PI * hz * n / testsupport::sampleRate + phase);
    return x;
}

// The result grows by d samples, so the end of the signal is kept and the correlation is given two
// inputs of unequal length.
std::vector<double> delayedBy (const std::vector<double>& x, int d)
{
    std::vector<double> y (x.size() + (size_t) d, 0.0);
    std::copy (x.begin(), x.end(), y.begin() + d);
    return y;
}
} // namespace

TEST (ChecksMaths, CrossCorrelationPeakFindsTheDelay)
{
    const auto burst = makeNoiseBurst();
    EXPECT_EQ (crossCorrelationPeak (burst, burst), 0.0) << "no refinement at lag 0";
    EXPECT_NEAR (crossCorrelationPeak (burst, delayedBy (burst, 37)), 37.0, 0.01);
    EXPECT_NEAR (crossCorrelationPeak (burst, delayedBy (burst, 40000)), 40000.0, 0.01);

    // Half a sample later: the refinement lands between the two samples.
    std::vector<double> halfLater (burst.size());
    // Averaging each sample with the one before it correlates equally with the burst at lags 0 and
    // 1, which puts the peak midway at 0.5. The first sample has no predecessor and stays 0.
    for (size_t n = 1; n < burst.size(); ++n)
        halfLater[n] = 0.5 * (burst[n] + burst[n - 1]);
    EXPECT_NEAR (crossCorrelationPeak (burst, halfLater), 0.5, 0.1);
}

TEST (ChecksMaths, NoiseBurstAndMusicSignal)
{
    const auto burst = makeNoiseBurst();
    // 32768 samples of noise followed by 65536 of silence, which leaves room for a delayed
    // response.
    ASSERT_EQ (burst.size(), 98304u);
    double peak = 0.0, squares = 0.0;
    for (size_t n = 0; n < 32768; ++n)
    {
        peak = std::max (peak, std::abs (burst[n]));
        squares += burst[n] * burst[n];
    }
    EXPECT_LE (peak, 0.25);
    EXPECT_GT (peak, 0.249);
    // Uniform noise between -a and a has an RMS of a / sqrt(3), here about 0.144.
    EXPECT_NEAR (std::sqrt (squares / 32768.0), 0.25 / std::sqrt (3.0), 0.002) << "uniform white noise";
    for (size_t n = 32768; n < burst.size(); ++n)
        ASSERT_EQ (burst[n], 0.0);
    // Two calls must give the same samples, or readings from separate runs could not be compared.
    EXPECT_EQ (burst, makeNoiseBurst());

    const auto music = makeMusicSignal (testsupport::sampleRate, 6 * 48000);
    double largest = 0.0;
    for (double x : music)
        largest = std::max (largest, std::abs (x));
    EXPECT_NEAR (20.0 * std::log10 (largest), -1.0, 1.0e-9);
    EXPECT_EQ (music, makeMusicSignal (testsupport::sampleRate, 6 * 48000));
}

TEST (ChecksMaths, MovingAverageAndRatio)
{
    const std::vector<double> x { 1.0, 2.0, 3.0, 4.0, 5.0 };
    // The window is cut short at the ends and divided by the values it really holds: (1 + 2) / 2 =
    // 1.5 and (4 + 5) / 2 = 4.5.
    const std::vector<double> expected { 1.5, 2.0, 3.0, 4.0, 4.5 };
    EXPECT_EQ (movingAverage (x, 1), expected);

    // Without a reference there is no ratio to give, while nothing against something reads the
    // -300 dB floor.
    EXPECT_EQ (ratioDb (1.0, 0.0), vhNotMeasured);
    EXPECT_EQ (ratioDb (0.0, 1.0), -300.0);
    // The arguments are powers, not amplitudes: 10 * log10 (1 / 100) is -20 dB, where amplitudes
    // would give -40.
    EXPECT_NEAR (ratioDb (1.0, 100.0), -20.0, 1.0e-12);
}

TEST (ChecksMaths, LoudnessOfASineAndPeaksBetweenSamples)
{
    // A 997 Hz sine in both channels: the K-weighting's gain there offsets the -0.691 dB of the
    // loudness definition, so the reading is the sine's peak level.
    const auto tone = phasedSine (997.0, 0.1, 0.0, 48000 * 3);
    // Reading starts one second in, past the onset of the tone. An amplitude of 0.1 is -20 dB.
    EXPECT_NEAR (kWeightedLoudness (tone, testsupport::sampleRate, 48000, 48000 * 3), -20.0, 0.05);
    EXPECT_EQ (kWeightedLoudness (std::vector<double> (1000, 0.0), testsupport::sampleRate, 0, 1000), vhNotMeasured);
    // An empty range counts as not measured, just like silence.
    EXPECT_EQ (kWeightedLoudness (tone, testsupport::sampleRate, 500, 500), vhNotMeasured);

    // A quarter-rate sine at 45 degrees: its samples sit 3 dB below its true peak.
    const auto quarter = phasedSine (testsupport::sampleRate / 4.0, 0.5, M_PI / 4.0, 4096);
    // The samples fall at 45, 135, 225 and 315 degrees, each 0.354 in size or about -9.03 dB,
    // while the wave between them reaches 0.5 or -6.02 dB. The range keeps clear of both ends of
    // the signal.
    EXPECT_NEAR (samplePeakDb (quarter, 100, 4000), 20.0 * std::log10 (0.5) - 20.0 * std::log10 (std::sqrt (2.0)), 1.0e-6);
    EXPECT_NEAR (truePeakDb (quarter, 100, 4000), 20.0 * std::log10 (0.5), 0.05);
    EXPECT_EQ (samplePeakDb (std::vector<double> (10, 0.0), 0, 10), -240.0);
}

TEST (ChecksMaths, NoiseSpectrumScaleAndBands)
{
    // A full-scale sine at a bin centre reads about 0 dBFS in its band, between bins a little less.
    const double binHz = testsupport::sampleRate / 65536.0;
    // Bin 2000.5 lies halfway between two bins, the worst case for reading a level, hence its
    // wider tolerance.
    for (double bin : { 2000.0, 2000.5 })
    {
        std::vector<float> hz, db;
        noiseSpectrum (phasedSine (bin * binHz, 1.0, 0.0, 65536), testsupport::sampleRate, hz, db);
        // The two vectors run in parallel, so the index of the loudest level also gives its
        // frequency.
        const auto loudest = (size_t) (std::max_element (db.begin(), db.end()) - db.begin());
        EXPECT_NEAR (hz[loudest], bin * binHz, binHz) << bin;
        EXPECT_NEAR (db[loudest], 0.0, bin == 2000.0 ? 0.01 : 0.5) << bin;
    }

    std::vector<float> hz, db;
    noiseSpectrum (std::vector<double> (65536, 0.0), testsupport::sampleRate, hz, db);
    ASSERT_EQ (hz.size(), db.size());
    EXPECT_LE (hz.size(), 513u);
    EXPECT_GE (hz.front(), 20.0f);
    EXPECT_EQ (hz.back(), 24000.0f) << "the Nyquist bin alone in the last band";
    for (auto v : db)
        EXPECT_EQ (v, -240.0f);
}
