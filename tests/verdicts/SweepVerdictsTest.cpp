/*
 * Checks the verdicts for distortion sweeps, the single-sweep impulse measurement and
 * intermodulation, together with the text that names a point on a sweep. Small builders fill
 * result records by hand, so bounds, ties, gaps in the data and noise floors can be set exactly
 * without running audio. The tables then compare grade, headline and detail. The last test covers
 * the lane verdict, which takes the plain sweep verdict and adds a remark when the other channel
 * differs.
 */
#include <gtest/gtest.h>

#include "verdicts/VhSweepVerdicts.h"

#include <limits>

namespace
{
// Stands for a point with no reading. Comparisons with NaN are false, so the code under test has
// to skip it on purpose when looking for the worst value.
constexpr float quietNaNf = std::numeric_limits<float>::quiet_NaN();

// The lists are matched by index and may differ in length: thd values past the axis are ignored,
// and a short or absent spur list is read as far as it goes.
VhThdSweepResult thdSweep (bool againstLevel, std::vector<float> axis, std::vector<float> thd,
                        std::vector<float> spur = {})
{
    VhThdSweepResult r;
    r.againstLevel = againstLevel;
    r.axis = std::move (axis);
    r.thdDb = std::move (thd);
    r.worstSpurDb = std::move (spur);
    return r;
}

/** The sweep with the noise's THD limits of its points (NaN where a harmonic stood clear). */
VhThdSweepResult withNoiseLimits (VhThdSweepResult r, std::vector<float> limits)
{
    // A finite limit marks a point whose harmonics did not clear the noise, so its THD is no
    // reading. With limits of -65, NaN and NaN, the first point's -70 dB is skipped and the worst
    // THD is -90 dB. If no point stood clear, the highest limit is graded instead: of -90 and
    // -85.4 the text gives < -85 dB.
    r.thdNoiseLimitDb = std::move (limits);
    return r;
}
} // namespace

TEST (SweepVerdicts, SweepPointText)
{
    struct Case { float value; bool isLevel; const char* text; };
    // Levels round to whole dBFS, so -6.4 reads -6 and 3.5 reads 4. Frequencies switch to kHz with
    // one decimal at 1000: 999.4 stays "999 Hz" and 19845 becomes "19.8 kHz".
    const Case cases[] = {
        { -6.4f, true, "-6 dBFS" },   { 3.5f, true, "4 dBFS" },    { -30.0f, true, "-30 dBFS" },
        { 6300.0f, false, "6.3 kHz" }, { 1000.0f, false, "1.0 kHz" }, { 19845.0f, false, "19.8 kHz" },
        { 999.4f, false, "999 Hz" },  { 20.5078f, false, "21 Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sweepPointText (c.value, c.isLevel), c.text) << c.value;
}

TEST (SweepVerdicts, ThdSweepBranches)
{
    // An aborted sweep has no points at all, so the error has to be dealt with before the lists
    // are searched.
    auto failed = thdSweep (false, {}, {});
    failed.error = "aborted";

    struct Case { const char* what; VhThdSweepResult result; int grade; const char* headline; const char* detail; };
    // Spurs are looked at before THD: -55 dB gives grade 3 even though the worst THD is -100 dB,
    // while a spur of exactly -60 dB is let through. THD then falls into three bands: clean,
    // mostly clean up to and including -60 dB, and character above that. On a tie the earlier
    // point is named, so -40 dB at both 440 Hz and 5 kHz reports 440 Hz.
    const Case cases[] = {
        { "error", failed, 3, "Measurement failed", "aborted" },
        { "a spur above -60 dB warns even when THD is clean",
          thdSweep (false, { 100.0f, 6300.0f }, { -110.0f, -100.0f }, { -90.0f, -55.0f }),
          3, "Aliasing shows up across the sweep - worst at 6.3 kHz", "55.0 dB below the tone" },
        { "a spur of exactly -60 dB is no aliasing",
          thdSweep (false, { 100.0f, 6300.0f }, { -110.0f, -100.0f }, { -60.0f, -70.0f }),
          1, "Stays clean across the whole range", "worst THD -100.0 dB @ 6.3 kHz" },
        { "no finite THD and no spur",
          thdSweep (false, { 12000.0f, 18000.0f }, { quietNaNf, quietNaNf }, { -120.0f, -118.0f }),
          2, "No harmonics in range to judge - check the ALIAS lane", "" },
        { "worst THD of exactly -60 dB, level named in whole dBFS",
          thdSweep (true, { -30.0f, -6.4f, 0.0f }, { -90.0f, -60.0f, -61.0f }),
          1, "Mostly clean - worst distortion at -6 dBFS", "-60.0 dB" },
        { "distortion as character; the earlier of two equal points is named",
          thdSweep (false, { 50.0f, 440.0f, 5000.0f }, { -70.0f, -40.0f, -40.0f }),
          2, "Distortion is part of this sound - strongest at 440 Hz", "-40.0 dB" },
        { "a spur list shorter than the points is read as far as it goes",
          thdSweep (false, { 50.0f, 5000.0f }, { -85.0f, -95.0f }, { -70.0f }),
          1, "Stays clean across the whole range", "worst THD -85.0 dB @ 50 Hz" },
        { "no point stands above its noise: the highest floor, under -80 dB",
          withNoiseLimits (thdSweep (false, { 100.0f, 1000.0f }, { -100.0f, -95.0f }), { -90.0f, -85.4f }),
          1, "Stays clean across the whole range", "THD below the measurement floor (< -85 dB) at every point" },
        { "no point stands above its noise: the highest floor, under -60 dB",
          withNoiseLimits (thdSweep (true, { -60.0f, 0.0f }, { -75.0f, -110.0f }), { -70.0f, -100.0f }),
          1, "Clean: distortion stays below audible territory across the range",
          "THD below the measurement floor (< -70 dB) at every point" },
        { "no point stands above its noise: the highest floor, above -60 dB",
          withNoiseLimits (thdSweep (true, { -60.0f, 0.0f }, { -55.0f, -100.0f }), { -50.0f, -95.0f }),
          2, "Its noise hides any harmonics - the distortion cannot be read under it",
          "THD below the measurement floor (< -50 dB) at every point" },
        { "a point under its noise is no reading: the worst THD is the worst that stood clear",
          withNoiseLimits (thdSweep (false, { 100.0f, 1000.0f, 10000.0f }, { -70.0f, -90.0f, -100.0f }), { -65.0f, quietNaNf, quietNaNf }),
          1, "Stays clean across the whole range", "worst THD -90.0 dB @ 1.0 kHz" },
        { "values beyond the point count are not read",
          thdSweep (false, { 50.0f }, { -95.0f, -10.0f }, { -90.0f, -20.0f }),
          1, "Stays clean across the whole range", "worst THD -95.0 dB @ 50 Hz" },
    };

    for (const auto& c : cases)
    {
        const auto v = thdSweepVerdict (c.result);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
        // Sweep verdicts speak through headline and detail alone, unlike the robustness and
        // software verdicts, which also fill problems and notes.
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty()) << c.what;
    }
}

TEST (SweepVerdicts, OneSweepBranches)
{
    const auto ess = [] (std::vector<float> frequencies, std::vector<float> thd, int orders = 7)
    {
        VhImpulseResult r;
        r.frequencies = std::move (frequencies);
        r.thdDb = std::move (thd);
        // The highest harmonic that went into the THD; the detail prints it as the end of the
        // range, so 10 reads "H2..H10" and 2 reads "H2..H2".
        r.orders = orders;
        return r;
    };
    // Carries a reading of -30 dB next to the error, to show that the error wins over data that
    // would otherwise be graded.
    auto failed = ess ({ 20.0f }, { -30.0f });
    failed.error = "no impulse response found (silent or gated output?)";

    struct Case { const char* what; VhImpulseResult result; int grade; const char* headline; const char* detail; };
    // Both band edges belong to the better band: -80.0 dB is clean and -60.0 dB mostly clean. The
    // detail repeats the frequency in each band, where the stepped sweep drops it once the
    // headline has named the point.
    const Case cases[] = {
        { "error", failed, 0, "Not measured: the output is silent", "no impulse response found (silent or gated output?)" },
        { "no frequencies", ess ({}, {}), 2, "No harmonics in range to judge", "" },
        { "no finite THD", ess ({ 20.0f, 12000.0f }, { quietNaNf, quietNaNf }), 2, "No harmonics in range to judge", "" },
        { "clean, the order count named", ess ({ 20.0f, 6300.0f, 11000.0f }, { -120.0f, -95.5f, quietNaNf }, 10),
          1, "Stays clean across the whole range", "worst THD (H2..H10) -95.5 dB @ 6.3 kHz" },
        { "exactly -80 dB is clean", ess ({ 440.0f }, { -80.0f }, 2),
          1, "Stays clean across the whole range", "worst THD (H2..H2) -80.0 dB @ 440 Hz" },
        { "exactly -60 dB is mostly clean; the detail keeps its full form",
          ess ({ 20.0f, 999.4f }, { -79.9f, -60.0f }),
          1, "Mostly clean - worst distortion at 999 Hz", "worst THD (H2..H7) -60.0 dB @ 999 Hz" },
        { "character; the earlier of two equal points is named",
          ess ({ 50.0f, 1000.0f, 5000.0f }, { -70.0f, -40.0f, -40.0f }, 5),
          2, "Distortion is part of this sound - strongest at 1.0 kHz", "worst THD (H2..H5) -40.0 dB @ 1.0 kHz" },
        { "THD beyond the frequencies is not read", ess ({ 100.0f }, { -90.0f, -10.0f }),
          1, "Stays clean across the whole range", "worst THD (H2..H7) -90.0 dB @ 100 Hz" },
    };
    for (const auto& c : cases)
    {
        const auto v = essSweepVerdict (c.result);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
        // Covers the failed row too: its reason goes into the detail, not into the notes.
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty()) << c.what;
    }
}

TEST (SweepVerdicts, ImdGrades)
{
    struct Case { double imdDb; int grade; const char* headline; const char* detail; };
    // The edge at -50 dB belongs to the milder grade: -50.0 gives 2 and -49.9 gives 3. Percentages
    // under 0.001 print as "< 0.001 %", as at -120 dB, where the value is 0.0001 %.
    const Case cases[] = {
        { -120.0, 1, "No audible tone interaction (IMD)", "IMD < 0.001 % (-120.0 dB)" },
        { -90.0, 1, "No audible tone interaction (IMD)", "IMD 0.003 % (-90.0 dB)" },
        { -70.0, 1, "Very low intermodulation", "IMD 0.032 % (-70.0 dB)" },
        { -50.0, 2, "Some intermodulation - dense mixes may smear slightly", "IMD 0.316 % (-50.0 dB)" },
        { -49.9, 3, "Strong intermodulation: complex sources will sound rough", "IMD 0.320 % (-49.9 dB)" },
        { -20.0, 3, "Strong intermodulation: complex sources will sound rough", "IMD 10.00 % (-20.0 dB)" },
    };
    for (const auto& c : cases)
    {
        VhImdResult r;
        r.imdDb = c.imdDb;
        // Amplitude ratio in percent, kept in step with imdDb because the detail prints both: -50
        // dB is 10^-2.5, or 0.316 %.
        r.imdPercent = 100.0 * std::pow (10.0, c.imdDb / 20.0);
        const auto v = imdVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.imdDb;
        EXPECT_EQ (v.headline, c.headline) << c.imdDb;
        EXPECT_EQ (v.detail, c.detail) << c.imdDb;
    }

    // No product stood clear of the noise around it (or of the tones' rounding): graded by the
    // floor the IMD lies under, never as intermodulation, and never worse than ok.
    struct FloorCase { double imdDb, noiseLimitDb; int grade; const char* headline; const char* detail; };
    // The floor shown is the noise limit or -140 dB, whichever is higher, in whole dB: -157.2
    // becomes -140 and -80.99 becomes -81. The first row has no noise limit, and its -150 dB
    // reading lies under -140 by itself.
    const FloorCase floors[] = {
        { -150.0, vhNotMeasured, 1, "No audible tone interaction (IMD)", "IMD below the measurement floor (< -140 dB)" },
        { -240.0, -157.2, 1, "No audible tone interaction (IMD)", "IMD below the measurement floor (< -140 dB)" },
        { -240.0, -80.99, 1, "Very low intermodulation", "IMD below the measurement floor (< -81 dB)" },
        { -240.0, -58.77, 2, "Its noise hides any intermodulation - the products cannot be read under it",
          "IMD below the measurement floor (< -59 dB)" },
        { -240.0, -30.0, 2, "Its noise hides any intermodulation - the products cannot be read under it",
          "IMD below the measurement floor (< -30 dB)" },
    };
    for (const auto& c : floors)
    {
        // imdPercent is left unset, since a reading under the floor is printed as a bound in dB
        // without a percentage.
        VhImdResult r;
        r.imdDb = c.imdDb;
        r.imdNoiseLimitDb = c.noiseLimitDb;
        const auto v = imdVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.noiseLimitDb;
        EXPECT_EQ (v.headline, c.headline) << c.noiseLimitDb;
        EXPECT_EQ (v.detail, c.detail) << c.noiseLimitDb;
    }

    VhImdResult undefined;
    // NaN is neither above nor below a bound, so it has to end in the worst grade and not pass as
    // clean.
    undefined.imdDb = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (imdVerdict (undefined).grade, 3);

    VhImdResult failed;
    // This failure counts as a silent output and gets grade 0, whereas the "aborted" sweeps above
    // get grade 3 and "Measurement failed".
    failed.error = "output tones below -100 dB re stimulus (silent or gated output?)";
    const auto v = imdVerdict (failed);
    EXPECT_EQ (v.grade, 0);
    EXPECT_EQ (v.headline, "Not measured: the output is silent");
    EXPECT_EQ (v.detail, failed.error);
}

TEST (SweepVerdicts, LaneVerdictNotesTheOtherChannel)
{
    struct Case
    {
        const char* what;
        double otherThd, levelDiff;
        int grade;
        const char* detail;
    };
    // The sweep's own worst THD is -90 dB. Another channel at -85 dB is 5 dB dirtier and draws the
    // remark; -91 dB does not. A level gap of 0.3 dB is enough alone, even with equal THD. The
    // remark raises the grade from 1 to 3.
    const Case cases[] = {
        { "other channel 5 dB dirtier above -100 dB", -85.0, 0.0, 3,
          "worst THD -90.0 dB @ 1.0 kHz; the other channel reads THD -85.0 dB - set CHANNEL to stereo to see both" },
        { "channels agree", -91.0, 0.0, 1, "worst THD -90.0 dB @ 1.0 kHz" },
        { "other channel not measured", vhNotMeasured, 0.0, 1, "worst THD -90.0 dB @ 1.0 kHz" },
        { "a level difference alone is worth a remark", -90.0, 0.3, 3,
          "worst THD -90.0 dB @ 1.0 kHz; the other channel reads THD -90.0 dB, 0.3 dB apart in level - set CHANNEL to stereo to see both" },
    };
    for (const auto& c : cases)
    {
        auto r = thdSweep (false, { 100.0f, 1000.0f }, { -95.0f, -90.0f });
        // A channel that was not measured has to be left out here, not compared as if its marker
        // value were a level.
        r.otherChannelThdDb = c.otherThd;
        r.otherChannelLevelDiffDb = c.levelDiff;
        const auto v = thdSweepLaneVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        // The headline is the same in all four rows, as the remark about the other channel goes
        // only into the detail.
        EXPECT_EQ (v.headline, "Stays clean across the whole range") << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
    }

    auto failed = thdSweep (false, {}, {});
    failed.error = "aborted";
    // The gap would draw a remark on a good sweep; after an error the detail must stay the bare
    // reason.
    failed.otherChannelLevelDiffDb = 3.0;
    EXPECT_EQ (thdSweepLaneVerdict (failed).detail, "aborted");
}
