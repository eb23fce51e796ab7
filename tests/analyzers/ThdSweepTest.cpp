/*
 * Checks the distortion sweep over level and over frequency against values worked out from
 * formulas. Each test puts a real test plug-in or a fake into the fixture's slot, fills the sweep
 * parameters, and reads what runThdSweep returns. The result is a set of parallel lists in which
 * entry i belongs to point i of the axis, and harmonicDb[0] is the second harmonic, so
 * harmonicDb[k] is harmonic k + 2. A point that cannot be measured reads NaN and the sweep goes
 * on, whereas a cancelled or broken run sets the error and keeps the points already finished.
 */
#include <gtest/gtest.h>

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "support/ClippedSine.h"
#include "support/Decibels.h"
#include "support/FakePluginInstance.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <limits>

using testfakes::addFakeToSlot;

namespace
{
struct SweepFixture : slotfixture::LoneSlot
{
    // The reference points to the plug-in inside the slot, so use it only while that plug-in stays
    // loaded.
    juce::AudioPluginInstance& loadOurs (const juce::String& name)
    {
        load (testplugins::ours (name));
        return *slot.firstPlugin();
    }

    // Both ends are included in the number of points: -30 to 0 dB in 16 points gives steps of 2
    // dB, not 1.875.
    static VhHarmonicsAnalyzer::SweepParams levelSweep (double from, double to, int points)
    {
        VhHarmonicsAnalyzer::SweepParams p;
        p.againstLevel = true;
        p.levelFromDb = from;
        p.levelToDb = to;
        p.points = points;
        return p;
    }
};
} // namespace

TEST_F (SweepFixture, CubicTermRisesTwoDbPerDb)
{
    // y = x + a3 x^3 driven at amplitude A: the fundamental is A + 3/4 a3 A^3 and the third
    // harmonic a3 A^3 / 4, nothing else.
    auto& effect = loadOurs ("KeldaraTestEffect");
    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Polynomial"));
    ASSERT_TRUE (testplugins::setByText (effect, "A3", "0.1"));
    const double a3 = 0.1;

    const auto r = VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-30.0, 0.0, 16), nullptr, {});
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    ASSERT_EQ (r.axis.size(), 16u);
    // This is 341 x 48000 / 16384, so the tone fits a whole number of cycles into 16384 samples.
    EXPECT_DOUBLE_EQ (r.frequency, 999.0234375);

    for (size_t i = 0; i < r.axis.size(); ++i)
    {
        const double level = -30.0 + 2.0 * (double) i;
        const double a = std::pow (10.0, level / 20.0);
        // At 0 dB this is 0.025 / 1.075, or -32.7 dB. The third harmonic is the only one there is,
        // so the same figure serves for the THD.
        const double h3 = testsupport::amplitudeDb ((a3 * a * a * a / 4.0) / (a + 0.75 * a3 * a * a * a));
        EXPECT_FLOAT_EQ (r.axis[i], (float) level);
        EXPECT_NEAR (r.harmonicDb[1][i], h3, 0.05) << level;
        EXPECT_NEAR (r.thdDb[i], h3, 0.05) << level;
        EXPECT_LT (r.harmonicDb[0][i], -120.0f) << "no even harmonic at " << level;
        // One step is 2 dB, hence 4 dB per step. Between -2 and 0 dB the growing fundamental
        // leaves only about 3.8 dB, which would miss the tolerance.
        if (i > 0 && level <= -10.0) // higher up the fundamental itself grows with a3
        {
            EXPECT_NEAR (r.harmonicDb[1][i] - r.harmonicDb[1][i - 1], 4.0, 0.1) << "2 dB per dB at " << level;
        }
    }
}

TEST_F (SweepFixture, HardClipperDistortsFromItsCeilingOn)
{
    auto& clipper = loadOurs ("KeldaraTestClipper");
    ASSERT_TRUE (testplugins::setByText (clipper, "Output Ceiling", "-12"));
    const double ceiling = std::pow (10.0, -12.0 / 20.0);

    const auto r = VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-20.0, -4.0, 17), nullptr, {});
    ASSERT_TRUE (r.error.isEmpty()) << r.error;
    ASSERT_EQ (r.thdnDb.size(), 17u);
    for (size_t i = 0; i < r.axis.size(); ++i)
    {
        const double level = r.axis[i];
        // At exactly -12 dB the sine's peak just touches the ceiling and nothing is cut off, so
        // that point belongs to the undistorted side.
        if (level <= -12.0)
            EXPECT_LT (r.thdnDb[i], -100.0f) << level;
        else
            EXPECT_NEAR (r.thdnDb[i], clippedsine::thdnDb (std::pow (10.0, level / 20.0), ceiling), 0.2) << level;
    }
}

TEST_F (SweepFixture, FrequencyPoints)
{
    addFakeToSlot (slot);
    // Expected ends are the multiples of rate / 16384 nearest to 20 Hz and to the top. At 48 kHz
    // 20 / 2.93 = 6.83 gives multiple 7, and 20 kHz gives 6827. The top is the lower of 20 kHz and
    // 0.45 times the rate. A request for one point is raised to two.
    struct Case { double rate; int points; size_t count; double first, last; };
    const Case cases[] = {
        { 48000.0, 31, 31, 20.5078125, 6827 * 48000.0 / 16384 },
        { 48000.0, 1, 2, 20.5078125, 6827 * 48000.0 / 16384 },
        { 44100.0, 2, 2, 7 * 44100.0 / 16384, 7373 * 44100.0 / 16384 }, // 0.45 x 44100 = 19845 Hz
    };
    for (const auto& c : cases)
    {
        VhHarmonicsAnalyzer::SweepParams p;
        p.sampleRate = c.rate;
        p.points = c.points;
        slot.prepare (c.rate, 512);
        const auto r = VhHarmonicsAnalyzer::runThdSweep (slot, p, nullptr, {});
        ASSERT_TRUE (r.error.isEmpty()) << r.error;
        ASSERT_EQ (r.axis.size(), c.count) << c.rate;
        // The axis holds floats, so the expected value is narrowed the same way before the
        // comparison in double.
        EXPECT_DOUBLE_EQ (r.axis.front(), (float) c.first);
        EXPECT_DOUBLE_EQ (r.axis.back(), (float) c.last);
        // Strictly rising, so no frequency is measured twice.
        for (size_t i = 1; i < r.axis.size(); ++i)
            EXPECT_GT (r.axis[i], r.axis[i - 1]);

        // Above a quarter of the rate the second harmonic lies past the last bin: no THD, no
        // harmonic readings, but THD+N is still measured.
        for (size_t i = 0; i < r.axis.size(); ++i)
        {
            // At 48 kHz the limit is 12000 Hz: the last point, near 20 kHz, would have its second
            // harmonic at about 40 kHz, beyond the 24 kHz that can be seen.
            const bool h2InRange = r.axis[i] * 2.0 <= c.rate / 2.0;
            EXPECT_EQ (std::isfinite (r.thdDb[i]), h2InRange) << r.axis[i];
            EXPECT_EQ (std::isfinite (r.harmonicDb[0][i]), h2InRange) << r.axis[i];
            EXPECT_TRUE (std::isfinite (r.thdnDb[i])) << r.axis[i];
            EXPECT_LT (r.thdnDb[i], -100.0f) << r.axis[i];
        }
    }
}

TEST_F (SweepFixture, OtherChannel)
{
    // The right channel adds a second harmonic of 0.005 A (y = x + 0.01 x^2) that the left one does not.
    addFakeToSlot (slot, [] (juce::AudioBuffer<float>& b) {
        // Squaring a sine of amplitude A gives a constant and a second harmonic of A^2 / 2. Times
        // 0.01 and relative to A that is 0.005 A, and the fundamental stays as it was.
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (1, i, b.getSample (1, i) + 0.01f * b.getSample (1, i) * b.getSample (1, i));
    });
    // Both ends are equal, so the two points measure the same -6 dB level.
    auto params = levelSweep (-6.0, -6.0, 2);
    const auto left = VhHarmonicsAnalyzer::runThdSweep (slot, params, nullptr, {});
    ASSERT_TRUE (left.error.isEmpty()) << left.error;
    // A is 0.501 at -6 dB, so the expected reading is 20 log10 (0.0025), about -52 dB.
    EXPECT_NEAR (left.otherChannelThdDb, testsupport::amplitudeDb (0.005 * std::pow (10.0, -6.0 / 20.0)), 0.05);
    EXPECT_NEAR (left.otherChannelLevelDiffDb, 0.0, 0.01);
    EXPECT_LT (left.thdDb[0], -120.0f);

    params.channelMode = 3; // side: no second channel is captured
    const auto side = VhHarmonicsAnalyzer::runThdSweep (slot, params, nullptr, {});
    ASSERT_TRUE (side.error.isEmpty()) << side.error;
    EXPECT_EQ (side.otherChannelThdDb, vhNotMeasured);
    EXPECT_EQ (side.channel, "side");
}

TEST_F (SweepFixture, SilenceAndFailures)
{
    // Has to come first, while the slot is still empty.
    EXPECT_EQ (VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-60, 0, 4), nullptr, {}).error, "no plugin loaded");

    // A plug-in that outputs nothing: every point is read as not measurable, the sweep goes on.
    auto& fake = addFakeToSlot (slot, [] (juce::AudioBuffer<float>& b) { b.clear(); });
    auto silent = VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-60, 0, 3), nullptr, {});
    ASSERT_TRUE (silent.error.isEmpty()) << silent.error;
    ASSERT_EQ (silent.axis.size(), 3u);
    // An error would end the sweep; silence only leaves NaN in each list, because there is no
    // fundamental to relate the readings to.
    for (const auto* list : { &silent.thdDb, &silent.thdnDb, &silent.worstSpurDb, &silent.harmonicDb[2] })
        for (float v : *list)
            EXPECT_TRUE (std::isnan (v));

    // Cancelled during the second point: the first one is kept.
    fake.process = nullptr;
    // The cancel callback reads this same value. With four points, passing 0.3 falls after the
    // first quarter of the sweep.
    std::atomic<float> progress { 0.0f };
    const auto aborted = VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-60, 0, 4), &progress,
                                                           [&] { return progress.load() > 0.3f; });
    EXPECT_EQ (aborted.error, "aborted");
    EXPECT_EQ (aborted.axis.size(), 1u);
    EXPECT_EQ (aborted.harmonicDb[3].size(), 1u);

    int blocks = 0;
    fake.process = [&] (juce::AudioBuffer<float>& b) {
        // The first 200 blocks are enough for one full point and run out before the second is
        // finished, so exactly one entry survives. If a point ever plays more or fewer blocks,
        // this number has to follow.
        if (++blocks > 200)
            b.setSample (0, 0, std::numeric_limits<float>::infinity());
    };
    const auto broken = VhHarmonicsAnalyzer::runThdSweep (slot, levelSweep (-60, 0, 4), nullptr, {});
    EXPECT_EQ (broken.error, "plugin produced non-finite output (NaN/inf)");
    EXPECT_EQ (broken.axis.size(), 1u);
}
