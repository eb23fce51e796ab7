#include <gtest/gtest.h>

#include "analyzers/VhPerfAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/BusyLoad.h"
#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

using testfakes::FakePluginInstance;

namespace
{
/** Burns the processor for the given time, as a plug-in's own work would. */
void spinForMicroseconds (double microseconds)
{
    const auto end = juce::Time::getHighResolutionTicks()
                     + juce::Time::secondsToHighResolutionTicks (microseconds * 1e-6);
    while (juce::Time::getHighResolutionTicks() < end) {}
}

/** Timing shares the machine with whatever else runs: a measurement that a busy moment spoilt
    is taken again, up to three times. faults lists what a measurement got wrong (empty when it
    is right); the last measurement and its faults are returned, so that the test expects
    exactly what decided the retries. */
struct CheckedMeasurement
{
    VhPerfResult result;
    std::string faults;
};

template <typename Faults>
CheckedMeasurement measureWithRetries (VhPluginSlot& slot, const VhPerfAnalyzer::Params& params, Faults faults)
{
    CheckedMeasurement m;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        m.result = VhPerfAnalyzer::run (slot, params, nullptr, {});
        m.faults = m.result.error.isNotEmpty() ? m.result.error.toStdString() : faults (m.result);
        if (m.faults.empty())
            break;
    }
    return m;
}

/** " name is value, not within tolerance of truth" when it is off, else nothing. */
std::string offBy (const char* name, double value, double truth, double tolerance)
{
    if (std::abs (value - truth) <= tolerance)
        return {};
    return std::string (" ").append (name) + " is " + std::to_string (value) + ", not within " + std::to_string (tolerance)
           + " of " + std::to_string (truth) + ";";
}

struct PerfFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    static FakePluginInstance* put (VhPluginSlot& slot, const juce::String& name)
    {
        return &testfakes::addFakeToSlot (slot, nullptr, name);
    }

    /** Short passes: the timing is real, the test stays quick. */
    static VhPerfAnalyzer::Params quickParams (std::vector<int> sizes = { 32, 64, 128, 256, 512, 1024 })
    {
        VhPerfAnalyzer::Params p;
        p.seconds = 0.5;
        p.silenceSeconds = 0.25;
        p.blockSizes = std::move (sizes);
        return p;
    }
};
} // namespace

TEST_F (PerfFixture, FindsFixedCostPerBlock)
{
    // 100 us per block whatever its size, plus 50 ns per sample: the fit over block sizes must
    // split the two.
    auto* fake = put (a, "Fixed");
    fake->process = [] (juce::AudioBuffer<float>& buffer) { spinForMicroseconds (100.0 + 0.05 * buffer.getNumSamples()); };

    const auto [r, faults] = measureWithRetries (a, quickParams(), [] (const VhPerfResult& m) {
        if (m.blockSizes.size() != 6)
            return std::string ("not six block sizes");
        auto f = offBy ("the cost per block (us)", m.perBlockUs, 100.0, 30.0)
                 + offBy ("the cost per sample (ns)", m.perSampleNs, 50.0, 45.0);
        // Each block size's cost per sample is the block's time over its length.
        for (size_t i = 0; i < m.blockSizes.size(); ++i)
        {
            const double expected = (100e3 + 50.0 * m.blockSizes[i]) / m.blockSizes[i];
            const auto size = std::to_string ((int) m.blockSizes[i]);
            f += offBy (("ns per sample at " + size).c_str(), m.nsPerSample[i], expected, expected * 0.5);
            if (m.p95NsPerSample[i] < m.nsPerSample[i] * 0.9f)
                f += " the 95th percentile at " + size + " is below the mean;";
        }
        return f;
    });
    ASSERT_EQ (faults, "") << r.cpuNote;
    for (size_t i = 0; i < r.blockSizes.size(); ++i)
        EXPECT_NEAR (r.percentOfRealtime[i], r.nsPerSample[i] / (1e9 / 48000.0) * 100.0, 1e-3);
    EXPECT_FLOAT_EQ ((float) r.nsPerSampleAt512, r.nsPerSample[4]);
    EXPECT_GT (r.slowestBlockMsAt512, 0.1);
}

TEST_F (PerfFixture, TestEffectCostModes)
{
    // Our effect's Fixed Cost mode waits 200 us in every block; Expensive Silence waits 2 us per
    // sample of an all-zero block, some hundred times what a tone costs.
    juce::String error;
    ASSERT_TRUE (a.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
    auto& effect = *a.firstPlugin();

    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Fixed Cost"));
    ASSERT_TRUE (testplugins::setByText (effect, "Block Cost", "200"));
    const auto fixed = measureWithRetries (a, quickParams(), [] (const VhPerfResult& m) {
        return offBy ("the cost per block (us)", m.perBlockUs, 200.0, 50.0)
               + (m.perSampleNs < 50.0 ? "" : " the cost per sample is " + std::to_string (m.perSampleNs) + " ns;");
    });
    EXPECT_EQ (fixed.faults, "") << fixed.result.cpuNote;

    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Expensive Silence"));
    ASSERT_TRUE (testplugins::setByText (effect, "Silence Cost", "2000"));
    auto params = quickParams ({ 512 });
    params.silenceSeconds = 1.0;
    const auto silence = measureWithRetries (a, params, [] (const VhPerfResult& m) {
        return m.silenceRatio > 4.0 ? "" : "silence costs " + std::to_string (m.silenceRatio) + " times a tone";
    });
    EXPECT_EQ (silence.faults, "") << silence.result.cpuNote;
}

TEST_F (PerfFixture, FixedCostHoldsOnABusyMachine)
{
    // Our effect's Fixed Cost mode spends 200 us of wall time in every block, whatever the
    // machine does. With every core wanted by other processes the scheduler now and then gives
    // the timing thread's processor to one of them for a time slice of milliseconds; a block
    // timed across such a pause measures the other process, not the plug-in.
    juce::String error;
    ASSERT_TRUE (a.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
    auto& effect = *a.firstPlugin();
    ASSERT_TRUE (testplugins::setByText (effect, "Mode", "Fixed Cost"));
    ASSERT_TRUE (testplugins::setByText (effect, "Block Cost", "200"));

    const double truth = 200e3 / 512.0; // ns per sample
    auto params = quickParams ({ 512 });
    params.seconds = 1.0;
    params.silenceSeconds = 1.0;

    const testsupport::BusyLoad load;
    ASSERT_GT (load.processCount(), 0);
    const auto [r, faults] = measureWithRetries (a, params, [&] (const VhPerfResult& m) {
        if (m.nsPerSample.size() != 1)
            return std::string ("not one block size");
        return offBy ("ns per sample", m.nsPerSample[0], truth, truth * 0.25)
               + offBy ("the 95th percentile's ns per sample", m.p95NsPerSample[0], truth, truth * 0.25)
               + (m.silenceRatio < 1.25 ? "" : " silence costs " + std::to_string (m.silenceRatio) + " times a tone;");
    });
    EXPECT_EQ (faults, "") << "the cost is the same on silence and in every block; " << r.cpuNote;
}

TEST_F (PerfFixture, NeverProcessesABlockLargerThanPrepared)
{
    struct Case { const char* what; bool difference; };
    for (const auto& c : { Case { "plain slot", false }, Case { "A minus B", true } })
    {
        a.clear();
        b.clear();
        auto* fakeA = put (a, "A");
        auto* fakeB = put (b, "B");
        manager.differenceMode = c.difference;
        manager.rebuildDifference();
        a.prepare (48000.0, 512);

        const auto r = VhPerfAnalyzer::run (a, quickParams ({ 1024, 2048, 32 }), nullptr, {});
        ASSERT_TRUE (r.error.isEmpty()) << c.what << ": " << r.error;
        EXPECT_EQ (fakeA->oversizeBlocks, 0) << c.what;
        EXPECT_EQ (fakeA->largestBlockSeen, 2048) << c.what;
        EXPECT_EQ (fakeB->oversizeBlocks, 0) << c.what;
        EXPECT_EQ (fakeB->largestBlockSeen, c.difference ? 2048 : 0) << c.what;

        // Back at the slot's own block size afterwards.
        EXPECT_EQ (fakeA->preparedBlockSize, 512) << c.what;
        if (c.difference)
        {
            EXPECT_EQ (fakeB->preparedBlockSize, 512) << c.what;
        }
    }
}

TEST_F (PerfFixture, ProgressAndBlockSizeLists)
{
    auto* fake = put (a, "Wire");
    std::atomic<float> progress { 0.0f };
    std::set<float> seen;
    fake->process = [&] (juce::AudioBuffer<float>&) { seen.insert (progress.load()); };

    const auto full = VhPerfAnalyzer::run (a, quickParams(), &progress, {});
    ASSERT_TRUE (full.error.isEmpty()) << full.error;
    EXPECT_EQ (progress.load(), 1.0f);
    std::set<float> expected;
    for (int i = 0; i <= 6; ++i)
        expected.insert ((float) i / 7.0f);
    EXPECT_EQ (seen, expected) << "progress moves in steps of 1/7 while blocks run";

    const auto without512 = VhPerfAnalyzer::run (a, quickParams ({ 64, 256 }), nullptr, {});
    ASSERT_TRUE (without512.error.isEmpty());
    EXPECT_FLOAT_EQ ((float) without512.nsPerSampleAt512, without512.nsPerSample.back());
    EXPECT_FLOAT_EQ ((float) without512.percentOfRealtimeAt512, without512.percentOfRealtime.back());
    EXPECT_EQ (without512.slowestBlockMsAt512, 0.0);

    const auto single = VhPerfAnalyzer::run (a, quickParams ({ 512 }), nullptr, {});
    ASSERT_TRUE (single.error.isEmpty());
    EXPECT_EQ (single.perSampleNs, 0.0);
    EXPECT_EQ (single.perBlockUs, 0.0);

    const auto none = VhPerfAnalyzer::run (a, quickParams ({}), nullptr, {});
    ASSERT_TRUE (none.error.isEmpty());
    EXPECT_TRUE (none.blockSizes.empty());
    EXPECT_EQ (none.nsPerSampleAt512, 0.0);
    EXPECT_GT (none.silenceRatio, 0.0);
}

TEST_F (PerfFixture, Failures)
{
    EXPECT_EQ (VhPerfAnalyzer::run (a, quickParams(), nullptr, {}).error, "no plugin loaded");

    auto* fake = put (a, "Broken");
    int blocks = 0;
    // A NaN on the right channel only, from the third block of the second block size on.
    fake->process = [&] (juce::AudioBuffer<float>& buffer) {
        if (buffer.getNumSamples() == 256 && ++blocks > 2)
            buffer.setSample (1, 0, std::numeric_limits<float>::quiet_NaN());
    };
    a.prepare (48000.0, 512);
    auto r = VhPerfAnalyzer::run (a, quickParams ({ 64, 256, 512 }), nullptr, {});
    EXPECT_EQ (r.error, "plugin produced non-finite output (NaN/inf)");
    EXPECT_EQ (r.blockSizes, std::vector<float> { 64.0f });
    EXPECT_EQ (fake->preparedBlockSize, 512);

    fake->process = nullptr;
    int polls = 0;
    r = VhPerfAnalyzer::run (a, quickParams(), nullptr, [&] { return ++polls > 1000; });
    EXPECT_EQ (r.error, "aborted");
    EXPECT_EQ (fake->preparedBlockSize, 512);

    auto tooShort = quickParams ({ 512 });
    tooShort.seconds = 0.0;
    EXPECT_EQ (VhPerfAnalyzer::run (a, tooShort, nullptr, {}).error, "nothing measured");
}
