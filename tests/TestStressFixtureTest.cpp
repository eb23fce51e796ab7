// Our stress test plug-in against its description: each control, behaviour and state setting does
// exactly the one thing it is there for, so that the stress tests have known faults to find.

#include <gtest/gtest.h>

#include "support/Decibels.h"
#include "support/HostContract.h"
#include "support/ProcessBlocks.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

namespace
{
// The same sine goes on both channels, starting at phase 0. With the defaults a period is 48
// samples, so the signal crosses zero at sample 0 and every 24 samples after it.
juce::AudioBuffer<float> sineBuffer (int length, double hz = 1000.0, double sampleRate = testsupport::sampleRate, double amplitude = 0.25)
{
    juce::AudioBuffer<float> x (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            x.setSample (c, i, (float) (amplitude * std::sin (2.0 * std::numbers::pi * hz * i / sampleRate)));
    return x;
}

// One loaded instance with the operations the tests share. The instance keeps its settings, and
// what Latch leaves behind, from one run to the next, so a test that needs a clean start makes a
// new StressPlugin.
struct StressPlugin
{
    StressPlugin()
    {
        // ASSERT_* cannot be used in a constructor, so a failed load is only recorded here and
        // plugin stays null. Each test therefore checks plugin with ASSERT_NE first, because set,
        // prepare and gainOf all dereference it.
        juce::String error;
        plugin = testplugins::load (testplugins::ours ("KeldaraTestStress"), testsupport::sampleRate, testsupport::blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
    }

    bool set (const char* name, const juce::String& text) { return testplugins::setByText (*plugin, name, text); }

    void prepare (double sampleRate = testsupport::sampleRate)
    {
        plugin->releaseResources();
        plugin->prepareToPlay (sampleRate, testsupport::blockSize);
    }

    /** The output of a steady sine divided by the input, sample by sample, on the left channel
        (0 where the input is too small to divide by). */
    std::vector<double> gainOf (int length, int blockSize = testsupport::blockSize)
    {
        const auto in = sineBuffer (length);
        const auto out = processblocks::run (*plugin, in, blockSize);
        // Entries that stay 0 mean "not measured". At 48 kHz sample 1 is already 0.25 * sin (2 pi
        // / 48) = 0.033, so the 0.01 limit drops just the zero crossings, two in every 48 samples.
        std::vector<double> gains ((size_t) length, 0.0);
        for (int i = 0; i < length; ++i)
            if (std::abs (in.getSample (0, i)) > 0.01f)
                gains[(size_t) i] = (double) out.getSample (0, i) / (double) in.getSample (0, i);
        return gains;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

/** Every non-zero value of gains, from sample `from` on, equals g within a relative tolerance. */
::testing::AssertionResult allAre (const std::vector<double>& gains, double g, size_t from = 0)
{
    // The tolerance is an absolute 1e-5 up to a gain of 1 and grows in proportion above it: for 51
    // dB, g = 354.8, it is about 0.0035.
    for (size_t i = from; i < gains.size(); ++i)
        if (gains[i] != 0.0 && std::abs (gains[i] - g) > 1.0e-5 * std::max (1.0, std::abs (g)))
            return ::testing::AssertionFailure() << "gain " << gains[i] << " at sample " << i << ", expected " << g;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST (TestStressFixture, HasOnlyItsOwnControls)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    juce::StringArray names;
    for (auto* p : s.plugin->getParameters())
        if (p != s.plugin->getBypassParameter()) // the host adds one to a plug-in without its own
            names.add (p->getName (64));
    // The comparison covers order as well as spelling, so adding, renaming or moving a control in
    // the plug-in means changing this list too.
    EXPECT_EQ (names, (juce::StringArray { "Contract Violations", "Click Gain", "Smooth Gain", "Dummy", "Gated Amount", "Enable Gated",
                                           "Invert Output", "Lookahead", "Blow Up", "Loud Law", "Latch", "Internal", "Behaviour", "State" }));
    for (auto* p : s.plugin->getParameters())
    {
        const auto name = p->getName (64);
        const bool automatable = name != "Internal" && name != "Contract Violations";
        if (p != s.plugin->getBypassParameter())
        {
            EXPECT_EQ (p->isAutomatable(), automatable) << name;
        }
    }
    EXPECT_TRUE (allAre (s.gainOf (4096), 1.0)); // at rest a wire
}

TEST (TestStressFixture, EachControlDoesWhatItsDescriptionSays)
{
    struct Case
    {
        const char* control;
        const char* text;
        double gain;        // once settled
        size_t settledFrom; // samples after the change
    };
    // Two controls have laws that are easy to misread. Loud Law runs downwards, 51 dB at 0 and
    // half of that at 0.5. Latch dips the gain to 0.875 at 0.5 without the lasting 20 dB drop that
    // it leaves behind at 1.
    const Case cases[] = {
        { "Click Gain", "-6", testsupport::gainOfDb (-6.0), 0 },      // at once: the next block jumps
        { "Smooth Gain", "-6", testsupport::gainOfDb (-6.0), 960 },   // after a 20 ms ramp
        { "Dummy", "0", 1.0, 0 },
        { "Dummy", "1", 1.0, 0 },
        { "Gated Amount", "-12", 1.0, 0 },        // nothing while Enable Gated is off
        { "Invert Output", "On", -1.0, 0 },
        { "Blow Up", "0.5", 0.75, 0 },
        { "Loud Law", "0", testsupport::gainOfDb (51.0), 0 },         // -6 dBFS in, +45 dBFS out
        { "Loud Law", "0.5", testsupport::gainOfDb (25.5), 0 },
        { "Latch", "0.5", 0.875, 0 },
        { "Internal", "1", 0.5, 0 },
    };
    for (const auto& c : cases)
    {
        // A new instance for each case keeps an earlier control's setting from multiplying into
        // this gain.
        StressPlugin s;
        ASSERT_NE (s.plugin, nullptr);
        ASSERT_TRUE (s.set (c.control, c.text)) << c.control;
        EXPECT_TRUE (allAre (s.gainOf (4096), c.gain, c.settledFrom)) << c.control << " = " << c.text;
    }
}

TEST (TestStressFixture, SmoothGainRampsAndGatedAmountActsOnlyWhenEnabled)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    ASSERT_TRUE (s.set ("Smooth Gain", "-6"));
    const auto ramp = s.gainOf (2048);
    // Sample 480, the middle of the ramp, is a zero crossing and has no measured gain, so 485 is
    // read instead. After 486 of 960 steps a linear ramp stands at 1 - 0.499 * 0.506 = 0.747; a
    // ramp linear in decibels would be at about 0.705, well outside the tolerance.
    EXPECT_NEAR (ramp[485], 1.0 - (1.0 - testsupport::gainOfDb (-6.0)) * 486.0 / 960.0, 0.01); // linear in gain over 20 ms

    ASSERT_TRUE (s.set ("Smooth Gain", "0"));
    ASSERT_TRUE (s.set ("Gated Amount", "-12"));
    ASSERT_TRUE (s.set ("Enable Gated", "On"));
    // Smooth Gain is still ramping back to 0 dB when this run starts, so the first 960 samples are
    // left out.
    EXPECT_TRUE (allAre (s.gainOf (4096), testsupport::gainOfDb (-12.0), 960));
}

TEST (TestStressFixture, BlowUpGivesNaNAtItsMaximum)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    ASSERT_TRUE (s.set ("Blow Up", "1"));
    const auto out = processblocks::run (*s.plugin, sineBuffer (1024), testsupport::blockSize);
    // The raw output is checked instead of the gains, so the zero crossings count too: even an
    // input of 0 has to come out as NaN.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isnan (out.getSample (c, i))) << c << ", " << i;
    ASSERT_TRUE (s.set ("Blow Up", "0"));
    EXPECT_TRUE (allAre (s.gainOf (1024), 1.0)); // clean again at once
}

TEST (TestStressFixture, LatchStaysTwentyDecibelsDownUntilReset)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    ASSERT_TRUE (s.set ("Latch", "1"));
    // Two effects multiply here: the control's own dip to 0.75 at its maximum, and the latched 20
    // dB drop, a factor of 0.1. Turning the control back to 0 removes the first and leaves the
    // second.
    EXPECT_TRUE (allAre (s.gainOf (1024), 0.75 * 0.1));
    ASSERT_TRUE (s.set ("Latch", "0"));
    EXPECT_TRUE (allAre (s.gainOf (1024), 0.1));
    s.plugin->reset();
    EXPECT_TRUE (allAre (s.gainOf (1024), 1.0));
    ASSERT_TRUE (s.set ("Latch", "1"));
    // This run is only there to trip the latch again, so its gains are dropped. The drop must then
    // also be cleared by a new preparation, not just by reset().
    s.gainOf (512);
    ASSERT_TRUE (s.set ("Latch", "0"));
    s.prepare();
    EXPECT_TRUE (allAre (s.gainOf (1024), 1.0));
}

TEST (TestStressFixture, LookaheadDelaysAndReportsTheSameLatency)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    ASSERT_TRUE (s.set ("Lookahead", "100"));
    // The latency is read after a new preparation with the control already set.
    s.prepare();
    EXPECT_EQ (s.plugin->getLatencySamples(), 100);
    const auto in = sineBuffer (2048);
    const auto out = processblocks::run (*s.plugin, in, testsupport::blockSize);
    // Nothing has been fed in before the first sample, so the first 100 outputs must be exactly 0,
    // not merely small.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;
    for (int i = 100; i < 2048; ++i)
        ASSERT_NEAR (out.getSample (0, i), in.getSample (0, i - 100), 1.0e-7) << i;
}

TEST (TestStressFixture, BehavioursHangOnTheBlockSizeTheRateOrNothing)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    const auto in = sineBuffer (4096);

    ASSERT_TRUE (s.set ("Behaviour", "First Block Delay"));
    for (int first : { 1, 64, 512 })
    {
        // Preparing again makes the plug-in take its delay from the next run's blocks. With blocks
        // of 1 the first block holds only the sine's 0 at sample 0, but the block that does set
        // the delay is just as long.
        s.prepare();
        const auto out = processblocks::run (*s.plugin, in, first); // every block as long as the first
        for (int i = first; i < 4096; ++i)
            ASSERT_NEAR (out.getSample (0, i), in.getSample (0, i - first), 1.0e-7) << first << ", " << i;
    }
    // Silence played after preparation does not set the delay: the first block with sound does.
    s.prepare();
    juce::AudioBuffer<float> silence (2, testsupport::blockSize);
    silence.clear();
    processblocks::run (*s.plugin, silence, testsupport::blockSize);
    {
        const auto out = processblocks::run (*s.plugin, in, 64);
        for (int i = 64; i < 4096; ++i)
            ASSERT_NEAR (out.getSample (0, i), in.getSample (0, i - 64), 1.0e-7) << i;
    }

    // One pole with a fixed coefficient: the same 4 kHz tone is cut less at the higher rate.
    ASSERT_TRUE (s.set ("Behaviour", "Fixed Cutoff"));
    for (double r : { 48000.0, 96000.0 })
    {
        s.prepare (r);
        const auto out = processblocks::run (*s.plugin, sineBuffer (r == 48000.0 ? 48000 : 96000, 4000.0, r), testsupport::blockSize);
        // The expected gain is that of y[n] = 0.25 x[n] + 0.75 y[n - 1] at 4 kHz: about 0.487 at
        // 48 kHz, where w = pi / 6, and about 0.742 at 96 kHz, where w = pi / 12.
        const double w = 2.0 * std::numbers::pi * 4000.0 / r;
        const double truth = 0.25 / std::abs (1.0 - 0.75 * std::polar (1.0, -w));
        double energy = 0.0;
        // Only the second half is measured, after the filter has settled. It lasts half a second,
        // 2000 whole periods, so the input's RMS is exactly 0.25 / sqrt (2).
        const int half = out.getNumSamples() / 2;
        for (int i = half; i < out.getNumSamples(); ++i)
            energy += (double) out.getSample (0, i) * out.getSample (0, i);
        EXPECT_NEAR (std::sqrt (energy / half) / (0.25 / std::sqrt (2.0)), truth, 0.01) << r;
    }

    ASSERT_TRUE (s.set ("Behaviour", "Silence"));
    // This also brings the plug-in back from 96 kHz to the default rate.
    s.prepare();
    EXPECT_EQ (processblocks::peak (processblocks::run (*s.plugin, in, testsupport::blockSize)), 0.0);
}

TEST (TestStressFixture, StateSettings)
{
    const auto saved = [] (StressPlugin& s)
    {
        juce::MemoryBlock state;
        s.plugin->getStateInformation (state);
        return state;
    };
    // getValue() is normalised to 0..1, so -1 can only mean that no control has that name.
    const auto value = [] (StressPlugin& s, const char* name)
    {
        for (auto* p : s.plugin->getParameters())
            if (p->getName (64) == name)
                return p->getValue();
        return -1.0f;
    };

    for (const char* mode : { "Normal", "Empty", "Forgets Click Gain" })
    {
        StressPlugin s;
        ASSERT_NE (s.plugin, nullptr);
        // The mode has to be chosen before the save, since it decides what the saved state holds.
        ASSERT_TRUE (s.set ("State", mode));
        ASSERT_TRUE (s.set ("Click Gain", "-6"));
        ASSERT_TRUE (s.set ("Dummy", "0.9"));
        const auto state = saved (s);
        // The values are read back rather than worked out from the text, so any rounding by the
        // control is in both sides of the comparison.
        const float clickSaved = value (s, "Click Gain"), dummySaved = value (s, "Dummy");
        ASSERT_TRUE (s.set ("Click Gain", "-20"));
        ASSERT_TRUE (s.set ("Dummy", "0.1"));
        const float clickMoved = value (s, "Click Gain"), dummyMoved = value (s, "Dummy");
        s.plugin->setStateInformation (state.getData(), (int) state.getSize());

        // Comparing two const char* would compare addresses; a juce::String compares the text.
        const juce::String m (mode);
        EXPECT_FLOAT_EQ (value (s, "Click Gain"), m == "Normal" ? clickSaved : clickMoved) << mode;
        EXPECT_FLOAT_EQ (value (s, "Dummy"), m == "Empty" ? dummyMoved : dummySaved) << mode;
    }
}

TEST (TestStressFixture, ASlowSaveTakesNineSecondsAndABlockMeanwhileBreaksTheContract)
{
    StressPlugin s;
    ASSERT_NE (s.plugin, nullptr);
    ASSERT_TRUE (s.set ("State", "Slow Save"));
    // Starting from 0 means that violations counted at the end come from this test's overlap.
    ASSERT_EQ (hostcontract::violations (*s.plugin), 0);

    // The host holds the message thread for the whole save, so the blocks come from a thread of
    // their own, and a broken contract shows first as NaN output.
    std::atomic<bool> saved { false }, brokeDuringSave { false }, playerDone { false };
    const auto started = juce::Time::getMillisecondCounterHiRes();
    double savedAfterMs = 0.0;
    std::thread saver ([&]
    {
        juce::MemoryBlock state;
        s.plugin->getStateInformation (state);
        savedAfterMs = juce::Time::getMillisecondCounterHiRes() - started;
        saved = true;
    });
    std::thread player ([&]
    {
        // One block at a time is played until the first NaN or the end of the save, so the loop
        // ends even if the contract is never broken.
        while (! saved && ! brokeDuringSave)
            brokeDuringSave = std::isnan (processblocks::run (*s.plugin, sineBuffer (testsupport::blockSize), testsupport::blockSize).getSample (0, 0));
        playerDone = true;
    });
    // A failed wait must not leave the test here: destroying a std::thread that has not been
    // joined ends the whole process. Joining also makes savedAfterMs, a plain double written by
    // the saver, readable without a race.
    EXPECT_TRUE (testsupport::waitUntil ("the save and the blocks to end", [&] { return saved.load() && playerDone.load(); }));
    saver.join();
    player.join();

    EXPECT_TRUE (brokeDuringSave.load());
    EXPECT_GE (savedAfterMs, 9000.0);
    EXPECT_GT (hostcontract::violations (*s.plugin), 0);
}
