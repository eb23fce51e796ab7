// The robustness tests' probe signal and the two comparisons of renders: the null depth of one
// render against another and the lag that lines them up. Truths from the definition of energy
// ratios: a copy cancels completely, half of it leaves a quarter of the energy (-6.02 dB).

#include "signal/VhRenderComparison.h"
#include "signal/VhSoftwareTestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
std::vector<float> scaledByGain (std::vector<float> x, float gain)
{
    for (auto& v : x)
        v *= gain;
    return x;
}

/** x delayed by d samples: y[i + d] = x[i]. */
std::vector<float> delayed (const std::vector<float>& x, int d)
{
    std::vector<float> y ((size_t) d, 0.0f);
    y.insert (y.end(), x.begin(), x.end());
    return y;
}
} // namespace

TEST (SoftwareTestSignal, HasItsSectionsAndIsTheSameEveryTime)
{
    const auto signal = makeSoftwareTestSignal (48000.0, 0);
    ASSERT_EQ (signal.size(), 19200u + 19200u + 14400u + 19200u);
    EXPECT_EQ (signal, makeSoftwareTestSignal (48000.0, 0));
    EXPECT_EQ (makeSoftwareTestSignal (48000.0, 300).size(), signal.size() + 300);
    EXPECT_EQ (makeSoftwareTestSignal (48000.0, -5).size(), signal.size());

    const auto peak = [&] (size_t from, size_t to)
    {
        float p = 0.0f;
        for (size_t i = from; i < to; ++i)
            p = std::max (p, std::abs (signal[i]));
        return p;
    };
    EXPECT_LE (peak (0, 19200), 0.25f);
    EXPECT_GT (peak (0, 19200), 0.24f);              // white noise reaches near its bound
    EXPECT_LE (peak (19200, 38400), 0.4f);           // two sines at 0.2
    EXPECT_GT (peak (19200, 38400), 0.35f);
    EXPECT_LE (peak (38400, 52800), 0.5f);           // bursts from 0.5 of the noise
    EXPECT_EQ (peak (52800, signal.size()), 0.0f);   // the silence left for latency and tails
    EXPECT_FLOAT_EQ (signal[19200], 0.0f);           // both sines start at phase 0
}

TEST (NullDepth, CancelsToTheFloorAndScalesWithTheResidue)
{
    const auto a = makeSoftwareTestSignal (48000.0, 0);
    const std::vector<float> silence (a.size(), 0.0f);

    EXPECT_EQ (nullDepthDb (a, a, 0), -300.0);
    EXPECT_NEAR (nullDepthDb (a, scaledByGain (a, 0.5f), 0), 20.0 * std::log10 (0.5), 1.0e-6);
    EXPECT_NEAR (nullDepthDb (a, silence, 0), 0.0, 1.0e-12);
    EXPECT_NEAR (nullDepthDb (a, scaledByGain (a, -1.0f), 0), 20.0 * std::log10 (2.0), 1.0e-6);
    EXPECT_EQ (nullDepthDb ({}, a, 0), -999.0);
    EXPECT_EQ (nullDepthDb (silence, a, 0), -999.0);

    // Read past b's end, the missing samples count as 0: only the part inside cancels.
    const std::vector<float> ones (100, 1.0f);
    EXPECT_NEAR (nullDepthDb (ones, ones, 50), 10.0 * std::log10 (0.5), 1.0e-9);
    EXPECT_NEAR (nullDepthDb (ones, ones, -50), 10.0 * std::log10 (0.5), 1.0e-9);
    EXPECT_EQ (nullDepthDb (a, delayed (a, 37), 37), -300.0);
}

TEST (BestAlignment, FindsTheDelayOfACopyUprightOrInverted)
{
    const auto a = makeSoftwareTestSignal (48000.0, 0);
    struct Case { const char* what; std::vector<float> b; int maxLag; int lag; float polarity; };
    const Case cases[] = {
        { "itself", a, 100, 0, 1.0f },
        { "delayed by 37", delayed (a, 37), 100, 37, 1.0f },
        { "delayed by 37 and inverted", scaledByGain (delayed (a, 37), -1.0f), 100, 37, -1.0f },
        { "inverted", scaledByGain (a, -1.0f), 100, 0, -1.0f },
        { "delayed by 100", delayed (a, 100), 16384, 100, 1.0f },
        { "early by 37", std::vector<float> (a.begin() + 37, a.end()), 100, -37, 1.0f },
    };
    for (const auto& c : cases)
    {
        const int lag = findBestAlignment (a, c.b, c.maxLag);
        EXPECT_EQ (lag, c.lag) << c.what;
        if (c.lag >= 0) // an early copy lacks a's first samples, so it cannot cancel all of a
        {
            EXPECT_EQ (nullDepthDb (a, scaledByGain (c.b, c.polarity), lag), -300.0) << c.what;
        }
    }
}

TEST (BestAlignment, TakesTheLowestLagOnATieAndStaysInsideItsRange)
{
    const std::vector<float> silence (64, 0.0f);
    EXPECT_EQ (findBestAlignment (silence, silence, 5), -5);

    const auto a = makeSoftwareTestSignal (8000.0, 0);
    for (int maxLag : { 0, 10 })
        EXPECT_LE (std::abs (findBestAlignment (a, delayed (a, 37), maxLag)), maxLag);
}
