#include "softwaretests/SoftwareTestPlugins.h"
#include "softwaretests/VhPacedRender.h"
#include "softwaretests/VhSoftwareTests.h"

#include <gtest/gtest.h>

#include <chrono>

using softwarefixture::SoftwareRun;

namespace
{
constexpr int autosave = 1 << 3;
constexpr double budgetMs = 512000.0 / 48000.0;
} // namespace

TEST (SoftwareAutosave, SecondPassRuleAndMerge)
{
    // worst, baseline, null, repeat, spectral, NaN or inf seen -> second pass
    const struct { double worst, baseline, null, repeat; bool spectral, nonFinite, again; } cases[] = {
        { 12.0, 3.0, -300.0, -300.0, false, false, true },  // 12 ms beats 3 x 3 ms and the 10.67 ms budget
        { 10.0, 3.0, -300.0, -300.0, false, false, false }, // within the budget
        { 12.0, 5.0, -300.0, -300.0, false, false, false }, // within 3 x the baseline
        { 1.0, 0.5, -30.0, -300.0, false, false, true },    // the sound changed beyond the repeat and -60 dB
        { 1.0, 0.5, -100.0, -300.0, false, false, false },  // a change deeper than -60 dB is no change
        { 1.0, 0.5, -30.0, -300.0, true, false, false },    // spectra never ask for a second pass
        { 1.0, 0.5, -70.0, -90.0, false, false, false },    // within -60 dB
        { 1.0, 0.5, -999.0, -999.0, false, false, false },  // silent baseline: nothing compared
        // NaN or inf stands as the first pass found it: a clean second pass must not wipe it out
        { 1.0, 0.5, -15.0, -300.0, false, true, false },
        { 12.0, 3.0, -300.0, -300.0, false, true, false },
    };
    for (const auto& c : cases)
    {
        VhSoftwareResult result;
        result.saveTested = true;
        result.saveBudgetMs = budgetMs;
        result.saveWorstMs = c.worst;
        result.saveBaselineWorstMs = c.baseline;
        result.saveNullDb = c.null;
        result.saveRepeatDb = c.repeat;
        result.saveNonFinite = c.nonFinite;
        EXPECT_EQ (vhstress::autosaveNeedsSecondPass (result, c.spectral), c.again) << c.worst << " " << c.null << " " << c.nonFinite;
    }

    VhSoftwareResult second;
    second.saveWorstMs = 4.0;
    second.saveNullDb = -20.0;
    second.saveBaselineWorstMs = 2.0;
    vhstress::keepBetterAutosavePass (second, 12.0, -90.0);
    EXPECT_EQ (second.saveWorstMs, 4.0);
    EXPECT_EQ (second.saveNullDb, -90.0);
    EXPECT_EQ (second.saveBaselineWorstMs, 2.0);
}

TEST (SoftwareAutosave, EightBlocksAreAllWarmUp)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestSoftware"), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    const std::vector<float> probe (8 * 512, 0.25f);
    vhstress::PacedRender render (*plugin, probe, 48000.0);
    render.startThread();
    ASSERT_TRUE (render.waitForThreadToExit (10000));
    EXPECT_TRUE (render.done.load());
    EXPECT_EQ (render.worstBlockMs, 0.0);
    EXPECT_EQ (render.output, probe);
}

TEST_F (SoftwareRun, AutosaveOfTheCleanEffect)
{
    // The clean effect gives the same stream however often it is saved.
    const auto result = run ("KeldaraTestSoftware", "", autosave);
    EXPECT_TRUE (result.saveTested);
    EXPECT_EQ (result.saveNullDb, -300.0);
    EXPECT_EQ (result.saveRepeatDb, -300.0);
    EXPECT_DOUBLE_EQ (result.saveBudgetMs, budgetMs);
    EXPECT_GT (result.saveCount, 0);
    EXPECT_FALSE (result.saveNonFinite);
}

TEST_F (SoftwareRun, AutosaveOfSlowSaves)
{
    // 200 ms a save plus 20 ms between saves: no more fit than the run's whole time holds. (The
    // saving pass is 1.5 s and a 0.1 s lead-in on an idle machine, room for 8, but a busy machine
    // stretches the pass, and the saves it then holds are real.)
    const auto start = std::chrono::steady_clock::now();
    const auto result = run ("KeldaraTestSoftware", "slow-save", autosave);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_GE (result.saveSlowestSaveMs, 200.0);
    EXPECT_GE (result.saveCount, 1);
    EXPECT_LE (result.saveCount, (int) (seconds / 0.22) + 1) << seconds << " s";
}

TEST_F (SoftwareRun, AutosaveThatStallsTheAudio)
{
    // Each save holds the audio's lock for 50 ms: blocks wait for it, far beyond the 10.7 ms budget,
    // in both passes. The worst block is compared with the lock's hold, not with the pass without
    // saves: on a machine busy with other work that pass's worst block can reach a third of it.
    const auto result = run ("KeldaraTestSoftware", "locked-save", autosave);
    EXPECT_GT (result.saveWorstMs, result.saveBudgetMs);
    EXPECT_GE (result.saveWorstMs, 45.0);
    EXPECT_EQ (result.saveNullDb, -300.0);
}

TEST_F (SoftwareRun, AutosaveThatChangesTheSound)
{
    const auto result = run ("KeldaraTestSoftware", "save-resets-sound", autosave);
    EXPECT_EQ (result.saveRepeatDb, -300.0);
    EXPECT_GT (result.saveNullDb, -40.0);
    EXPECT_FALSE (result.saveNonFinite);
}

TEST_F (SoftwareRun, AutosaveThatBreaksTheOutput)
{
    const auto result = run ("KeldaraTestSoftware", "nan-during-save", autosave);
    EXPECT_TRUE (result.saveNonFinite);
}
