// The stress tests' offline renderer, test tone and level measures. The renderer's rules are
// checked on fakes whose processBlock sees exactly what it is given; real test plug-ins show that
// a signal comes through unchanged and lands where its delay puts it.

#include "analyzers/VhStressLevels.h"
#include "analyzers/VhStressRenderer.h"
#include "analyzers/VhStressTone.h"
#include "signal/VhRenderComparison.h"
#include "signal/VhSoftwareTestSignal.h"
#include "support/FakePluginInstance.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace
{
// Neighbouring samples differ and the pattern repeats every 700 samples, which 512 does not
// divide, so a block that is shifted, swapped or played twice gives a mismatch in the exact
// comparisons below.
std::vector<float> ramp (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.001f * (float) (i % 700) - 0.3f;
    return x;
}

// Takes a ratio of amplitudes, not powers: 0.5 gives -6.02 dB. A ratio of 0 gives minus infinity.
double dbOfRatio (double ratio)
{
    return 20.0 * std::log10 (ratio);
}
} // namespace

TEST (StressRenderer, EdgeCasesOfBlocksChannelsAndBadSamples)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        int outputs;
        // Receives the number of the block, counted from 0, and returns the wanted length, which
        // the renderer brings into 1 to 512. The last block is cut to what is left: of 600
        // samples, 37 and 500 leave 63.
        VhBlockSizeFunction blockSize;
        std::function<void (juce::AudioBuffer<float>&)> process; // after the wire
        int length;
        std::vector<int> blocks;  // block lengths the plug-in is given
        // Counted per sample and not per channel. Infinity in both channels at sample 3 counts
        // once, while a NaN at sample 5 of each block counts twice over blocks of 512 and 88
        // samples, at output samples 5 and 512 + 5 = 517.
        int nonFinite;
        std::vector<int> zeroed;  // output samples that read 0 instead of the input
    };
    // Shared with the six-output case through its reference capture. One non-zero sample turns it
    // false for good, so it can be read once after all the cases have run.
    bool extraChannelsWereClear = true;
    const Case cases[] = {
        { "a block length of 0 plays single samples", 2, [] (int) { return 0; }, nullptr, 3, { 1, 1, 1 }, 0, {} },
        { "a negative block length plays single samples", 2, [] (int) { return -7; }, nullptr, 2, { 1, 1 }, 0, {} },
        { "a block length of 4096 plays 512", 2, [] (int) { return 4096; }, nullptr, 1100, { 512, 512, 76 }, 0, {} },
        { "no function plays 512", 2, nullptr, nullptr, 1030, { 512, 512, 6 }, 0, {} },
        { "the block number picks the length", 2, [] (int n) { return n == 0 ? 37 : 500; }, nullptr, 600, { 37, 500, 63 }, 0, {} },
        { "six outputs: channels 2 to 5 are cleared before each block", 6, [] (int) { return 100; },
          [&] (juce::AudioBuffer<float>& b)
          {
              for (int c = 2; c < b.getNumChannels(); ++c)
              {
                  // Looks before writing: from the second block on, these channels would still
                  // hold the signal and the 0.5 written below if the renderer did not clear them.
                  for (int i = 0; i < b.getNumSamples(); ++i)
                      extraChannelsWereClear = extraChannelsWereClear && b.getSample (c, i) == 0.0f;
                  // A gain of 0 followed by an add with a ramp from 1 to 1 leaves a plain copy of
                  // channel 0 here, so nearly the whole channel is dirty for the next block and
                  // not just one sample.
                  b.applyGain (c, 0, b.getNumSamples(), 0.0f);
                  b.addFromWithRamp (c, 0, b.getReadPointer (0), b.getNumSamples(), 1.0f, 1.0f);
                  b.setSample (c, 0, 0.5f); // leftovers the next block must not see
              }
          },
          300, { 100, 100, 100 }, 0, {} },
        { "NaN on the right only is counted and the left output zeroed", 2, nullptr,
          [=] (juce::AudioBuffer<float>& b) { b.setSample (1, 5, nan); }, 600, { 512, 88 }, 2, { 5, 517 } },
        { "infinity on the left is counted once per sample", 2, nullptr,
          [] (juce::AudioBuffer<float>& b)
          {
              // Both channels go bad at the same sample, which tells a count of samples from a
              // count of channel values: the case expects 1, not 2.
              b.setSample (0, 3, std::numeric_limits<float>::infinity());
              b.setSample (1, 3, std::numeric_limits<float>::infinity());
          },
          512, { 512 }, 1, { 3 } },
    };

    for (const auto& c : cases)
    {
        testfakes::FakePluginInstance fake ("Fake", {}, 2, c.outputs);
        std::vector<int> blocks;
        fake.process = [&] (juce::AudioBuffer<float>& b)
        {
            // The buffer must be as wide as the larger of the stereo input and the plug-in's
            // outputs, so the six-output case sees 6 channels and the others 2.
            EXPECT_EQ (b.getNumChannels(), std::max (2, c.outputs)) << c.what;
            blocks.push_back (b.getNumSamples());
            if (c.process)
                c.process (b);
        };
        // A new renderer on a new fake for each case, so the count of non-finite samples and the
        // buffer contents of one case cannot leak into the next.
        VhStressRenderer renderer (fake);
        const auto input = ramp (c.length);
        const auto output = renderer.render (input, c.blockSize);

        EXPECT_EQ (blocks, c.blocks) << c.what;
        EXPECT_EQ (renderer.nonFiniteCount(), c.nonFinite) << c.what;
        // ASSERT and not EXPECT, because the loop below indexes the output by the input's length.
        ASSERT_EQ (output.size(), input.size()) << c.what;
        for (size_t i = 0; i < input.size(); ++i)
        {
            const bool zeroed = std::find (c.zeroed.begin(), c.zeroed.end(), (int) i) != c.zeroed.end();
            // Compared without a tolerance: the fake leaves the left channel alone but for the bad
            // samples, so every other sample has to come back bit for bit.
            ASSERT_EQ (output[i], zeroed ? 0.0f : input[i]) << c.what << " at " << i;
        }
    }
    EXPECT_TRUE (extraChannelsWereClear);
}

TEST (StressRenderer, SilencePlaysWholeBlocksAndTheLastOneCut)
{
    testfakes::FakePluginInstance fake ("Fake");
    std::vector<int> blocks;
    bool silent = true;
    fake.process = [&] (juce::AudioBuffer<float>& b)
    {
        blocks.push_back (b.getNumSamples());
        // The magnitude is taken over all channels of the block, so leftovers in the right channel
        // would show as well.
        silent = silent && b.getMagnitude (0, b.getNumSamples()) == 0.0f;
    };
    VhStressRenderer renderer (fake);
    renderer.render (std::vector<float> (700, 0.9f)); // leaves signal in the buffer
    // The first render has already logged its own blocks of 512 and 188 samples and turned the
    // flag false; both are reset so that only the silence is judged.
    blocks.clear();
    silent = true;
    renderer.renderSilence (1030);
    EXPECT_EQ (blocks, (std::vector<int> { 512, 512, 6 }));
    EXPECT_TRUE (silent);
}

TEST (StressRenderer, AQuadPluginPlaysThroughItsExtraOutputs)
{
    juce::String error;
    // Loaded for blocks of 512 samples, the longest the renderer plays.
    auto quad = testplugins::load (testplugins::ours ("KeldaraTestQuad"), 48000.0, 512, error);
    ASSERT_NE (quad, nullptr) << error;
    ASSERT_EQ (quad->getTotalNumOutputChannels(), 4);
    VhStressRenderer renderer (*quad);
    const auto input = makeSoftwareTestSignal (48000.0, 0);
    // Lengths run 1, 38, 75 and so on and wrap at 600. Requests above 512, such as 519 for block
    // 14, also exercise the upper limit.
    const auto output = renderer.render (input, [] (int n) { return 1 + (n * 37) % 600; });
    EXPECT_EQ (renderer.nonFiniteCount(), 0);
    EXPECT_EQ (nullDepthDb (input, output, 0), -300.0);
}

using StressSoftwareSignal = slotfixture::LoneSlot;

TEST_F (StressSoftwareSignal, ComesBackUnchangedOrWhereTheDelayPutsIt)
{
    load (testplugins::ours ("KeldaraTestEffect"));
    auto& plugin = *slot.firstPlugin();
    const auto signal = makeSoftwareTestSignal (44100.0, 0);

    // Runs before the delay is set further down, because this reading and the uneven one need the
    // effect to act as a plain wire.
    const auto wire = renderSoftwareSignal (slot, plugin, 44100.0);
    EXPECT_EQ (wire.nonFiniteCount, 0);
    EXPECT_EQ (nullDepthDb (signal, wire.output, 0), -300.0);

    // Blocks alternate between 1 and 333 samples. The output must equal that of the regular run
    // sample for sample, so the result may not depend on how the signal is cut up.
    const auto uneven = renderSoftwareSignal (slot, plugin, 44100.0, [] (int n) { return n % 2 == 0 ? 1 : 333; });
    EXPECT_EQ (uneven.output, wire.output);

    ASSERT_TRUE (testplugins::setByText (plugin, "Delay", "37"));
    const auto delayed = renderSoftwareSignal (slot, plugin, 44100.0);
    EXPECT_EQ (findBestAlignment (signal, delayed.output, 100), 37);
    // Finding the lag is not enough: once shifted by those 37 samples the signal must also null as
    // deeply as the wire did, which shows that the delay changed nothing but the position.
    EXPECT_EQ (nullDepthDb (signal, delayed.output, 37), -300.0);
}

TEST (StressTone, SingleAndThreeTonesContinueAcrossCalls)
{
    VhStressTone tone;
    tone.rate = 48000.0;
    // Two whole cycles in 512 samples, 187.5 Hz, so the tone has the same phase at the start of
    // each 512-sample period.
    tone.frequency = 2.0 * 48000.0 / 512.0;
    // The tone keeps its position in its counter, which each call moves on by the samples it made.
    // That is why the second call carries on the wave where this one stops.
    const auto first = makeStressTone (tone, 300, 0.25, false);
    const auto second = makeStressTone (tone, 300, 0.25, false);
    EXPECT_EQ (tone.counter, 600);
    EXPECT_FLOAT_EQ (first[0], 0.25f);
    // Index 212 of the second call is sample 300 + 212 = 512 of the whole tone.
    EXPECT_FLOAT_EQ (second[256 - 44], 0.25f); // two periods in 512 samples: a peak at sample 512
    EXPECT_NEAR (second[299], 0.25 * std::cos (2.0 * std::numbers::pi * tone.frequency * 599 / 48000.0), 1.0e-7);

    tone.multitone = true;
    tone.tones = { 93.75, 750.0, 3750.0 };
    tone.gain = 4.0f;
    // Back to sample 0, where all three cosines are at their peak and simply add up.
    tone.counter = 0;
    // Each of the three tones has half the amplitude, and the gain comes on top: 3 x 0.125 x 4 =
    // 1.5. The sum passes 1.0 without being limited.
    EXPECT_FLOAT_EQ (makeStressTone (tone, 1, 0.25, false)[0], 3 * 0.25f * 0.5f * 4.0f);

    // The noise restarts at every call and ignores amplitude and gain.
    tone.counter = 0;
    // Amplitude 0 while the gain is still 4 and the three tones are still switched on: whatever
    // comes out is the noise alone.
    const auto noisy = makeStressTone (tone, 64, 0.0, true);
    tone.counter = 0;
    EXPECT_EQ (makeStressTone (tone, 64, 0.0, true), noisy);
    float peak = 0.0f;
    for (float v : noisy)
        peak = std::max (peak, std::abs (v));
    EXPECT_LE (peak, 0.25f);
    // The lower bound keeps the test from passing on silence or on noise that is far too quiet.
    EXPECT_GT (peak, 0.15f);
}

TEST (StressTone, SettlingEndsAsTheLevelHoldsStill)
{
    const double rate = 48000.0;
    const int chunk = (int) vhWholeBlocks (0.25 * rate);
    // Returns how many chunks settleLevel played before it stopped, and hands back its level
    // through the reference.
    const auto settledAfter = [&] (std::function<void (juce::AudioBuffer<float>&)> process, int latency, double& level)
    {
        testfakes::FakePluginInstance fake ("Fake");
        std::int64_t played = 0;
        // Counts before calling the case's own process, so every sample played is included,
        // whatever that process does to the buffer.
        fake.process = [&] (juce::AudioBuffer<float>& b) { played += b.getNumSamples(); if (process) process (b); };
        VhStressRenderer renderer (fake);
        VhStressTone tone;
        tone.rate = rate;
        tone.frequency = 2.0 * rate / 512.0;
        level = settleLevel (renderer, tone, latency);
        // The run-in of latency plus half a second, in whole blocks, is taken off first; the
        // remainder divided by the chunk length is the number of level readings.
        return (played - vhWholeBlocks (latency + 0.5 * rate)) / chunk; // chunks of tone played
    };

    double level = 0.0;
    // Silence holds still from the start, so three chunks is the count for a level that does not
    // move at all. It settles at 0 and is not taken for a failure.
    EXPECT_EQ (settledAfter ([] (juce::AudioBuffer<float>& b) { b.clear(); }, 0, level), 3);
    EXPECT_EQ (level, 0.0);

    EXPECT_EQ (settledAfter (nullptr, 100, level), 3);
    EXPECT_NEAR (level, 0.25 / std::sqrt (2.0), 1.0e-6); // a wire gives the tone's RMS

    std::int64_t n = 0; // a gain that keeps falling by 0.2 dB per chunk never settles
    EXPECT_EQ (settledAfter ([&] (juce::AudioBuffer<float>& b)
                             {
                                 // n / chunk is an integer division, so the gain is constant for
                                 // one chunk's length and then drops by a factor of 10^-0.01,
                                 // which is 0.2 dB. The loop must therefore give up by itself,
                                 // after 32 chunks.
                                 b.applyGain ((float) std::pow (10.0, -0.01 * (double) (n / chunk)));
                                 n += b.getNumSamples();
                             },
                             0, level),
               32);

    // One NaN, in the right channel only, ends the run after the first chunk, with -1 as the
    // level; a true level cannot be negative.
    EXPECT_EQ (settledAfter ([] (juce::AudioBuffer<float>& b) { b.setSample (1, 0, std::numeric_limits<float>::quiet_NaN()); }, 0, level), 1);
    EXPECT_EQ (level, -1.0);

    testfakes::FakePluginInstance wire ("Wire");
    // The time returned covers the three chunks of 0.25 s alone, without the half second of
    // run-in.
    EXPECT_DOUBLE_EQ (timeToSettle (wire, rate), 3.0 * chunk / rate);
}

TEST (StressLevels, HighPassIsSixDecibelsDownAtItsCutoff)
{
    const double rate = 48000.0;
    for (double cutoff : { 200.0, 1000.0, 5000.0 })
    {
        // Level of the output relative to the input, both taken over the second half of a
        // two-second sine, so the sine's own level cancels out.
        const auto levelAt = [&] (double hz)
        {
            std::vector<float> sine (96000);
            for (size_t i = 0; i < sine.size(); ++i)
                sine[i] = (float) std::sin (2.0 * std::numbers::pi * hz * (double) i / rate);
            const auto out = highPass4 (sine, rate, cutoff);
            const std::vector<float> tail (out.begin() + 48000, out.end()); // past the transient
            const std::vector<float> in (sine.begin() + 48000, sine.end());
            return dbOfRatio (rmsOfFirst (tail, tail.size()) / rmsOfFirst (in, in.size()));
        };
        // Half the amplitude is -6.02 dB. A plain fourth-order Butterworth high-pass would read
        // -3.01 dB here and fail.
        EXPECT_NEAR (levelAt (cutoff), 20.0 * std::log10 (0.5), 0.01) << cutoff;
        // The cap matters for the 5 kHz cutoff: 8 x 5000 = 40000 Hz lies above half the sample
        // rate and would fold back.
        EXPECT_NEAR (levelAt (std::min (cutoff * 8.0, 20000.0)), 0.0, 0.05) << cutoff;
        EXPECT_LT (levelAt (cutoff / 4.0), -45.0) << cutoff; // 24 dB per octave, two octaves below
    }
}

TEST (StressLevels, AveragePeriodFormatsAndRms)
{
    std::vector<float> x (6000);
    // Each sample holds its position within its 512-sample period, and 1 more from sample 1000 on,
    // so an average shows both which samples went into it and how they were lined up.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (i % 512) + (i >= 1000 ? 1.0f : 0.0f);

    const auto last9 = averagePeriod (x, 5608, 4608); // samples 1000 .. 5607: 9 periods, all +1
    // The window starts at sample 1000, which is position 488 of a period, yet entry b still reads
    // b + 1: entries follow the absolute sample number and not the distance from the window's
    // start.
    for (int b : { 0, 100, 511 })
        EXPECT_DOUBLE_EQ (last9[(size_t) b], b + 1.0) << b;

    const auto early = averagePeriod (x, 1024, 4608); // from sample 0 only: two periods of 9
    // Position 7 holds the value 7 at samples 7 and 519. Their sum of 14 is still divided by the
    // nine periods asked for, which gives 1.56.
    EXPECT_DOUBLE_EQ (early[7], 2.0 * 7.0 / 9.0);
    // A length of 100 is raised to one full period of 512, so sample 519 alone supplies this
    // entry.
    EXPECT_DOUBLE_EQ (averagePeriod (x, 1024, 100)[7], 7.0); // at least one period: 512 .. 1023

    const struct { double rate; const char* text; } rates[] = {
        { 44100.0, "44.1 kHz" }, { 48000.0, "48 kHz" }, { 88200.0, "88.2 kHz" }, { 96000.0, "96 kHz" },
        { 22050.0, "22 kHz" }, // 220.5 tenths: a tie goes to the even 220
        { 22150.0, "22.2 kHz" }, // 221.5 tenths: to the even 222
    };
    for (const auto& r : rates)
        EXPECT_EQ (formatKhz (r.rate), r.text) << r.rate;
    EXPECT_EQ (countText (3, 12), " (3 of 12)");

    // An empty list reads as 0 and not as NaN, although four samples were asked for.
    EXPECT_EQ (rmsOfFirst ({}, 4), 0.0);
    // The mean of 9 and 16 is 12.5; the 100 lies past the first two samples and must not count.
    EXPECT_DOUBLE_EQ (rmsOfFirst ({ 3.0f, 4.0f, 100.0f }, 2), std::sqrt (12.5));
    EXPECT_DOUBLE_EQ (rmsOf (std::vector<double> { 1.0, -1.0 }), 1.0);
    // The missing second value of the shorter list counts as 0: differences of 0 and 2 have a mean
    // square of 2.
    EXPECT_DOUBLE_EQ (rmsOfDifference ({ 1.0, 2.0 }, { 1.0 }), std::sqrt (2.0));
}
