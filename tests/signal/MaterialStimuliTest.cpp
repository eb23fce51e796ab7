#include <gtest/gtest.h>

#include "signal/VhAveragedSpectrum.h"
#include "signal/VhMaterialStimuli.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
const double stimulusRms = std::pow (10.0, -1.2);

double rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return std::sqrt (sum / (double) x.size());
}

double powerDb (double powerRatio) { return 10.0 * std::log10 (powerRatio); }

// The bed under a line, from the spectrum itself: pink noise has power density c / f, so c is
// the mean of bin power x bin over 3 to 7 semitones either side (clear of the line's skirts),
// leaving out bins within 3 semitones of the other lines, and the bed's power over the bins of a
// band is the sum of c / k over them.
double pinkBedPower (const std::vector<double>& spectrum, double rate, double centreHz, double fromHz, double toHz)
{
    const double binWidth = rate / 8192.0;
    const auto nearAnotherLine = [&] (double hz)
    {
        for (double line : { 350.0, 1250.0, 2500.0, 6300.0 })
            if (line != centreHz && std::abs (std::log2 (hz / line)) < 3.0 / 12.0)
                return true;
        return false;
    };

    double sum = 0.0;
    int count = 0;
    for (int side : { -1, 1 })
    {
        const auto nearBin = (int) std::ceil (centreHz * std::pow (2.0, side * 3.0 / 12.0) / binWidth);
        const auto farBin = (int) std::floor (centreHz * std::pow (2.0, side * 7.0 / 12.0) / binWidth);
        for (int k = std::min (nearBin, farBin); k <= std::max (nearBin, farBin); ++k)
            if (! nearAnotherLine (k * binWidth))
            {
                sum += spectrum[(size_t) k] * k;
                ++count;
            }
    }
    const double density = sum / count;

    auto first = (int) std::floor (fromHz / binWidth);
    const auto last = (int) std::ceil (toHz / binWidth);
    double bed = 0.0;
    for (int k = std::max (1, first); k <= last; ++k)
        bed += density / k;
    return bed;
}

// The semitone band around a frequency, as the resonance test places its lines.
std::pair<double, double> semitoneBand (double hz)
{
    return { hz * std::pow (2.0, -1.0 / 24.0), hz * std::pow (2.0, 1.0 / 24.0) };
}
} // namespace

TEST (MaterialStimuli, SourcesAndTheirNames)
{
    struct Case { int source; const char* name; bool made; };
    const Case cases[] = {
        { 0, "your file", false }, { 1, "pink noise", true }, { 2, "white noise", true },
        { 3, "resonances", true }, { 7, "your file", false }, { -1, "your file", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (sourceName (c.source), c.name);
        const auto stimulus = makeStimulus (c.source, 8000.0);
        EXPECT_EQ (stimulus.size(), c.made ? 160000u : 0u);
    }
}

TEST (MaterialStimuli, NoiseIsTwentySecondsAtItsLevelAndRepeats)
{
    for (bool white : { false, true })
        for (double rate : { 44100.0, 48000.0, 96000.0, 22050.5 })
        {
            SCOPED_TRACE (testing::Message() << (white ? "white " : "pink ") << rate);
            const auto noise = makeNoiseStimulus (white, rate);
            ASSERT_EQ (noise.size(), (size_t) (20.0 * rate));
            EXPECT_NEAR (rms (noise) / stimulusRms, 1.0, 1e-6);
            EXPECT_EQ (noise, makeNoiseStimulus (white, rate));
            EXPECT_EQ (noise, makeStimulus (white ? 2 : 1, rate));
        }
}

TEST (MaterialStimuli, WhiteNoiseIsTheSeededGeneratorsDraws)
{
    // The generator written out: s = (s x 25214903917 + 11) mod 2^48 from the seed "WHIT", each
    // draw (s >> 16) x 2^-32 x 2 - 1. The stimulus is these draws times one gain.
    std::uint64_t state = 0x57484954;
    std::vector<double> draws;
    for (int i = 0; i < 8; ++i)
    {
        state = (state * 25214903917ull + 11ull) % (1ull << 48);
        draws.push_back ((double) (std::uint32_t) (state >> 16) / 4294967296.0 * 2.0 - 1.0);
    }

    const auto noise = makeNoiseStimulus (true, 48000.0);
    const double gain = noise[0] / draws[0];
    EXPECT_GT (gain, 0.0);
    for (size_t i = 0; i < draws.size(); ++i)
        EXPECT_NEAR (noise[i], gain * draws[i], 1e-7) << i;
    // A uniform draw in [-1, 1) has RMS 1 / sqrt (3).
    EXPECT_NEAR (gain, stimulusRms * std::sqrt (3.0), stimulusRms * std::sqrt (3.0) * 0.01);
}

TEST (MaterialStimuli, PinkFallsThreeDecibelsPerOctaveWhiteIsFlat)
{
    // Power per bin relative to the octave 250..500 Hz: white keeps it, pink halves it per octave.
    constexpr double rate = 48000.0;
    const double binWidth = rate / 8192.0;
    const auto meanBinPower = [binWidth] (const std::vector<double>& spectrum, double fromHz)
    {
        double sum = 0.0;
        int count = 0;
        for (auto k = (int) std::ceil (fromHz / binWidth); k * binWidth < 2.0 * fromHz && k < (int) spectrum.size(); ++k, ++count)
            sum += spectrum[(size_t) k];
        return sum / count;
    };

    for (bool white : { false, true })
    {
        const auto spectrum = averagedPowerSpectrum (makeNoiseStimulus (white, rate), rate, 0.0, 20.0);
        const double reference = meanBinPower (spectrum, 250.0);
        for (double fromHz : { 62.5, 125.0, 1000.0, 4000.0, 8000.0 })
        {
            const double octaves = std::log2 (fromHz / 250.0);
            SCOPED_TRACE (testing::Message() << (white ? "white " : "pink ") << fromHz);
            EXPECT_NEAR (powerDb (meanBinPower (spectrum, fromHz) / reference), white ? 0.0 : -3.01 * octaves, 0.3);
        }
    }
}

TEST (MaterialStimuli, ResonanceTestPlantsItsLinesAndTheLoneNote)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto test = makeResonanceStimulus (rate);
        ASSERT_EQ (test.size(), (size_t) (20.0 * rate));
        EXPECT_EQ (test, makeStimulus (3, rate));

        // While a line plays (from 5 s, the late one from 8.5 s, to 13 s) it holds its planted
        // power over the bed's in its semitone band, on top of the bed itself.
        const auto planted = averagedPowerSpectrum (test, rate, 5.0, 13.0);
        const auto late = averagedPowerSpectrum (test, rate, 8.5, 13.0);
        struct Line { double hz; double overBedDb; const std::vector<double>& spectrum; };
        for (const Line line : { Line { 350.0, 12.0, planted }, Line { 1250.0, 12.0, late }, Line { 2500.0, 15.0, planted },
                                 Line { 6300.0, 9.0, planted } })
        {
            SCOPED_TRACE (line.hz);
            const auto [from, to] = semitoneBand (line.hz);
            const double bed = pinkBedPower (line.spectrum, rate, line.hz, from, to);
            EXPECT_NEAR (powerDb (bandPowerSum (line.spectrum, rate, from, to) / bed), powerDb (1.0 + std::pow (10.0, line.overBedDb / 10.0)), 1.0);
        }
        const auto [lateFrom, lateTo] = semitoneBand (1250.0);
        EXPECT_NEAR (powerDb (bandPowerSum (planted, rate, lateFrom, lateTo) / pinkBedPower (planted, rate, 1250.0, lateFrom, lateTo)),
                     powerDb (1.0 + std::pow (10.0, 1.2) * 5.0 / 8.0), 1.0) << "the late line plays 5 of the 8 s";

        // Nothing stands at 440 Hz before the note.
        const auto [noteFrom, noteTo] = semitoneBand (440.0);
        EXPECT_NEAR (powerDb (bandPowerSum (planted, rate, noteFrom, noteTo) / pinkBedPower (planted, rate, 440.0, noteFrom, noteTo)), 0.0, 1.0);

        // From 14 s to 16 s the bed is 20 dB down and the note's peak bin stands 18 dB over the
        // bed's semitone band.
        const auto before = averagedPowerSpectrum (test, rate, 1.0, 3.0);
        const auto dipped = averagedPowerSpectrum (test, rate, 14.0, 16.0);
        const double dippedBed = pinkBedPower (dipped, rate, 440.0, noteFrom, noteTo);
        EXPECT_NEAR (powerDb (dippedBed / pinkBedPower (before, rate, 440.0, noteFrom, noteTo)), -20.0, 1.0);
        double peak = 0.0;
        for (auto k = (size_t) std::floor (noteFrom / (rate / 8192.0)); k <= (size_t) std::ceil (noteTo / (rate / 8192.0)); ++k)
            peak = std::max (peak, dipped[k]);
        EXPECT_NEAR (powerDb (peak / dippedBed), 18.0, 1.0);

        // The lines are gone after 13 s: the dipped bed alone stands at 2500 Hz.
        const auto [highFrom, highTo] = semitoneBand (2500.0);
        EXPECT_NEAR (powerDb (bandPowerSum (dipped, rate, highFrom, highTo) / pinkBedPower (dipped, rate, 2500.0, highFrom, highTo)), 0.0, 1.0);
    }
}

TEST (MaterialStimuli, ResonanceTestGlidesFromEightHundredToThirtyTwoHundredHertz)
{
    // Half-second stretches: the strongest bin above 600 Hz follows 800 x 4^((t - 16) / 4) Hz
    // at the stretch's middle, within a semitone.
    constexpr double rate = 48000.0;
    const auto test = makeResonanceStimulus (rate);
    for (double from : { 16.25, 17.0, 18.0, 19.0, 19.5 })
    {
        SCOPED_TRACE (from);
        const auto spectrum = averagedPowerSpectrum (test, rate, from, from + 0.5);
        size_t strongest = (size_t) (600.0 / (rate / 8192.0));
        for (size_t k = strongest; k < spectrum.size(); ++k)
            if (spectrum[k] > spectrum[strongest])
                strongest = k;
        const double expectedHz = 800.0 * std::pow (4.0, (from + 0.25 - 16.0) / 4.0);
        EXPECT_NEAR (12.0 * std::log2 (strongest * rate / 8192.0 / expectedHz), 0.0, 1.0);
    }
}

TEST (AveragedSpectrum, WindowsAndFrames)
{
    EXPECT_TRUE (hannWindow (0).empty());
    EXPECT_TRUE (hannWindow (-3).empty());
    const auto window = hannWindow (5);
    const std::vector<double> expected { 0.0, 0.5, 1.0, 0.5, 0.0 };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (window[i], expected[i], 1e-15);

    // A sine of amplitude A at bin 8 of 64 through a flat window reads (A x 64 / 2)^2 there and
    // nothing elsewhere; past the end of the signal a frame reads zeros.
    std::vector<float> sine (64);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) (0.5 * std::sin (2.0 * std::numbers::pi * 8.0 * (double) i / 64.0));
    const std::vector<double> flat (64, 1.0);
    const auto power = framePowerSpectrum (sine, 0, 64, flat);
    ASSERT_EQ (power.size(), 33u);
    for (size_t k = 0; k < power.size(); ++k)
        EXPECT_NEAR (power[k], k == 8 ? 16.0 * 16.0 : 0.0, 1e-3) << k; // float samples
    for (double p : framePowerSpectrum (sine, 64, 64, flat))
        EXPECT_EQ (p, 0.0);

    // Shorter than one 8192-sample frame: 4097 zeros.
    const std::vector<float> loud (20000, 1.0f);
    const auto empty = averagedPowerSpectrum (loud, 48000.0, 0.1, 0.2);
    ASSERT_EQ (empty.size(), 4097u);
    for (double p : empty)
        EXPECT_EQ (p, 0.0);
}

TEST (AveragedSpectrum, BandSumsAndTriangularBands)
{
    // At 8192 Hz the bins are 1 Hz wide; bin k holds k.
    std::vector<double> ramp (4097);
    for (size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = (double) k;

    struct Band { double from, to, sum; };
    const Band bands[] = {
        { 100.0, 200.0, 15150.0 },  // bins 100..200
        { 99.5, 100.5, 300.0 },     // floor and ceil take both neighbours
        { 0.0, 0.5, 1.0 },          // below the first bin: from bin 1
        { -50.0, 2.0, 3.0 },
        { 5000.0, 6000.0, 4096.0 }, // above the last bin: the last bin alone
        { 300.0, 200.0, 300.0 },    // an upside-down band keeps its first bin
    };
    for (const auto& b : bands)
        EXPECT_EQ (bandPowerSum (ramp, 8192.0, b.from, b.to), b.sum) << b.from << ".." << b.to;

    // A flat spectrum of v reads v x 2 x half width, however the triangle sits on the bins.
    const std::vector<double> flat (4097, 2.0);
    struct Triangle { double centre, halfWidth, power; };
    const Triangle triangles[] = {
        { 100.0, 5.0, 20.0 }, { 100.3, 0.5, 2.0 }, { 0.0, 0.5, 2.0 }, { 4096.0, 3.0, 12.0 },
        { 5000.0, 1.0, 0.0 }, // no bin in reach
    };
    for (const auto& t : triangles)
        EXPECT_NEAR (triangularBandPower (flat, t.centre, t.halfWidth), t.power, 1e-12) << t.centre;
}
