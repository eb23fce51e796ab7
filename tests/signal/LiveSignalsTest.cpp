/*
 * Checks the signal sources for live display: waveform values, the scope's period, pink noise, and
 * the material that makeLiveMaterial returns for source numbers 0 to 3. Expected values are worked
 * out by hand, from the filter coefficients, or from the stimulus functions the sources draw on.
 * File cases write their own files into a temporary folder, including ones that must yield
 * nothing.
 */
#include <gtest/gtest.h>

#include "signal/VhLiveSignals.h"
#include "signal/VhMaterialStimuli.h"
#include "support/AudioFiles.h"

#include <cmath>

using namespace audiofiles;

// The phase is given in cycles, so 0.25 is a quarter period. Waveform 2 rises in a line from -1
// over the cycle, 2 x 0.75 - 1 = 0.5; waveform 3 rises to 1 at the half cycle and falls back.
TEST (LiveSignals, WaveformsAtKnownPhases)
{
    struct Case { int waveform; double cycles; double value; };
    const Case cases[] = {
        { 0, 0.25, 1.0 },  { 0, 0.75, -1.0 }, { 7, 0.25, 1.0 },   // any unknown value is the sine
        { 1, 0.1, 1.0 },   { 1, 0.6, -1.0 },  { 1, 0.0, -1.0 },   // sin (0) is not above 0
        { 2, 0.0, -1.0 },  { 2, 0.5, 0.0 },   { 2, 0.75, 0.5 },
        { 3, 0.0, -1.0 },  { 3, 0.25, 0.0 },  { 3, 0.5, 1.0 },  { 3, 0.75, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (liveWaveformValue (c.waveform, c.cycles), c.value, 1e-12) << c.waveform << " at " << c.cycles;
}

TEST (LiveSignals, ScopePeriodIsWholeSamplesOfAtMost20Hz)
{
    EXPECT_EQ (liveScopePeriod (1000.0, 48000.0), 48);
    // At 10 Hz a period would be 4800 samples; the limit of 20 Hz halves it to 48000 / 20 = 2400.
    EXPECT_EQ (liveScopePeriod (10.0, 48000.0), 2400);
    EXPECT_EQ (liveScopePeriod (20.0, 192000.0), 9600);
    // 48000 / 30000 is only 1.6 samples, so the expected 4 is a lower bound and not a rounded
    // period.
    EXPECT_EQ (liveScopePeriod (30000.0, 48000.0), 4);
}

TEST (LiveSignals, PinkNoiseHasThePowerOfItsFilters)
{
    // White draws of variance 1/3 through y_i = a_i y_i + c_i w, summed with d w: the output
    // variance is 1/3 x (d^2 + 2 d sum c_i + sum_ij c_i c_j / (1 - a_i a_j)), times the gain squared.
    const double a[] = { 0.99765, 0.963, 0.57 }, c[] = { 0.099046, 0.2965164, 1.0526913 }, d = 0.1848;
    double weight = d * d;
    for (int i = 0; i < 3; ++i)
    {
        // The direct path and each filter share the current draw, which gives the cross term 2 d
        // c_i. Older draws fade by a_i a_j per sample in each product of two filters, and that
        // series sums to 1 / (1 - a_i a_j).
        weight += 2.0 * d * c[i];
        for (int j = 0; j < 3; ++j)
            weight += c[i] * c[j] / (1.0 - a[i] * a[j]);
    }
    const double gain = 0.18 * std::pow (10.0, -0.9) * 2.5;
    const double expectedDb = 10.0 * std::log10 (weight / 3.0 * gain * gain);

    VhLivePinkNoise pink;
    double sumSquares = 0.0;
    // The slowest filter, with 0.99765, remembers about 1 / 0.00235 = 425 samples. The 960000
    // samples here span that many times over, so the measured power settles within the 0.3 dB
    // allowed.
    constexpr int n = 20 * 48000;
    for (int i = 0; i < n; ++i)
    {
        const double v = pink.next();
        ASSERT_TRUE (std::isfinite (v));
        sumSquares += v * v;
    }
    EXPECT_NEAR (10.0 * std::log10 (sumSquares / n), expectedDb, 0.3);
}

TEST (LiveSignals, NoiseAndResonanceSourcesLoopTheirStimulus)
{
    const double rate = 48000.0;
    EXPECT_EQ (makeLiveMaterial (1, {}, rate), makeNoiseStimulus (false, rate));
    EXPECT_EQ (makeLiveMaterial (2, {}, rate), makeNoiseStimulus (true, rate));

    const auto resonances = makeResonanceStimulus (rate);
    const auto kept = makeLiveMaterial (3, {}, rate);
    ASSERT_EQ (kept.size(), (size_t) (4.4 * rate));
    // The kept part starts 8.5 s into the stimulus and lasts 4.4 s, so the stimulus must be at
    // least 12.9 s long or the comparison would read past its end.
    EXPECT_TRUE (std::equal (kept.begin(), kept.end(), resonances.begin() + (std::ptrdiff_t) (8.5 * rate)));
}

TEST (LiveSignals, AFileAtAnotherRateIsResampledAndOneWithinAHertzIsNot)
{
    const TempFolder folder;
    const auto at44 = makeToneFile (folder, "tone44.wav", 44100, 1);
    const auto at48 = makeToneFile (folder, "tone48.wav", 48000, 2);
    ASSERT_TRUE (at44.existsAsFile() && at48.existsAsFile());

    const auto resampled = makeLiveMaterial (0, at44, 48000.0);
    // The ratio is 44100 / 48000 = 0.91875 input samples per output sample, so 44100 samples
    // become 48000 and the tone still lasts one second.
    EXPECT_EQ (resampled.size(), (size_t) (44100 / (44100.0 / 48000.0)));
    // A 1 kHz half-scale sine stays one: about 48 samples per cycle, peak 0.5.
    float peak = 0.0f;
    int rising = 0;
    for (size_t i = 1; i < resampled.size(); ++i)
    {
        peak = std::max (peak, std::abs (resampled[i]));
        // Counts one crossing per cycle: the step must go from below zero to zero or above, so a
        // sample of exactly zero is not counted twice.
        rising += resampled[i - 1] < 0.0f && resampled[i] >= 0.0f ? 1 : 0;
    }
    EXPECT_NEAR (peak, 0.5f, 0.01f);
    EXPECT_NEAR (rising, 1000, 1);

    EXPECT_EQ (makeLiveMaterial (0, at48, 48000.5).size(), (size_t) 48000) << "the file's first channel, as it is";
}

TEST (LiveSignals, AnUnusableFileGivesNoMaterial)
{
    const TempFolder folder;
    const auto text = folder.file ("notes.wav");
    // The text carries the .wav extension, so the name alone must not be enough for the file to be
    // accepted.
    ASSERT_TRUE (text.replaceWithText ("not audio at all\n"));
    const auto crafted = makeToneFile (folder, "crafted.wav", 48000, 1);
    claimHugeLength (crafted);

    for (const auto& file : { folder.file ("missing.wav"), folder.folder, text, crafted, juce::File() })
        EXPECT_TRUE (makeLiveMaterial (0, file, 48000.0).empty()) << file.getFullPathName();
}
