#include "signal/VhChannelMode.h"
#include "signal/VhLevelRenders.h"
#include "support/FakePluginInstance.h"
#include "support/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <random>

namespace
{
constexpr double levelToneHz = 1000.0; // 48 samples a period: the sine reaches +1 and -1 exactly

/** A processor that delays both channels by `delay` samples and then writes `bad` over the
    output samples whose numbers (counted from the first block) are in badSamples. */
struct DelayingFake
{
    explicit DelayingFake (int delay, std::vector<std::pair<std::int64_t, float>> badSamples = {})
    {
        fake.prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
        fake.process = [this, delay, badSamples] (juce::AudioBuffer<float>& buffer)
        {
            for (int c = 0; c < 2; ++c)
                if (lines[c].empty())
                    lines[c].assign ((size_t) delay, 0.0f);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                for (int c = 0; c < 2; ++c)
                {
                    lines[c].push_back (buffer.getSample (c, i));
                    buffer.setSample (c, i, lines[c].front());
                    lines[c].pop_front();
                }
                for (const auto& [n, value] : badSamples)
                    if (n == played + i)
                        for (int c = 0; c < 2; ++c)
                            buffer.setSample (c, i, value);
            }
            played += buffer.getNumSamples();
        };
    }

    VhLevelRender render (std::int64_t total, int channelMode = VhChannelMode::left)
    {
        return { fake, testsupport::sampleRate, testsupport::blockSize, levelToneHz, total, channelMode, {}, 0.0, nullptr, 0.0f, 1.0f, {} };
    }

    testfakes::FakePluginInstance fake { "delay" };
    std::deque<float> lines[2];
    std::int64_t played = 0;
};

double amplitudeOf (double db) { return std::pow (10.0, db / 20.0); }

/** What the render feeds at sample n for an amplitude: the tone narrowed to float. */
double fed (double amplitude, std::int64_t n)
{
    return (double) (float) (amplitude * std::sin (2.0 * std::numbers::pi * levelToneHz / testsupport::sampleRate * (double) n));
}
} // namespace

TEST (LevelRenders, EachDetectorReadsTheSteadyStepsOfAPlainSineInEveryChannelMode)
{
    // Three rising steps of 6 dB; each measured end holds 100 whole periods, whose peaks are the
    // amplitude and whose RMS is the amplitude over root 2. Right, mid and side keep the left
    // channel's samples here, as the side mode feeds the right channel negated.
    const VhStaircase stairs { -20.0, 6.0, 3, 3, 4800, 9600, 4800 };
    const auto total = stairs.settle + stairs.steps * stairs.stepLength;
    struct Case { int detector; double perAmplitude; };
    const Case cases[] = { { 0, 1.0 }, { 1, 1.0 }, { 2, 1.0 }, { 3, 1.0 / std::numbers::sqrt2 } };
    for (const int mode : { VhChannelMode::left, VhChannelMode::right, VhChannelMode::mid, VhChannelMode::side })
        for (const auto& c : cases)
        {
            DelayingFake processor (0);
            std::vector<VhStepStats> up (3), down;
            for (auto& step : up)
                step.detector = c.detector;
            bool nonFinite = false;
            ASSERT_TRUE (renderStaircase (processor.render (total, mode), stairs, up, down, nonFinite));
            EXPECT_FALSE (nonFinite);
            for (int k = 0; k < 3; ++k)
            {
                const double expected = c.perAmplitude * amplitudeOf (-20.0 + 6.0 * k);
                EXPECT_NEAR (up[(size_t) k].reading(), expected, 1e-6 * expected) << "mode " << mode << ", detector " << c.detector << ", step " << k;
                EXPECT_EQ (up[(size_t) k].count, 4800);
            }
        }
}

TEST (LevelRenders, NonFiniteOutputIsFlaggedAndLeftOutOfTheSteps)
{
    const VhStaircase stairs { -20.0, 6.0, 2, 2, 4800, 9600, 4800 };
    const auto total = stairs.settle + stairs.steps * stairs.stepLength;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    struct Case { const char* where; std::int64_t sample; float value; int countedInStep1; };
    const Case cases[] = {
        { "in a measured end", stairs.settle + 2 * stairs.stepLength - 100, nan, 4799 },
        { "in a measured end, infinite", stairs.settle + 2 * stairs.stepLength - 1, infinity, 4799 },
        { "while settling", 100, infinity, 4800 },
        { "before a measured end", stairs.settle + stairs.stepLength + 10, nan, 4800 },
    };
    for (const auto& c : cases)
    {
        DelayingFake processor (0, { { c.sample, c.value } });
        std::vector<VhStepStats> up (2), down;
        for (auto& step : up)
            step.detector = 3;
        bool nonFinite = false;
        ASSERT_TRUE (renderStaircase (processor.render (total), stairs, up, down, nonFinite)) << c.where;
        EXPECT_TRUE (nonFinite) << c.where;
        EXPECT_EQ (up[1].count, c.countedInStep1) << c.where;
        EXPECT_NEAR (up[1].reading(), amplitudeOf (-14.0) / std::numbers::sqrt2, 1e-3 * amplitudeOf (-14.0)) << c.where;

        std::vector<VhStepStats> peaks (2);
        DelayingFake again (0, { { c.sample, c.value } });
        ASSERT_TRUE (renderStaircasePeaks (again.render (total), stairs, peaks)) << c.where;
        EXPECT_NEAR (peaks[1].reading(), amplitudeOf (-14.0), 1e-6) << c.where;
    }
}

TEST (LevelRenders, TheRmsDetectorRoundsEachSquareBeforeItsSumOnEveryProcessor)
{
    // Wide registers could fuse a square into its sum, rounding once where a plain product and sum
    // round twice: the same output would read differently from one processor to the next. Short
    // steps show it: there a square is as large as the sum it joins, and about one step in five
    // would end a bit apart.
    std::mt19937_64 random (51);
    std::uniform_real_distribution<double> draw (-1.0, 1.0);
    int apart = 0;
    for (int step = 0; step < 1000; ++step)
    {
        // The first sample is not finite in every other step: the stats then take the rest as a
        // stretch of its own.
        std::vector<double> y (4);
        for (auto& v : y)
            v = draw (random);
        if (step % 2 == 1)
            y[0] = std::numeric_limits<double>::quiet_NaN();

        double expected = 0.0;
        for (const double v : y)
        {
            if (! std::isfinite (v))
                continue;
            volatile double square = v * v; // rounded on its own
            expected += square;
        }
        VhStepStats stats;
        stats.detector = 3;
        EXPECT_EQ (stats.addFinite (y.data(), (int) y.size()), step % 2 == 0);
        apart += stats.sumSquares != expected;
    }
    EXPECT_EQ (apart, 0) << "steps whose sum of squares is not the plain one, bit for bit";
}

TEST (LevelRenders, BurstEnvelopesFollowTheScheduleAndTheDelayedOutputBinByBin)
{
    // Bins of 40 samples (not a whole period) from sample 300; the burst starts and ends inside
    // a bin, the envelope's last bin takes the 25 samples left over, and the output is read
    // `delay` samples late, as the processor delays it. One non-finite output sample (a NaN, or an
    // infinity of either sign) is flagged and left out of its bin.
    constexpr int delay = 37;
    VhLevelBurst burst;
    burst.lowAmplitude = amplitudeOf (-30.0);
    burst.highAmplitude = amplitudeOf (-6.0);
    burst.afterAmplitude = amplitudeOf (-40.0);
    burst.envelopeStart = 300;
    burst.binLength = 40;
    burst.bins = 60;
    burst.envelopeLength = 60 * 40 + 25;
    burst.burstStart = 300 + 5 * 40 + 13;
    burst.burstLength = 20 * 40 + 9;
    burst.latency = delay;
    const auto total = burst.envelopeStart + burst.envelopeLength + delay + testsupport::blockSize;
    const std::int64_t nanAt = 300 + delay + 30 * 40 + 7;

    const auto amplitudeAt = [&] (std::int64_t n)
    {
        if (n < burst.burstStart)
            return burst.lowAmplitude;
        return n < burst.burstStart + burst.burstLength ? burst.highAmplitude : burst.afterAmplitude;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity })
    {
        DelayingFake processor (delay, { { nanAt, bad } });
        std::vector<double> input, output;
        bool nonFinite = false;
        ASSERT_TRUE (renderLevelBurst (processor.render (total), burst, input, output, nonFinite));
        EXPECT_TRUE (nonFinite) << bad;
        ASSERT_EQ (input.size(), 60u);
        ASSERT_EQ (output.size(), 60u);

        for (int bin = 0; bin < 60; ++bin)
        {
            const auto from = burst.envelopeStart + bin * burst.binLength;
            const auto to = bin == 59 ? burst.envelopeStart + burst.envelopeLength : from + burst.binLength;
            double scheduled = 0.0, heard = 0.0;
            for (auto n = from; n < to; ++n)
            {
                scheduled = std::max (scheduled, amplitudeAt (n));
                if (n + delay != nanAt)
                    heard = std::max (heard, std::abs (fed (amplitudeAt (n), n)));
            }
            EXPECT_EQ (input[(size_t) bin], scheduled) << "bin " << bin;
            // The render's tone and std::sin may round a float apart.
            EXPECT_NEAR (output[(size_t) bin], heard, 1e-7 * heard) << "bin " << bin << ", " << bad;
        }
    }
}
