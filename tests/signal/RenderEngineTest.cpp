/*
 * Plays known stimuli through a test plug-in in a slot and checks what VhSlotRender hands back,
 * sample by sample where the plug-in only passes or delays its input. A test first loads the
 * plug-in and sets its parameters, then builds a render, which holds the slot's lock for as long
 * as it lives. renderVector takes its input as a vector, while renderTimed asks a source for each
 * sample index, drops a leading skip and keeps the rest. The tests pin the channel modes, both
 * precisions, the handling of block edges, the failure texts, aborting, progress, play heads and
 * the comparison of two windows for a repeat.
 */
#include <gtest/gtest.h>

#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "core/VhSlotManager.h"
#include "signal/VhChannelMode.h"
#include "signal/VhPeriodicSamples.h"
#include "signal/VhSlotRender.h"
#include "support/TestPlugins.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

using testplugins::ours;

namespace
{
// Depends on the index alone, so a test can work out the expected sample at any position without
// storing the input. The peak cannot pass 0.5 + 0.25 = 0.75, far below the level at which a timed
// render fails.
double stimulus (std::int64_t i)
{
    return 0.5 * std::sin (2.0 * std::numbers::pi * 997.0 * (double) i / testsupport::sampleRate) + 0.25 * std::sin (2.0 * std::numbers::pi * 3001.0 * (double) i / testsupport::sampleRate);
}

// The same samples as stimulus, for renderVector, so both kinds of render can be held against one
// reference.
std::vector<double> stimulusVector (int n)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = stimulus (i);
    return x;
}

// Gives each test a fresh manager and its first slot. `manager` has to stay declared before
// `slot`, since members are initialised in that order and the reference is taken from the manager.
struct RenderFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);

    /** position -1 puts the plug-in in alone; 1 and up add it to the chain there. */
    void load (int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (ours ("KeldaraTestEffect").getFullPathName(), error, position)) << error;
    }

    /** Sets the first member's parameters by text and lets the host deliver them (and a
        latency change) through the message thread. */
    void set (std::initializer_list<std::pair<const char*, const char*>> values, int member = 0)
    {
        auto& plugin = *slot.members()[(size_t) member].instance;
        for (const auto& [name, text] : values)
            ASSERT_TRUE (testplugins::setByText (plugin, name, text)) << name << " = " << text;
        // Waits once, after the last value, so that a render built next meets the settled latency.
        ASSERT_TRUE (testplugins::waitForClaimedLatency (plugin));
    }

    // False while a VhSlotRender on a loaded slot is alive, true again once it has gone out of
    // scope.
    bool lockIsFree() { return slotprobe::lockIsFree (slot); }
};
} // namespace

// The input is the same for each mode, so the gain found in the kept output tells which channels
// were fed and how they were combined. 3000 samples are five whole blocks and 440 samples of a
// sixth, so the output also has to be cut to length.
TEST_F (RenderFixture, ChannelModesFeedAndKeepTheRightChannels)
{
    load();
    const int n = 3000;
    const auto input = stimulusVector (n);

    // The gains are worked out from the decibel text and not written as 0.5 and 0.25: -6.02 dB is
    // about 0.500035, and that difference alone would exceed both tolerances.
    struct Case { const char* plugin; int mode; double gain; };
    // Right Gain: left x 0.5 (-6.02 dB), right x 0.25 (-12.04 dB). Left To Both copies the left
    // input to both outputs. Side feeds -x to the second input and keeps (L - R) / 2.
    const double gl = std::pow (10.0, -6.02 / 20.0), gr = std::pow (10.0, -12.04 / 20.0);
    // Side with Right Gain: the inputs x and -x come out as gl x and -gr x, and half their
    // difference is (gl + gr) / 2, about 0.375. Side with Left To Both: both outputs are x, so
    // they cancel to 0. Stereo and the unknown mode 7 are expected to keep the left channel.
    const Case cases[] = {
        { "Right Gain", VhChannelMode::left, gl },
        { "Right Gain", VhChannelMode::right, gr },
        { "Right Gain", VhChannelMode::mid, 0.5 * (gl + gr) },
        { "Right Gain", VhChannelMode::side, 0.5 * (gl + gr) },
        { "Right Gain", VhChannelMode::stereo, gl },
        { "Right Gain", 7, gl },
        { "Left To Both", VhChannelMode::mid, 1.0 },
        { "Left To Both", VhChannelMode::side, 0.0 },
        { "Wire", VhChannelMode::side, 1.0 },
        { "Wire", VhChannelMode::right, 1.0 },
    };
    for (const auto& c : cases)
    {
        set ({ { "Mode", c.plugin }, { "Gain", "-6.02" }, { "Right Gain", "-12.04" } });
        for (const bool useDouble : { false, true })
        {
            // Built anew for each precision and only after set(), since the render holds the
            // slot's lock until the end of this scope.
            VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
            ASSERT_NE (render.processor(), nullptr);
            ASSERT_EQ (render.usesDoublePrecision(), useDouble);

            std::vector<double> out;
            juce::String error;
            ASSERT_TRUE (render.renderVector (input, n, testsupport::blockSize, c.mode, out, error, nullptr, 0.0f, 1.0f, {})) << error;
            ASSERT_EQ ((int) out.size(), n);
            double worst = 0.0;
            for (int i = 0; i < n; ++i)
                worst = std::max (worst, std::abs (out[(size_t) i] - c.gain * input[(size_t) i]));
            // The wider bound for single precision leaves room for the rounding of samples and
            // gains to 24 bits.
            EXPECT_LT (worst, useDouble ? 1e-9 : 1e-6) << c.plugin << ", mode " << channelModeName (c.mode)
                                                       << (useDouble ? ", double" : ", single");
        }
    }
}

// The plug-in delays by 300 samples and reports 300, so dropping the reported latency has to bring
// back the stimulus from its sample 0. 1300 samples are played in three blocks, of which 212, 512
// and 276 are kept. The comparison is exact, because a delay moves samples without calculating
// with them.
TEST_F (RenderFixture, TimedRenderSkipsTheReportedLatencyExactly)
{
    load();
    set ({ { "Mode", "Delay" }, { "Delay", "300" }, { "Latency", "300" } });

    for (const bool useDouble : { false, true })
    {
        VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
        ASSERT_EQ (render.reportedLatency(), 300);
        EXPECT_EQ (render.precisionBits(), useDouble ? 64 : 32);

        // 300 skipped samples end inside the first block; 1000 kept samples end inside the third.
        std::vector<double> out, second;
        juce::String error = "left alone on success";
        VhBlockTimes times;
        ASSERT_TRUE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, render.reportedLatency(), 1000, stimulus, out,
                                         error, nullptr, 0.0f, 1.0f, {}, &times, &second));
        EXPECT_EQ (error, "left alone on success");
        ASSERT_EQ (out.size(), 1000u);
        ASSERT_EQ (second.size(), 1000u);
        for (int i = 0; i < 1000; ++i)
        {
            // In single precision the stimulus passes through a float on its way in, so the
            // reference has to be rounded in the same way.
            const double expected = useDouble ? stimulus (i) : (double) (float) stimulus (i);
            ASSERT_EQ (out[(size_t) i], expected) << i;
            ASSERT_EQ (second[(size_t) i], expected) << i;
        }
        // Every block played is timed, the skipped stretch too.
        EXPECT_EQ (times.addedCount(), 3);
        ASSERT_FALSE (times.ticks().empty());
        EXPECT_GT (times.ticks().front(), 0);

        // The other channel kept beside the first samples only: an end inside the second block,
        // at the first block's end (212 kept there), none, and more than the render keeps.
        for (const int secondLength : { 700, 212, 0, 5000 })
        {
            // Clears what the previous pass left in the plug-in's delay, so each length starts
            // from the same state.
            render.processor()->reset();
            ASSERT_TRUE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, render.reportedLatency(), 1000, stimulus, out,
                                             error, nullptr, 0.0f, 1.0f, {}, nullptr, &second, secondLength));
            ASSERT_EQ (out.size(), 1000u);
            // The second channel never gets longer than the output: a request for 5000 yields
            // 1000. Mode left feeds both inputs alike, so the two channels can be compared
            // directly.
            ASSERT_EQ (second.size(), (size_t) std::min (secondLength, 1000)) << secondLength;
            for (size_t i = 0; i < second.size(); ++i)
                ASSERT_EQ (second[i], out[i]) << i << " of " << secondLength;
        }
    }
}

TEST_F (RenderFixture, PeriodicStimulusRepeatsAcrossBlockEdges)
{
    // Periods of 700 and 300 samples against blocks of 512: the period ends inside blocks, at
    // different places in each, and the shorter one ends twice inside some. A wire gives back what
    // it was fed.
    load();
    set ({ { "Mode", "Wire" } });
    for (const size_t length : { 700u, 300u })
        for (const int mode : { VhChannelMode::left, VhChannelMode::side })
            for (const bool useDouble : { false, true })
            {
                // The stimulus does not itself repeat after 700 or 300 samples, so the period
                // joins with a jump, and a wrap that is one sample out shows up as a mismatch.
                // With a period of 300, the block from 512 to 1023 wraps at 600 and at 900.
                auto period = std::make_shared<std::vector<double>> (length);
                for (size_t i = 0; i < period->size(); ++i)
                    (*period)[i] = stimulus ((std::int64_t) i);
                const VhPeriodicSamples source { period };
                VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
                std::vector<double> out;
                juce::String error;
                ASSERT_TRUE (render.renderTimed (testsupport::blockSize, mode, 100, 3000, source, out, error, nullptr, 0.0f, 1.0f, {}))
                    << error;
                ASSERT_EQ (out.size(), 3000u);
                for (size_t i = 0; i < out.size(); ++i)
                {
                    // The skip of 100 shifts the phase: out[0] is sample 100 of the period. Side
                    // mode can be compared exactly as well, since (x - (-x)) / 2 gives x back
                    // without rounding.
                    const double fed = (*period)[(i + 100) % period->size()];
                    ASSERT_EQ (out[i], useDouble ? fed : (double) (float) fed)
                        << i << ", period " << length << ", mode " << channelModeName (mode)
                        << (useDouble ? ", double" : ", single");
                }
            }
}

TEST_F (RenderFixture, NonFiniteOutputFailsTheRender)
{
    load();
    set ({ { "Mode", "NaN" }, { "Trigger Block", "2" } });
    // Four blocks, with the bad one third, so that stopping at it and running on to the end leave
    // different output lengths: 1024 samples against 2048.
    const int n = 4 * testsupport::blockSize;

    // The vector render stops at the first bad sample: blocks 0 and 1 are kept.
    {
        VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
        std::vector<double> out;
        juce::String error;
        EXPECT_FALSE (render.renderVector (stimulusVector (n), n, testsupport::blockSize, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, {}));
        EXPECT_EQ (error, "plugin produced non-finite output (NaN/inf)");
        EXPECT_EQ ((int) out.size(), 2 * testsupport::blockSize);
    }
    // The timed render tests the whole output once it is complete.
    {
        VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
        std::vector<double> out;
        juce::String error;
        EXPECT_FALSE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, 0, n, stimulus, out, error, nullptr, 0.0f, 1.0f, {}));
        EXPECT_EQ (error, "plugin produced non-finite output (NaN/inf)");
        EXPECT_EQ ((int) out.size(), n);
    }
}

// +40 dBFS is a factor of 100, so the peak of about 111 is over the limit. Only the timed render
// applies this limit; the vector render returns the same peak as a success. The failed timed
// render still hands back its full output.
TEST_F (RenderFixture, OutputAboveFortyDecibelsFailsOnlyTheTimedRender)
{
    load();
    set ({ { "Mode", "Gain" }, { "Gain", "24" } }); // x 15.85: a peak of 7 comes out at about 111
    const auto loud = [] (std::int64_t i) { return i == 700 ? 7.0 : 0.0; };
    const int n = 2 * testsupport::blockSize;

    VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
    std::vector<double> out;
    juce::String error;
    EXPECT_FALSE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, 0, n, loud, out, error, nullptr, 0.0f, 1.0f, {}));
    EXPECT_EQ (error, "plugin produced implausible output (> +40 dBFS)");
    EXPECT_EQ ((int) out.size(), n);

    std::vector<double> input ((size_t) n);
    input[700] = 7.0;
    // A successful render leaves the text alone, so the message of the failed one would otherwise
    // still stand here.
    error.clear();
    EXPECT_TRUE (render.renderVector (input, n, testsupport::blockSize, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, {})) << error;
    EXPECT_GT (out[700], 100.0);
}

// The render plays samples it does not keep, and a peak among them must not fail it. With a skip
// of 700 the peak becomes the first kept sample and fails; with 701 it is the last one dropped and
// the render succeeds with an empty error.
TEST_F (RenderFixture, TimedRenderJudgesOnlyTheKeptSamplesOfEachChannelMode)
{
    load();
    // Both channels have the same gain, so mid gives (111 + 111) / 2 and side (111 - (-111)) / 2:
    // the limit is passed in each of the four modes.
    set ({ { "Mode", "Gain" }, { "Gain", "24" } }); // x 15.85: a peak of 7 comes out at about 111 in every mode
    const auto loud = [] (std::int64_t i) { return i == 700 ? 7.0 : 0.0; };
    const int n = 2 * testsupport::blockSize;
    struct Case
    {
        int skip;
        bool fails;
    };
    // Sample 700 lies in the second block: a skip up to it keeps it, one past it leaves it out.
    for (const bool useDouble : { false, true })
        for (const int mode : { VhChannelMode::left, VhChannelMode::right, VhChannelMode::mid, VhChannelMode::side })
            for (const auto c : { Case { 0, true }, Case { 700, true }, Case { 701, false } })
            {
                VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
                std::vector<double> out;
                juce::String error;
                EXPECT_EQ (render.renderTimed (testsupport::blockSize, mode, c.skip, n, loud, out, error, nullptr, 0.0f, 1.0f, {}), ! c.fails)
                    << channelModeName (mode) << ", skip " << c.skip << (useDouble ? ", double" : ", single");
                EXPECT_EQ (error, c.fails ? "plugin produced implausible output (> +40 dBFS)" : "");
            }
}

// The test is asked before each block, the first included. The blocks finished by then stay in the
// output, although the render reports failure.
TEST_F (RenderFixture, AbortTestStopsBeforeTheNextBlock)
{
    load();
    const int n = 10 * testsupport::blockSize;
    struct Case { int allowedBlocks; };
    for (const int allowed : { 0, 3 })
    {
        for (const bool timed : { false, true })
        {
            VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
            int calls = 0;
            // Counts its calls: with 3 allowed, calls 0, 1 and 2 let a block through and the
            // fourth stops the render, leaving 1536 samples. With 0 allowed, nothing is played.
            const VhAbortTest abort = [&] { return calls++ >= allowed; };
            std::vector<double> out;
            juce::String error;
            const bool ok = timed
                ? render.renderTimed (testsupport::blockSize, VhChannelMode::left, 0, n, stimulus, out, error, nullptr, 0.0f, 1.0f, abort)
                : render.renderVector (stimulusVector (n), n, testsupport::blockSize, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, abort);
            EXPECT_FALSE (ok);
            EXPECT_EQ (error, "aborted");
            EXPECT_EQ ((int) out.size(), allowed * testsupport::blockSize) << (timed ? "timed" : "vector");
        }
    }
}

// The two renders measure their share differently: the vector render by samples kept, the timed
// one by samples fed, so its bar moves during the skipped stretch too.
TEST_F (RenderFixture, ProgressRunsFromFromToToByTheShareDone)
{
    load();
    const int n = 1500, skip = 700;
    const float from = 0.2f, to = 0.6f;

    // The abort test runs before every block, so it sees the progress of the blocks so far.
    for (const bool timed : { false, true })
    {
        VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
        std::atomic<float> progress { -1.0f };
        std::vector<float> seen;
        // Returns false, so it never stops the render and serves only to look at the progress
        // between blocks.
        const VhAbortTest record = [&] { seen.push_back (progress.load()); return false; };
        std::vector<double> out;
        juce::String error;
        ASSERT_TRUE (timed ? render.renderTimed (testsupport::blockSize, VhChannelMode::left, skip, n, stimulus, out, error, &progress, from, to, record)
                           : render.renderVector (stimulusVector (n), n, testsupport::blockSize, VhChannelMode::left, out, error, &progress, from, to, record));

        // Vector: kept / n after each block. Timed: fed / (n + skip).
        const int blocks = timed ? 5 : 3; // ceil(2200 / 512), ceil(1500 / 512)
        ASSERT_EQ ((int) seen.size(), blocks);
        // Nothing is written before the first block is done, so the caller's own value is still
        // there, not `from`.
        EXPECT_EQ (seen[0], -1.0f);
        for (int b = 1; b <= blocks; ++b)
        {
            // After one block the timed share is 512 / 2200, which gives 0.2 + 0.4 x 0.233 =
            // 0.293. The fifth block ends at 2560, past the total, hence the limit to 1 below.
            const float share = timed ? (float) (b * testsupport::blockSize) / (float) (n + skip) : (float) std::min (b * testsupport::blockSize, n) / (float) n;
            const float expected = from + (to - from) * std::min (1.0f, share);
            // No abort test follows the last block, so its progress is read from the atomic after
            // the render.
            const float actual = b < blocks ? seen[(size_t) b] : progress.load();
            EXPECT_FLOAT_EQ (actual, expected) << (timed ? "timed" : "vector") << " block " << b;
        }
        EXPECT_FLOAT_EQ (progress.load(), to);
    }
}

TEST_F (RenderFixture, EmptySlotReportsNoPluginWithoutHoldingTheLock)
{
    VhSlotRender render (slot, true, testsupport::sampleRate, testsupport::blockSize);
    EXPECT_EQ (render.processor(), nullptr);
    EXPECT_STREQ (VhSlotRender::noPluginText, "no plugin loaded");

    // Asked while the render is still in scope: with nothing to play it must not keep the lock.
    EXPECT_TRUE (lockIsFree());
}

// Play heads move by whole blocks, not by the samples kept, and by each block once. For the chain
// this means that the render must not add its own advance to the one the chain processor makes.
TEST_F (RenderFixture, HoldsTheSlotLockAndAdvancesThePlayHeads)
{
    load();
    load (1); // a chain: the chain processor advances its members' play heads itself
    slot.resetPlayHeads();
    {
        // The inner scope ends the render, and with it the hold on the lock, before the slot is
        // changed further down.
        VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
        ASSERT_EQ (render.processor(), slotprobe::chain (slot));

        EXPECT_FALSE (lockIsFree());

        std::vector<double> out;
        juce::String error;
        // The input is empty although 1000 samples are asked for; the render still has to succeed
        // and play two blocks, 1024 samples.
        ASSERT_TRUE (render.renderVector ({}, 1000, testsupport::blockSize, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, {}));
    }
    for (const auto& member : slot.members())
        EXPECT_EQ (member.playHead->position.load(), 2 * testsupport::blockSize);

    // A single plug-in is the render's processor: the render advances its play head.
    slot.removeMember (1);
    slot.resetPlayHeads();
    {
        VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
        ASSERT_EQ (render.processor(), slot.members()[0].instance.get());
        std::vector<double> out;
        juce::String error;
        ASSERT_TRUE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, 100, 1000, stimulus, out, error, nullptr, 0.0f, 1.0f, {}));
    }
    // 100 skipped and 1000 kept samples need three blocks, so the play head stands at 1536 and not
    // at 1100.
    EXPECT_EQ (slot.members()[0].playHead->position.load(), 3 * testsupport::blockSize);

    // The lock is free again.
    EXPECT_TRUE (lockIsFree());
}

TEST_F (RenderFixture, ZeroLengthRendersSucceedEmpty)
{
    load();
    VhSlotRender render (slot, false, testsupport::sampleRate, testsupport::blockSize);
    // Filled beforehand, to show that a render of length 0 clears what it finds in the output.
    std::vector<double> out { 1.0, 2.0 };
    juce::String error;
    EXPECT_TRUE (render.renderVector (stimulusVector (10), 0, testsupport::blockSize, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, {}));
    EXPECT_TRUE (out.empty());
    out = { 1.0 };
    int sourceCalls = 0;
    // With nothing to keep, the skip of 100 is not played either, so the source is never asked for
    // a sample.
    EXPECT_TRUE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, 100, 0, [&] (std::int64_t) { ++sourceCalls; return 0.0; },
                                     out, error, nullptr, 0.0f, 1.0f, {}));
    EXPECT_TRUE (out.empty());
    EXPECT_EQ (sourceCalls, 0);
    EXPECT_TRUE (error.isEmpty());
}

TEST_F (RenderFixture, RepeatCheckKeepsTheLaterWindowOnlyWhereItDiffers)
{
    // Windows of 600 samples 1500 apart, after a skip of 100: a wire gives back what it was fed,
    // so a stimulus that repeats every 1500 samples repeats in the output, and one changed sample
    // anywhere in the later window makes it differ. The render without the check is the reference.
    load();
    set ({ { "Mode", "Wire" } });
    constexpr int skip = 100, window = 600, hop = 1500;
    // Repeats over the source index, skip included. Both windows lie one hop apart, so the same
    // skip shifts them alike and they still match.
    const auto repeating = [] (std::int64_t i) { return stimulus (i % hop); };
    // The inner lambda copies `at`, because it outlives the call that made it. The change of 0.01
    // is far above single precision rounding, so it shows up in both precisions.
    const auto changedAt = [&] (std::int64_t at) { return [=] (std::int64_t i) { return repeating (i) + (i == at ? 0.01 : 0.0); }; };
    struct Case
    {
        const char* name;
        VhSampleSource source;
        bool repeats;
    };
    // In source samples the first window is 100 to 699 and the later one 1600 to 2199. The later
    // one begins inside the block at 1536 and ends inside the block at 2048; the change at 2080
    // lies in that second block, which begins within the window. The change at 710 falls between
    // the windows and must not count as a difference.
    const Case cases[] = {
        { "repeating", repeating, true },
        { "changed between the windows", changedAt (skip + window + 10), true },
        { "changed at the later window's first sample", changedAt (skip + hop), false },
        { "changed at its last sample", changedAt (skip + hop + window - 1), false },
        { "changed in a block that starts in it", changedAt (skip + hop + 480), false },
        { "not repeating", stimulus, false },
    };
    for (const auto& c : cases)
        for (const int mode : { VhChannelMode::left, VhChannelMode::side })
            for (const bool useDouble : { false, true })
            {
                const auto what = std::string (c.name) + ", " + channelModeName (mode).toStdString() + (useDouble ? ", double" : ", single");
                VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
                std::vector<double> whole, out;
                juce::String error;
                // Without the check all 2100 samples are kept, so `whole` contains both windows.
                ASSERT_TRUE (render.renderTimed (testsupport::blockSize, mode, skip, hop + window, c.source, whole, error, nullptr, 0.0f, 1.0f, {}))
                    << error;
                VhRepeatCheck check;
                check.window = window;
                check.hop = hop;
                ASSERT_TRUE (render.renderTimed (testsupport::blockSize, mode, skip, hop + window, c.source, out, error, nullptr, 0.0f, 1.0f,
                                                 {}, nullptr, nullptr, -1, &check))
                    << error;
                // With the check, the output holds just the first window's 600 samples; the
                // stretch between the windows is played but not handed back.
                EXPECT_TRUE (std::equal (out.begin(), out.end(), whole.begin(), whole.begin() + window) && out.size() == (size_t) window) << what;
                EXPECT_EQ (check.repeated, c.repeats) << what;
                const std::vector<double> later (whole.begin() + hop, whole.end());
                // The later window is handed over only when it differs, and then complete, not
                // just from the first differing sample on.
                EXPECT_EQ (check.differing, c.repeats ? std::vector<double>() : later) << what;
            }
}

TEST_F (RenderFixture, RepeatCheckTestsEverySampleItDoesNotKeep)
{
    // A bad sample between the windows or in a later window that repeats the first but for it
    // fails the render as it fails without the check.
    load();
    set ({ { "Mode", "Gain" }, { "Gain", "24" } }); // x 15.85: 7 comes out at about 111
    constexpr int window = 600, hop = 1500;
    struct Case
    {
        std::int64_t at;
        double value;
        const char* error;
    };
    // There is no skip here, so source and output positions agree: 1000 lies between the windows
    // (600 to 1499), and 1800 is sample 300 of the later one (1500 to 2099).
    for (const auto c : { Case { 1000, 7.0, "plugin produced implausible output (> +40 dBFS)" },
                          Case { 1000, std::numeric_limits<double>::quiet_NaN(), "plugin produced non-finite output (NaN/inf)" },
                          Case { 1800, 7.0, "plugin produced implausible output (> +40 dBFS)" },
                          Case { 1800, std::numeric_limits<double>::infinity(), "plugin produced non-finite output (NaN/inf)" } })
        for (const bool useDouble : { false, true })
        {
            // Scaled by 0.01, the rest of the signal peaks at about 0.12 after the gain, so only
            // the planted sample can fail the render.
            const auto source = [c] (std::int64_t i) { return i == c.at ? c.value : 0.01 * stimulus (i % hop); };
            VhSlotRender render (slot, useDouble, testsupport::sampleRate, testsupport::blockSize);
            std::vector<double> out;
            juce::String error;
            VhRepeatCheck check;
            check.window = window;
            check.hop = hop;
            EXPECT_FALSE (render.renderTimed (testsupport::blockSize, VhChannelMode::left, 0, hop + window, source, out, error, nullptr, 0.0f,
                                              1.0f, {}, nullptr, nullptr, -1, &check));
            EXPECT_EQ (error, c.error) << "sample " << c.at << (useDouble ? ", double" : ", single");
        }
}
