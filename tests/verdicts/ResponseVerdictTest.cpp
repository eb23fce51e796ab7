/*
 * Checks how a measured frequency response is put into words and graded, and when a plug-in's
 * setting counts as neutral. Nearly all the cases start from the same flat seven-point curve and
 * spoil a few fields, so the expected verdict follows from those fields. Values on both sides of a
 * limit fix the tolerances, and cases with two faults at once fix which one is told first. The
 * neutral check then combines the curve with an optional distortion result and an optional level
 * staircase, and the last test compares the shaping of a direct path with that of a fully wet one.
 */
#include "verdicts/VhResponseVerdict.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// A flat, honest, unity-gain response at -12 dBFS on a small grid that reaches past both ends of
// the judged band (50 Hz .. 0.4 x 48000 = 19200 Hz).
VhCurveResult flatResult()
{
    VhCurveResult r;
    r.hz = { 20.0f, 40.0f, 50.0f, 1000.0f, 10000.0f, 19200.0f, 20000.0f };
    // The fine response and the displayed one both start at 0 dB, with one value for each
    // frequency. The tests address points by index: 2 is 50 Hz, 3 is 1 kHz, 4 is 10 kHz, and 0, 1
    // and 6 lie outside the judged band.
    r.db = r.shown = std::vector<float> (r.hz.size(), 0.0f);
    return r;
}

// Sets the judged response at 1 kHz, so that the tone shaping equals `db` exactly.
void shapeBy (VhCurveResult& r, float db) { r.shown[3] = db; }

struct ResponseCase
{
    const char* name;
    // Applied to a fresh flat result for each case, so a case lists only its departures from flat.
    std::function<void (VhCurveResult&)> change;
    int grade;
    juce::String headline;
    juce::String detail;
};

const juce::String flat = "Does not change the tone - flat response";
} // namespace

TEST (ResponseVerdict, EveryBranchAndRemark)
{
    // An error comes before an inverted signal, and inversion before movement in time. Silence is
    // read from db and not from shown: one db point at -99 ends it while shown is still at -177. A
    // delay 3 samples off is accepted and 3.1 is not. With a level spread the shaping is highest
    // maximum minus lowest minimum, 2 - (-1) = 3 dB. The offline residual has to pass a bar that
    // rises with the noise floor: -39 dB counts over a floor of -60, but -38.5 does not over one
    // of -50.
    const ResponseCase cases[] = {
        { "error wins over everything", [] (auto& r) { r.error = "aborted"; r.inverted = true; },
          3, "Measurement failed", "aborted" },
        { "silent output: every point more than 100 dB down has no shape, gain or delay to judge",
          [] (auto& r) { r.db = r.shown = std::vector<float> (r.hz.size(), -177.0f); r.gainAt1kDb = -177.0;
                         r.inverted = true; r.adaptivityDb = 3.0; },
          0, "Not measured (silent output)", "every point of the response lies more than 100 dB below the stimulus" },
        { "-99 dB at one point is no silence",
          [] (auto& r) { r.db = r.shown = std::vector<float> (r.hz.size(), -177.0f); r.db[3] = -99.0f; r.inverted = true; },
          4, "Flips the waveform upside-down - cancels the dry signal in parallel chains", "" },
        { "inverted", [] (auto& r) { r.inverted = true; r.timeVariant = true; },
          4, "Flips the waveform upside-down - cancels the dry signal in parallel chains", "" },
        { "inverted without a direct path is judged on its tone and latency is not judged",
          [] (auto& r) { r.inverted = r.noDirectPath = true; r.measuredLatency = 400.0; shapeBy (r, 1.5f); },
          1, "Barely touches the tone", "1.5 dB of shaping" },
        { "time-variant", [] (auto& r) { r.timeVariant = true; r.measuredLatency = 50.0; },
          0, "Moves while it plays or reacts to the signal (modulation, dynamics) - a snapshot, not a fixed EQ", "" },
        { "latency off by exactly 3 is honest", [] (auto& r) { r.measuredLatency = 483.0; r.reportedLatency = 480; },
          1, flat, "overall gain 0.0 dB" },
        { "latency off by 3.1", [] (auto& r) { r.measuredLatency = 483.1; r.reportedLatency = 480; },
          3, "Reports its delay wrong - tracks can slip out of time", "says 480, really 483.1 smp" },
        { "a delay too little of the output follows is not held against the report",
          [] (auto& r) { r.measuredLatency = 621.0; r.reportedLatency = 0; r.latencyCorrelation = 0.21; },
          1, flat, "overall gain 0.0 dB" },
        { "shaping of exactly 0.25 dB is flat", [] (auto& r) { shapeBy (r, 0.25f); r.gainAt1kDb = -0.04; },
          1, flat, "overall gain 0.0 dB" },
        { "points outside 50 Hz .. 0.4 x rate do not count",
          [] (auto& r) { r.shown[0] = r.shown[1] = -30.0f; r.shown[6] = 12.0f; r.gainAt1kDb = 2.0; },
          1, flat, "overall gain 2.0 dB" },
        { "1.5 dB barely touches", [] (auto& r) { shapeBy (r, -1.5f); },
          1, "Barely touches the tone", "1.5 dB of shaping" },
        { "exactly 6 dB still shapes", [] (auto& r) { shapeBy (r, 6.0f); },
          2, "Shapes the tone: 6.0 dB of EQ-style coloring", "" },
        { "strong shaping is only ok", [] (auto& r) { shapeBy (r, 14.0f); },
          2, "Strong tone shaping: 14.0 dB across the range", "" },
        { "the level spread decides the shaping",
          [] (auto& r) { r.cellMin = r.cellMax = r.shown; r.cellMin[2] = -1.0f; r.cellMax[4] = 2.0f; },
          2, "Shapes the tone: 3.0 dB of EQ-style coloring", "" },
        { "flat but left and right differ",
          [] (auto& r) { r.leftRightDb = 0.3; r.levelDependenceDb = 0.5; r.levelCheckDb = 0.0; },
          2, "Flat on the left, but left and right differ",
          "the other channel reads up to 0.3 dB different - set CHANNEL to stereo to see both; "
          "reads 0.5 dB different at 0 dBFS - this curve is the plugin at -12 dBFS only" },
        { "flat but level-dependent", [] (auto& r) { r.levelDependenceDb = 0.21; r.levelCheckDb = 0.0; r.levelDb = -6.5; },
          2, "Flat at -6.5 dBFS, but not at every level",
          "reads 0.2 dB different at 0 dBFS - this curve is the plugin at -6.5 dBFS only" },
        { "flat but reacts to music", [] (auto& r) { r.musicDifferenceDb = -30.0; },
          2, "Flat on the test signal, but it reacts to music-like audio",
          "on a music-like signal the output differs from what this curve predicts by -30.0 dB re the signal"
          " - run YOUR AUDIO to see what it does to your material" },
        { "flat but a bounce differs", [] (auto& r) { r.offlineLatency = 64; r.reportedLatency = 0; r.measuredLatency = 0.0; r.offlineLevelDb = 0.4; },
          2, "Flat while mixing, but a bounce differs",
          "reports 64 smp latency offline, 0 in real time; offline render reads up to 0.4 dB different from real time" },
        { "offline residual of -45 dB under a -60 dB floor is no bounce difference",
          [] (auto& r) { r.floorDb = -60.0; r.offlineDifferenceDb = -45.0; r.offlineLatency = 0; },
          1, flat, "overall gain 0.0 dB" },
        { "offline residual of -39 dB is one",
          [] (auto& r) { r.floorDb = -60.0; r.offlineDifferenceDb = -39.0; r.offlineLatency = 0; },
          2, "Flat while mixing, but a bounce differs", "offline and real-time renders differ by -39.0 dB re the signal, phase included" },
        { "a -50 dB floor raises the bar to -38 dB",
          [] (auto& r) { r.floorDb = -50.0; r.offlineDifferenceDb = -38.5; },
          1, flat, "overall gain 0.0 dB" },
        { "tone moving with level", [] (auto& r) { shapeBy (r, 2.0f); r.levelDependenceDb = 2.5; r.levelCheckDb = 0.0; },
          2, "Its tone moves with level: 2.0 dB of shape at -12 dBFS, not a fixed EQ",
          "reads 2.5 dB different at 0 dBFS - this curve is the plugin at -12 dBFS only" },
        { "group delay and adaptivity remarks", [] (auto& r) { shapeBy (r, 3.0f); r.groupDelaySpread = 16.5; r.adaptivityDb = 2.5; },
          2, "Shapes the tone: 3.0 dB of EQ-style coloring",
          "lows trail the highs by ~17 smp (phase character, delay honestly reported); "
          "adapts to the signal: a swept tone reads 2.5 dB different from real, music-like audio" },
        { "no remark at exactly 16 smp or 2 dB", [] (auto& r) { shapeBy (r, 3.0f); r.groupDelaySpread = 16.0; r.adaptivityDb = 2.0; },
          2, "Shapes the tone: 3.0 dB of EQ-style coloring", "" },
    };

    for (const auto& c : cases)
    {
        // A new copy for each case, because the change edits it in place and would otherwise carry
        // over into the next one.
        auto r = flatResult();
        c.change (r);
        const auto v = responseVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.name;
        EXPECT_EQ (v.headline, c.headline) << c.name;
        EXPECT_EQ (v.detail, c.detail) << c.name;
        // The response verdict puts its remarks into the detail, so both lists must be empty even
        // where several remarks are joined.
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty()) << c.name;
    }
}

TEST (ResponseVerdict, ReadingsAtTheirBounds)
{
    // The same result is changed step by step through this first part, so the order of the lines
    // matters: the floor set below still holds for the isAboveAt checks.
    auto r = flatResult();
    EXPECT_FALSE (r.hasLevelSpread());
    EXPECT_TRUE (r.clearsFloor (-200.0)) << "no floor measured";
    r.floorDb = -60.0;
    // Clearing the floor takes more than 0.5 dB: with the floor at -60, -59.5 fails and -59.4
    // passes. Before a floor was set, even -200 dB passed.
    EXPECT_FALSE (r.clearsFloor (-59.5));
    EXPECT_TRUE (r.clearsFloor (-59.4));

    // isAboveAt: resolved within the bound and clear of the floor at the nearest point.
    EXPECT_TRUE (r.isAboveAt (1000.0, 1.0)) << "no resolution list: nothing to judge";
    // Only the 1 kHz point gets a coarse resolution. A query at 1100 Hz falls to it as the nearest
    // point, so 1.5 exceeds the bound of 1.0 but not that of 2.0.
    r.res = { 0.0f, 0.0f, 0.0f, 1.5f, 0.0f, 0.0f, 0.0f };
    EXPECT_FALSE (r.isAboveAt (1100.0, 1.0)) << "steep skirt at the nearest point";
    EXPECT_TRUE (r.isAboveAt (1100.0, 2.0));
    // 9 kHz is nearest to the 10 kHz point at index 4. Its resolution is 0, so only the floor can
    // refuse it: 0.4 dB above is too little, and 0.6 dB is enough.
    r.shown[4] = -59.6f;
    EXPECT_FALSE (r.isAboveAt (9000.0, 1.0)) << "at the floor";
    r.shown[4] = -59.4f;
    EXPECT_TRUE (r.isAboveAt (9000.0, 1.0));

    auto lr = flatResult();
    // The limit itself still counts as equal channels; just past it, at 0.21 dB, they differ.
    lr.leftRightDb = 0.2;
    EXPECT_FALSE (lr.leftRightDiffer());
    lr.leftRightDb = 0.21;
    EXPECT_TRUE (lr.leftRightDiffer());

    // With no points there is no highest or lowest value to subtract, and the shaping must come
    // out as 0.
    auto empty = VhCurveResult();
    EXPECT_EQ (empty.toneShapingDb(), 0.0);
}

TEST (ResponseVerdict, NeutralSetting)
{
    const auto flatCurve = flatResult();
    VhHarmonicsResult clean;
    // The two distortion results stand on either side of the limit: -130 dB still passes as
    // neutral, -120 dB does not.
    clean.thdDb = -130.0;
    VhHarmonicsResult distorting;
    distorting.thdDb = -120.0;
    VhHarmonicsResult undefinedThd;
    // A THD that could not be computed is no evidence of distortion. NaN makes every ordered
    // comparison false, so the direction in which the limit is tested decides whether this case
    // stays neutral.
    undefinedThd.thdDb = std::numeric_limits<double>::quiet_NaN();

    // A null pointer means that this measurement is not there to judge. The distortion result and
    // the staircase may be absent, but without a curve nothing can be called neutral, as the last
    // of these lines shows.
    EXPECT_TRUE (isNeutralSetting (&flatCurve, nullptr, nullptr));
    EXPECT_TRUE (isNeutralSetting (&flatCurve, &clean, nullptr));
    EXPECT_TRUE (isNeutralSetting (&flatCurve, &undefinedThd, nullptr));
    EXPECT_FALSE (isNeutralSetting (&flatCurve, &distorting, nullptr));
    EXPECT_FALSE (isNeutralSetting (nullptr, nullptr, nullptr));

    // Each entry breaks one condition alone, so none of them can be dropped unnoticed. Neutral is
    // stricter than the "flat" headline: 0.11 dB of shaping already spoils it, while the verdict
    // calls 0.25 dB flat.
    const std::function<void (VhCurveResult&)> spoilers[] = {
        [] (auto& r) { r.error = "aborted"; },
        [] (auto& r) { shapeBy (r, 0.11f); },
        [] (auto& r) { r.gainAt1kDb = 0.06; },
        [] (auto& r) { r.levelDependenceDb = 0.3; },
        [] (auto& r) { r.leftRightDb = 0.3; },
        [] (auto& r) { r.offlineLevelDb = 0.3; },
        [] (auto& r) { r.musicDifferenceDb = -20.0; },
    };
    for (const auto& spoil : spoilers)
    {
        auto r = flatResult();
        spoil (r);
        EXPECT_FALSE (isNeutralSetting (&r, nullptr, nullptr));
    }
}

TEST (ResponseVerdict, NeutralSettingNeedsALevelStaircaseThatDoesNotCompress)
{
    // A limiter or compressor measured below its threshold reads flat and clean: its level
    // staircase decides, by the ratio fitted to it.
    struct Case { const char* what; double ratio; bool measured; bool neutral; };
    // A ratio of 1 is a straight line and neutral, while 2.9 and 1000 bend it. A ratio of 0 is not
    // read as compression. The failed staircase has a ratio of 4, which would spoil the setting if
    // its error did not rule it out as evidence.
    const Case cases[] {
        { "unity staircase", 1.0, true, true },
        { "a compressor, 2.9:1", 2.9, true, false },
        { "a limiter, 1000:1", 1000.0, true, false },
        { "a staircase still climbing", 0.0, true, true },
        { "a failed staircase", 4.0, false, true },
    };
    const auto flatCurve = flatResult();
    VhHarmonicsResult clean;
    clean.thdDb = -130.0;
    for (const auto& c : cases)
    {
        VhDynamicsResult staircase;
        // The same in each case, so only the ratio and the error can decide the outcome.
        staircase.thresholdDb = -20.0;
        staircase.ratio = c.ratio;
        if (! c.measured)
            staircase.error = "the plugin stopped answering";
        EXPECT_EQ (isNeutralSetting (&flatCurve, &clean, &staircase), c.neutral) << c.what;
    }
}

TEST (ResponseVerdict, ToneShapingOfAWetTailIsItsDisplayedCurve)
{
    // The displayed curve spans -3 .. +3 dB; inside the 1 kHz cell the fine response dips to -80 dB
    // between two lines. With a direct path such a notch is the plug-in's shape; a fully wet tail is
    // made of such dips, and its shape is the curve.
    struct Case { const char* what; bool noDirectPath; double shaping; };
    const Case cases[] { { "a direct path", false, 83.0 }, { "no direct path", true, 6.0 } };
    for (const auto& c : cases)
    {
        auto r = flatResult();
        // The spread of 6 dB lies between the 50 Hz and 1 kHz points, both inside the judged band.
        r.shown = { 0.0f, 0.0f, -3.0f, 3.0f, 0.0f, 0.0f, 0.0f };
        r.cellMin = r.cellMax = r.shown;
        // Lowers the bottom of the 1 kHz cell only. With a direct path the shaping runs from there
        // to the top at +3 dB, 3 - (-80) = 83 dB; without one the cell limits are left aside and 3
        // - (-3) = 6 dB remains.
        r.cellMin[3] = -80.0f;
        r.noDirectPath = c.noDirectPath;
        EXPECT_NEAR (r.toneShapingDb(), c.shaping, 1e-4) << c.what;
    }
}
