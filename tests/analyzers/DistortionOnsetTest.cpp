/*
 * Checks how the input level where distortion starts is found and put into words. The pure pieces
 * come first: the phrases, then distortionOnsetFromSweep on hand-made THD+N curves, whose answers
 * can be compared exactly. measureDistortionOnset then runs the whole path on a loaded clipper,
 * where the truth comes from the clipped sine and is hit only to within one sweep step, and on a
 * fake plug-in that adds no distortion.
 */
#include <gtest/gtest.h>

#include "analyzers/VhDistortionOnset.h"
#include "core/VhSlotManager.h"
#include "support/ClippedSine.h"
#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <limits>

TEST (DistortionOnset, LevelPhrases)
{
    const std::pair<double, const char*> levels[] = {
        { 3.0, "+3.0 dBFS" }, { -12.0, "-12.0 dBFS" }, { 0.0, "0.0 dBFS" }, { 24.0, "+24.0 dBFS" },
    };
    for (const auto& [level, text] : levels)
        EXPECT_EQ (formatSignedDbfs (level), text) << level;

    // -29.995 has to read like -30.0, so the quietest level is matched with a tolerance and not by
    // equality.
    const std::pair<double, const char*> onsets[] = {
        { -30.0, "already at -30.0 dBFS in (the quietest level tried)" },
        { -29.995, "already at -30.0 dBFS in (the quietest level tried)" },
        { -27.0, "from -27.0 dBFS in" },
        { 3.0, "from +3.0 dBFS in" },
    };
    for (const auto& [level, text] : onsets)
    {
        VhDistortionOnset onset;
        onset.onsetDbfs = level;
        EXPECT_EQ (describeOnsetLevel (onset), text) << level;
    }
}

TEST (DistortionOnset, WalkOverTheSweep)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<float> thdn;
        bool clipFound;
        double onset, clip, clipDistortion;
    };
    // Both limits are inclusive. In the second case the points lie at -30, -27, -24, -21 and -18
    // dBFS: exactly -60 dB at -27 is the onset, exactly -30 dB at -21 the clip. The clip
    // distortion is the reading at that point, so a jump from -100 to -20 gives -20.
    const Case cases[] = {
        { "never reaches -60 dB", { -120, -110, -61 }, false, vhNotMeasured, vhNotMeasured, vhNotMeasured },
        { "onset, then clip", { -120, -60, -45, -30, -10 }, true, -27, -21, -30 },
        { "one point sets both", { -100, -20, -5 }, true, -27, -27, -20 },
        { "unmeasurable points are skipped", { nan, nan, -50, nan }, false, -24, vhNotMeasured, vhNotMeasured },
    };
    for (const auto& c : cases)
    {
        VhThdSweepResult sweep;
        for (size_t i = 0; i < c.thdn.size(); ++i)
        {
            // Steps of 3 from -30 are exact in float, which lets the levels be compared with
            // EXPECT_EQ.
            sweep.axis.push_back (-30.0f + 3.0f * (float) i);
            sweep.thdnDb.push_back (c.thdn[i]);
        }
        const auto onset = distortionOnsetFromSweep (sweep);
        EXPECT_TRUE (onset.measured) << c.what;
        EXPECT_EQ (onset.clipFound, c.clipFound) << c.what;
        EXPECT_EQ (onset.onsetDbfs, c.onset) << c.what;
        EXPECT_EQ (onset.clipDbfs, c.clip) << c.what;
        EXPECT_EQ (onset.clipDistortionDb, c.clipDistortion) << c.what;
    }

    // A failed sweep hands its error on and leaves the level at vhNotMeasured, which must equal
    // itself here and so cannot be NaN.
    VhThdSweepResult failed;
    failed.error = "aborted";
    const auto onset = distortionOnsetFromSweep (failed);
    EXPECT_FALSE (onset.measured);
    EXPECT_EQ (onset.error, "aborted");
    EXPECT_EQ (onset.onsetDbfs, vhNotMeasured);
}

TEST (DistortionOnset, FindsOurClipperWithinOneStep)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    EXPECT_FALSE (measureDistortionOnset (slot, 48000.0, nullptr, {}).measured);
    EXPECT_EQ (measureDistortionOnset (slot, 48000.0, nullptr, {}).error, "no plugin loaded");

    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestClipper").getFullPathName(), error, -1)) << error;
    auto& clipper = *slot.firstPlugin();

    // The true levels follow from the clipped sine: distortion reaches -60 dB a few hundredths
    // of a dB past the ceiling and -30 dB some tenths past it.
    const double onsetOvershoot = clippedsine::overshootForThdnDb (-60.0);
    const double clipOvershoot = clippedsine::overshootForThdnDb (-30.0);

    struct Case { double driveDb, ceilingDb; };
    for (const auto& c : { Case { 0.0, -6.0 }, Case { 3.0, -10.0 }, Case { 12.0, 0.0 }, Case { 0.0, -24.0 } })
    {
        ASSERT_TRUE (testplugins::setByText (clipper, "Drive", juce::String (c.driveDb)));
        ASSERT_TRUE (testplugins::setByText (clipper, "Output Ceiling", juce::String (c.ceilingDb)));
        // Drive is applied before the ceiling, so the input that just reaches it is ceiling minus
        // drive: 3 dB and -10 dB give -13 dBFS, and the first step past that is -12.
        const double onsetTruth = c.ceilingDb - c.driveDb + onsetOvershoot;
        const double clipTruth = c.ceilingDb - c.driveDb + clipOvershoot;

        const auto onset = measureDistortionOnset (slot, 48000.0, nullptr, {});
        ASSERT_TRUE (onset.measured) << onset.error;
        ASSERT_TRUE (onset.clipFound);
        // The sweep steps by 3 dB, so each level found is the first step at or past the truth.
        EXPECT_GE (onset.onsetDbfs, onsetTruth);
        EXPECT_LT (onset.onsetDbfs, onsetTruth + 3.0);
        EXPECT_GE (onset.clipDbfs, clipTruth);
        EXPECT_LT (onset.clipDbfs, clipTruth + 3.0);
        // The sine's peak after the drive: -12 dBFS in with 3 dB of drive is -9, 1 dB over a
        // ceiling of -10.
        const double amplitude = std::pow (10.0, (onset.clipDbfs + c.driveDb) / 20.0);
        EXPECT_NEAR (onset.clipDistortionDb, clippedsine::thdnDb (amplitude, std::pow (10.0, c.ceilingDb / 20.0)), 0.2);
    }

    // Already distorting at the quietest level tried.
    ASSERT_TRUE (testplugins::setByText (clipper, "Drive", "24"));
    ASSERT_TRUE (testplugins::setByText (clipper, "Output Ceiling", "-24"));
    // The ceiling is now reached at -48 dBFS in, 18 dB under the first step, so -30 is only an
    // upper bound.
    const auto hot = measureDistortionOnset (slot, 48000.0, nullptr, {});
    EXPECT_EQ (hot.onsetDbfs, -30.0);
    EXPECT_EQ (describeOnsetLevel (hot), "already at -30.0 dBFS in (the quietest level tried)");
}

TEST (DistortionOnset, AWireNeverDistorts)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    testfakes::addFakeToSlot (slot);

    const auto onset = measureDistortionOnset (slot, 48000.0, nullptr, {});
    // A sweep without distortion still counts as measured; only the levels stay at vhNotMeasured.
    EXPECT_TRUE (onset.measured) << onset.error;
    EXPECT_FALSE (onset.clipFound);
    EXPECT_EQ (onset.onsetDbfs, vhNotMeasured);
    EXPECT_EQ (onset.clipDbfs, vhNotMeasured);
}
