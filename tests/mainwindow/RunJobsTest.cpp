// The stage plans and loops of the measurement jobs, on a real engine thread; the measuring
// itself is replaced by a recorder, so the truth is the plan alone.
#include <gtest/gtest.h>

#include "core/VhMeasurementEngine.h"
#include "core/VhPluginSlot.h"
#include "support/WaitUntil.h"
#include "tabs/VhRunJobs.h"

namespace
{
struct Seen
{
    juce::String stage, detail;
    float from = 0.0f, to = 0.0f;
    int channel = -1;
    int slotIndex = -1;
};

struct RunJobs : ::testing::Test
{
    juce::AudioPluginFormatManager formats;
    VhPluginSlot slotA { formats, 0 }, slotB { formats, 1 };
    VhMeasurementEngine engine;
    std::vector<Seen> seen;

    VhRunContext context (bool bTakesAudio)
    {
        VhRunContext run;
        run.engine = &engine;
        run.title = "DISTORTION";
        run.slots = { { &slotA, "Effect A", true, true }, { &slotB, "Synth B", true, bTakesAudio } };
        return run;
    }

    void note (const VhPluginSlot& slot, int channel)
    {
        const auto status = engine.getStatus();
        seen.push_back ({ status.stageText, status.detailText, engine.stageStartProgress(), engine.stageEndProgress(),
                          channel, slot.index });
    }

    void runAndWait (std::function<void()> job)
    {
        ASSERT_TRUE (engine.start (std::move (job), [] {}));
        ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! engine.isThreadRunning(); }));
    }
};
} // namespace

TEST_F (RunJobs, AStereoRunOverTwoSlotsHasFourStagesByQuarters)
{
    const auto run = context (true);
    runAndWait ([&] { runSlotPasses (run, 4, [&] (VhPluginSlot& s, int channel) { note (s, channel); }); });

    ASSERT_EQ (seen.size(), 4u);
    EXPECT_EQ (engine.getStatus().stageCount, 4);
    const char* details[] = { "Effect A - left channel", "Effect A - right channel", "Synth B - left channel",
                              "Synth B - right channel" };
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (seen[i].stage, "DISTORTION");
        EXPECT_EQ (seen[i].detail, details[i]);
        EXPECT_FLOAT_EQ (seen[i].from, 0.25f * (float) i);
        EXPECT_FLOAT_EQ (seen[i].to, 0.25f * (float) (i + 1));
        EXPECT_EQ (seen[i].channel, (int) i % 2);
        EXPECT_EQ (seen[i].slotIndex, (int) i / 2);
    }
}

TEST_F (RunJobs, SlotsWithoutAudioInputsAreSkippedUnlessEveryLoadedSlotRuns)
{
    const auto run = context (false);
    runAndWait ([&] { runSlotPasses (run, 1, [&] (VhPluginSlot& s, int channel) { note (s, channel); }); });
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].detail, "Effect A");
    EXPECT_EQ (seen[0].channel, 1);
    EXPECT_FLOAT_EQ (seen[0].to, 1.0f);

    // The frequency response skips the instrument too...
    seen.clear();
    runAndWait ([&] {
        runCurveLevels (run, 0, { -24.0, -12.0 }, [&] (VhPluginSlot& s, double, int channel, bool) { note (s, channel); });
    });
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[1].slotIndex, 0);

    // ...while the software tests play it notes.
    seen.clear();
    runAndWait ([&] { runEachSlotOnce (run, false, [&] (const VhRunSlot& s) { note (*s.slot, 0); }); });
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[1].detail, "Synth B");
}

TEST_F (RunJobs, MultiLevelStereoCurvesRunEveryLevelAndPassWithTheExtraChecksOnce)
{
    const auto run = context (true);
    std::vector<std::tuple<int, double, int, bool>> calls;
    runAndWait ([&] {
        runCurveLevels (run, 4, { -24.0, -12.0, -6.0, 0.0 }, [&] (VhPluginSlot& s, double level, int channel, bool extra) {
            calls.emplace_back (s.index, level, channel, extra);
        });
    });

    ASSERT_EQ (calls.size(), 16u);
    EXPECT_EQ (engine.getStatus().stageCount, 16);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const auto [slot, level, channel, extra] = calls[i];
        const auto within = i % 8;
        EXPECT_EQ (slot, (int) i / 8);
        EXPECT_EQ (level, (std::vector<double> { -24.0, -12.0, -6.0, 0.0 })[within / 2]);
        EXPECT_EQ (channel, (int) within % 2);
        EXPECT_EQ (extra, within == 0) << i;
    }
}

TEST_F (RunJobs, ACancelledJobStopsBeforeItsNextSlot)
{
    const auto run = context (true);
    runAndWait ([&] {
        runSlotPasses (run, 4, [&] (VhPluginSlot& s, int channel) {
            note (s, channel);
            engine.signalThreadShouldExit();
        });
    });
    // The slot in progress finishes its passes (each analyzer stops within a block on its own).
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[1].slotIndex, 0);
}

TEST_F (RunJobs, StatusLinesNameTheSlotWhenTwoAreLoaded)
{
    auto run = context (true);
    softwareStatus (run, run.slots[1]) ("Audio thread");
    EXPECT_EQ (engine.getStatus().detailText, "Synth B - Audio thread");

    run.slots[1].loaded = run.slots[1].takesAudio = false;
    softwareStatus (run, run.slots[0]) ("Audio thread");
    EXPECT_EQ (engine.getStatus().detailText, "Audio thread");
    stressStatus (run, run.slots[0]) ("knob 3");
    EXPECT_EQ (engine.getStatus().detailText, "Effect A - knob 3");
}
