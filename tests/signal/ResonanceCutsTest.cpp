#include <gtest/gtest.h>

#include "signal/VhMaterialStimuli.h"
#include "signal/VhRenderEngine.h"
#include "signal/VhResonanceCuts.h"
#include "signal/VhSpectrumBeforeAfter.h"

#include "support/TestPlugins.h"

#include <cmath>
#include <numbers>

namespace
{
std::vector<float> scaledFrom (const std::vector<float>& x, double gain, double fromSeconds = 0.0, double rate = 48000.0)
{
    auto y = x;
    for (size_t i = (size_t) (fromSeconds * rate); i < y.size(); ++i)
        y[i] = (float) (y[i] * gain);
    return y;
}

std::vector<double> readings (const VhResonanceScore& s)
{
    return { s.plantedDb[0], s.plantedDb[1], s.plantedDb[2], s.plantedTogetherDb, s.lateDb, s.restDb,
             s.restWorstBandDb, s.plainNoiseDb, s.plainNoiseWorstBandDb, s.loneNoteDb, s.movingDb };
}

void expectUnmeasured (const VhResonanceScore& s)
{
    EXPECT_FALSE (s.measured);
    for (double r : readings (s))
        EXPECT_EQ (r, vhNotMeasured);
    EXPECT_EQ (s.reactsInMs, vhNotMeasured);
    EXPECT_EQ (s.precisionDb, vhNotMeasured);
    EXPECT_EQ (s.holdsDb, vhNotMeasured);
}

// What the smoothed reading of a unit sine at sineHz must be at a point: a Hann-windowed line
// spreads over the bins as (sinc (d) / (1 - d^2))^2 of its peak (d bins away), the peak being the
// sine's power; the point takes the triangular-weighted mean of the bins within max (1.5, b) of
// its centre bin (weights 1 - distance / (reach + 0.5)) times its width 2 b in bins, b being a
// 48th of an octave either side.
double smoothedSineDb (double pointHz, double sineHz, double rate)
{
    const double binWidth = rate / 8192.0;
    const double centre = pointHz / binWidth, line = sineHz / binWidth;
    const double halfWidth = (std::pow (2.0, 1.0 / 48.0) - 1.0) * centre;
    const double reach = std::max (1.5, halfWidth);
    const auto spread = [] (double d)
    {
        if (std::abs (d) < 1e-9)
            return 1.0;
        if (std::abs (std::abs (d) - 1.0) < 1e-9)
            return 0.25;
        const double sinc = std::sin (std::numbers::pi * d) / (std::numbers::pi * d);
        return std::pow (sinc / (1.0 - d * d), 2.0);
    };
    double weighted = 0.0, weights = 0.0;
    for (auto k = (int) std::floor (centre - reach); k <= (int) std::ceil (centre + reach); ++k)
    {
        const double weight = 1.0 - std::abs (k - centre) / (reach + 0.5);
        if (weight > 0.0)
        {
            weighted += weight * spread (k - line);
            weights += weight;
        }
    }
    return 10.0 * std::log10 (weighted / weights * 2.0 * halfWidth);
}

const std::vector<float>& resonanceTest()
{
    static const auto test = makeResonanceStimulus (48000.0);
    return test;
}
} // namespace

TEST (ResonanceCuts, AWireChangesNothingAndNeverReacts)
{
    const auto& input = resonanceTest();
    const auto s = measureResonanceCuts (input, input, 48000.0);
    ASSERT_TRUE (s.measured);
    for (double r : readings (s))
        EXPECT_NEAR (r, 0.0, 0.1);
    EXPECT_NEAR (s.precisionDb, 0.0, 0.1);
    EXPECT_NEAR (s.holdsDb, 0.0, 0.1);
    EXPECT_EQ (s.reactsInMs, vhNotMeasured) << "the late resonance is not cut by 3 dB";
}

TEST (ResonanceCuts, AGainCutsEverythingAlikeAtOnce)
{
    // Power ratios of a gain g read 20 log10 (g) in every band and every frame; the cut is at
    // its final depth from the first median of five 5 ms frames, the third frame after 8 s.
    struct Case { double rate; double reactsInMs; };
    for (const auto& c : { Case { 48000.0, 10.0 }, Case { 44100.0, 2.0 * 220.0 / 44100.0 * 1000.0 } })
    {
        SCOPED_TRACE (c.rate);
        const auto input = c.rate == 48000.0 ? resonanceTest() : makeResonanceStimulus (c.rate);
        const auto s = measureResonanceCuts (input, scaledFrom (input, std::pow (10.0, -6.0 / 20.0)), c.rate);
        ASSERT_TRUE (s.measured);
        for (double r : readings (s))
            EXPECT_NEAR (r, -6.0, 0.05);
        EXPECT_NEAR (s.precisionDb, 0.0, 0.05);
        EXPECT_NEAR (s.holdsDb, 0.0, 0.05);
        EXPECT_NEAR (s.reactsInMs, c.reactsInMs, 1e-6);
    }
}

TEST (ResonanceCuts, OurEffectAsAWireAndAsASixDecibelCut)
{
    // The resonance test played through our test effect, as a wire and at exactly -6 dB.
    const auto& input = resonanceTest();
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestEffect"), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    struct Case { const char* mode; const char* gainDb; double readsDb; };
    for (const auto& c : { Case { "Wire", "0", 0.0 }, Case { "Gain", "-6", -6.0 } })
    {
        SCOPED_TRACE (c.mode);
        ASSERT_TRUE (testplugins::setByText (*plugin, "Mode", c.mode));
        ASSERT_TRUE (testplugins::setByText (*plugin, "Gain", c.gainDb));
        const std::vector<double> played (input.begin(), input.end());
        std::vector<double> rendered;
        ASSERT_TRUE (renderThroughPluginFloat (*plugin, played, (int) played.size(), 512, 0, rendered, error,
                                               nullptr, 0.0f, 1.0f, {})) << error;

        const auto s = measureResonanceCuts (input, std::vector<float> (rendered.begin(), rendered.end()), 48000.0);
        ASSERT_TRUE (s.measured);
        for (double r : readings (s))
            EXPECT_NEAR (r, c.readsDb, c.readsDb == 0.0 ? 0.1 : 0.05);
        EXPECT_NEAR (s.precisionDb, 0.0, 0.05);
        EXPECT_NEAR (s.holdsDb, 0.0, 0.05);
        EXPECT_NEAR (s.reactsInMs, c.readsDb == 0.0 ? vhNotMeasured : 10.0, 1e-6);
    }
}

TEST (ResonanceCuts, ACutThatStartsLateIsTimed)
{
    // A -12 dB cut from 8.2 s: the 1250 Hz frames read it once most of their Hann-weighted power
    // lies past the step, within a frame (about 21 ms) of 200 ms after the resonance starts.
    const auto& input = resonanceTest();
    const auto s = measureResonanceCuts (input, scaledFrom (input, std::pow (10.0, -12.0 / 20.0), 8.2), 48000.0);
    ASSERT_TRUE (s.measured);
    EXPECT_NEAR (s.lateDb, -12.0, 0.05);
    EXPECT_NEAR (s.reactsInMs, 200.0, 21.0);
    EXPECT_NEAR (s.plainNoiseDb, 0.0, 0.05) << "nothing changed before 8.2 s";
    EXPECT_GT (s.holdsDb, 1.0) << "the planted cuts moved during 5..13 s";
}

TEST (ResonanceCuts, SilenceAndShortSignalsStayUnmeasured)
{
    const auto& input = resonanceTest();
    const std::vector<float> silence (input.size(), 0.0f);
    const std::vector<float> shortInput (input.begin(), input.begin() + 19 * 48000);
    // Silent from 1 s on, with a click before: still nothing to score.
    auto silentAfterOne = silence;
    silentAfterOne[100] = 1.0f;

    struct Case { const char* name; const std::vector<float>& in; const std::vector<float>& out; double rate; };
    const Case cases[] = {
        { "silent output", input, silence, 48000.0 },
        { "silent input", silence, input, 48000.0 },
        { "both silent", silence, silence, 48000.0 },
        { "output silent after 1 s", input, silentAfterOne, 48000.0 },
        { "19 s", shortInput, shortInput, 48000.0 },
        { "19 s output", input, shortInput, 48000.0 },
        { "19 s at 44.1 kHz", std::vector<float> (input.begin(), input.begin() + 19 * 44100), input, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectUnmeasured (measureResonanceCuts (c.in, c.out, c.rate));
    }
}

TEST (ResonanceCuts, ThirdOctaveChangeLeavesTheResonancesOut)
{
    // Bins 1 Hz wide (8192 Hz): B is A with +10 dB in one bin inside a resonance neighbourhood
    // (1250 Hz) and -20 dB in the eleven bins 95..105 of the band around 100 Hz, whose
    // 89.1..112.2 Hz reach bins 89..113.
    const std::vector<double> a (4097, 1.0);
    auto b = a;
    b[1250] = 10.0;
    for (size_t k = 95; k <= 105; ++k)
        b[k] = 0.01;

    const auto [restDb, restWorst] = thirdOctaveChange (a, b, 8192.0, true);
    const auto [allDb, allWorst] = thirdOctaveChange (a, b, 8192.0, false);
    EXPECT_LT (restDb, 0.0) << "only the cut bin counts";
    EXPECT_GT (allDb, restDb);
    EXPECT_NEAR (restWorst, 10.0 * std::log10 ((14.0 + 11.0 * 0.01) / 25.0), 1e-9);
    EXPECT_NEAR (allWorst, restWorst, 1e-12) << "the cut band changes more than the boosted one";

    const auto [sameDb, sameWorst] = thirdOctaveChange (a, a, 8192.0, true);
    EXPECT_EQ (sameDb, 0.0);
    EXPECT_EQ (sameWorst, 0.0);
}

TEST (SpectrumBeforeAfter, ASineReadsItsAmplitudeOnALogAxis)
{
    struct Case { double rate; float topHz; };
    for (const auto& c : { Case { 48000.0, 20000.0f }, Case { 44100.0, 19845.0f }, Case { 32000.0, 14400.0f }, Case { 96000.0, 20000.0f } })
    {
        SCOPED_TRACE (c.rate);
        std::vector<float> sine ((size_t) (3.0 * c.rate));
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = (float) std::sin (2.0 * std::numbers::pi * 1000.0 * (double) i / c.rate);
        const auto half = scaledFrom (sine, 0.5);

        const auto spectra = spectrumBeforeAfter (sine, half, c.rate, 0.0, 3.0);
        ASSERT_EQ (spectra.hz.size(), 400u);
        ASSERT_EQ (spectra.beforeDb.size(), 400u);
        ASSERT_EQ (spectra.afterDb.size(), 400u);
        EXPECT_FLOAT_EQ (spectra.hz.front(), 20.0f);
        EXPECT_FLOAT_EQ (spectra.hz.back(), c.topHz);

        size_t nearest = 0;
        for (size_t i = 0; i < spectra.hz.size(); ++i)
            if (std::abs (spectra.hz[i] - 1000.0f) < std::abs (spectra.hz[nearest] - 1000.0f))
                nearest = i;
        EXPECT_NEAR (spectra.beforeDb[nearest], smoothedSineDb (spectra.hz[nearest], 1000.0, c.rate), 0.05);
        EXPECT_NEAR (spectra.afterDb[nearest] - spectra.beforeDb[nearest], -6.02, 0.01);
        EXPECT_LT (spectra.beforeDb[nearest / 2], -100.0f) << "nothing far from the sine";
    }
}
