/*
 * Checks the texts and grades given to measured compressor curves and to output peaks, plus the
 * fit error that decides whether a curve describes a compressor at all. Synthetic level staircases
 * stand in for measurements: `fourToOne` builds one with a known error, `throughSidechain` turns
 * it into the sidechain form, and `withChange` alters single fields inside a table row.
 * `compressorVerdict` is then compared row by row, while `compressorFitRmsError` is checked
 * directly with values worked out by hand.
 */
#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhOutputVerdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A 4:1 hard-knee curve at -20 dBFS measured from -60 to +6 dBFS, each output displaced by
    `offsetDb` alternately up and down, so that the fit error is exactly |offsetDb|. */
VhDynamicsResult fourToOne (double offsetDb = 0.0)
{
    // The 44 steps of 1.5 dB run from -60 to +4.5 dBFS. An input of -12 lies 8 dB over the
    // threshold, and 8 / 4 = 2 puts the output at -18. Without an offset every level is a multiple
    // of 0.125 dB, which a float holds exactly; that is why an offset of 1.0 can test the limit
    // itself.
    VhDynamicsResult r;
    r.thresholdDb = -20.0;
    r.ratio = 4.0;
    for (int i = 0; i < 44; ++i)
    {
        const double x = -60.0 + 1.5 * i;
        const double y = x > -20.0 ? -20.0 + (x + 20.0) / 4.0 : x;
        r.inDb.push_back ((float) x);
        r.outDb.push_back ((float) (y + (i % 2 == 0 ? offsetDb : -offsetDb)));
    }
    return r;
}

/** The same compressor measured through its sidechain: the main tone stays at -12 dBFS and loses
    what the sidechain's level takes off. */
VhDynamicsResult throughSidechain()
{
    auto r = fourToOne();
    r.viaSidechain = true;
    // The difference between input and output is the gain reduction. At a sidechain level of -12
    // it is 6 dB, so the main tone drops from -12 to -18; at 0 it is 15 dB, giving -27. The output
    // therefore falls as the input rises, and the verdict must read it as a gain change.
    for (size_t i = 0; i < r.inDb.size(); ++i)
        r.outDb[i] = -12.0f - (r.inDb[i] - r.outDb[i]);
    return r;
}

// The result is taken by value, so the change touches a copy and the modified result can be
// written straight into a table row.
template <typename Change>
VhDynamicsResult withChange (VhDynamicsResult r, Change change)
{
    change (r);
    return r;
}
} // namespace

TEST (CompressorVerdict, RulesInOrder)
{
    // Rows that start from `VhDynamicsResult()` have no curve points and so no fit error, which
    // lets them test ratio and gain alone. An error comes first, and a ratio of 0 means the
    // measurement is unfinished. A ratio of 1.05 is still no compression, 100 is still given as a
    // ratio, and 1000 is a brick wall, whose detail leaves out the makeup. Gains are judged as
    // they are printed: -0.049 reads 0.0 and counts as unity, 0.05 reads +0.1 and is reported.
    struct Case { const char* what; VhDynamicsResult result; int grade; const char* headline; const char* detail; };
    const Case cases[] = {
        { "failure", withChange (fourToOne(), [] (auto& r) { r.error = "aborted"; }), vhgrade::warn, "Measurement failed", "aborted" },
        { "still climbing", withChange (fourToOne(), [] (auto& r) { r.ratio = 0.0; }), vhgrade::info,
          "Measuring - the level staircase is still climbing", "" },
        { "defaults", VhDynamicsResult(), vhgrade::info, "No compression at these levels - level in equals level out", "" },
        { "fit error just above 1 dB", fourToOne (1.001), vhgrade::info,
          "No steady level curve - the output level does not follow the input level",
          "the steps sit 1.0 dB from any compressor curve: the plugin moves by itself (modulation, a rhythm) or its gain "
          "depends on more than the level, so threshold and ratio do not describe it" },
        { "fit error of exactly 1 dB still fits", fourToOne (1.0), vhgrade::info, "Compresses above -20.0 dB at 4.0:1",
          "makeup 0.0 dB" },
        { "only a release", withChange (fourToOne(), [] (auto& r) { r.releaseMs = 120.5; r.makeupDb = -0.04; }), vhgrade::info,
          "Compresses above -20.0 dB at 4.0:1", "release 120.5 ms, makeup 0.0 dB" },
        { "attack and release", withChange (fourToOne(), [] (auto& r) { r.attackMs = 10.26; r.releaseMs = 100.0; }), vhgrade::info,
          "Compresses above -20.0 dB at 4.0:1", "attack 10.3 ms, release 100 ms, makeup 0.0 dB" },
        { "still compressing at the quietest level",
          withChange (fourToOne(), [] (auto& r) { r.stillCompressing = true; r.lowestInDb = -73.5; }), vhgrade::info,
          "Compresses above -20.0 dB at 4.0:1",
          "makeup 0.0 dB; still compressing at -74 dBFS, the quietest level measurable - threshold and makeup are approximate" },
        { "through the sidechain the gain change is the curve", throughSidechain(), vhgrade::info,
          "Compresses above -20.0 dB at 4.0:1", "makeup 0.0 dB" },
        { "ratio of exactly 100", withChange (VhDynamicsResult(), [] (auto& r) { r.ratio = 100.0; r.thresholdDb = -1.0; }),
          vhgrade::info, "Compresses above -1.0 dB at 100.0:1", "makeup 0.0 dB" },
        { "brick wall", withChange (VhDynamicsResult(), [] (auto& r) { r.ratio = 1000.0; r.thresholdDb = -0.3; r.attackMs = 0.5; }),
          vhgrade::info, "Brick-wall limiting above -0.3 dB - nothing gets past", "attack 0.5 ms" },
        { "look-ahead: the attack has no time, the release has",
          withChange (VhDynamicsResult(), [] (auto& r) {
              r.ratio = 1000.0;
              r.thresholdDb = -0.1;
              // The reason takes the place of the attack time in the detail, and the release is
              // still listed after it.
              r.attackUnmeasured = "the gain fell before the burst reached the output: a look-ahead";
              r.releaseMs = 12.879;
          }),
          vhgrade::info, "Brick-wall limiting above -0.1 dB - nothing gets past",
          "attack not measured (the gain fell before the burst reached the output: a look-ahead), release 12.879 ms" },
        { "ratio 1.05 is no compression", withChange (VhDynamicsResult(), [] (auto& r) { r.ratio = 1.05; }), vhgrade::info,
          "No compression at these levels - level in equals level out", "" },
        { "a gain that reads 0.0 dB is unity", withChange (VhDynamicsResult(), [] (auto& r) { r.makeupDb = -0.049; }),
          vhgrade::info, "No compression at these levels - level in equals level out", "" },
        { "a fixed cut", withChange (VhDynamicsResult(), [] (auto& r) { r.makeupDb = -6.02; }), vhgrade::info,
          "No compression at these levels - a fixed gain of -6.0 dB", "" },
        { "a fixed boost", withChange (VhDynamicsResult(), [] (auto& r) { r.makeupDb = 0.05; }), vhgrade::info,
          "No compression at these levels - a fixed gain of +0.1 dB", "" },
    };
    for (const auto& c : cases)
    {
        const auto v = compressorVerdict (c.result);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, juce::String (c.headline)) << c.what;
        EXPECT_EQ (v.detail, juce::String (c.detail)) << c.what;
    }
}

TEST (CompressorVerdict, FitErrorAgainstTheCurveModel)
{
    // A 6 dB knee at -20 dBFS, ratio 4 reduces by (x + 3)^2 * 0.75 / 12 within 3 dB of the
    // threshold: 0.5625 dB at -20 dBFS, 1.265625 dB at -18.5 dBFS, nothing at -23 dBFS.
    const VhCompressorFit knee { 0.0, -20.0, 4.0, 6.0 };
    // The points are the lower edge of the knee, its centre and the middle of its upper half. For
    // the last one, -18.5 minus 1.265625 gives the expected -19.765625.
    const std::vector<float> in { -23.0f, -20.0f, -18.5f };
    EXPECT_NEAR (compressorFitRmsError (in, { -23.0f, -20.5625f, -19.765625f }, knee), 0.0, 1e-6);
    // An output left at the input level misses the whole reduction at the threshold, and with a
    // single point the RMS error is just that distance.
    EXPECT_NEAR (compressorFitRmsError ({ -20.0f }, { -20.0f }, knee), 0.5625, 1e-6);

    // Straight line below a ratio of 1.05: the error is the distance from input plus makeup.
    EXPECT_NEAR (compressorFitRmsError ({ -10.0f, 0.0f }, { -7.0f, 5.0f }, { 2.0, -30.0, 1.05, 0.0 }),
                 std::sqrt ((1.0 + 9.0) / 2.0), 1e-6);
    // No points give 0 instead of a division by zero.
    EXPECT_EQ (compressorFitRmsError ({}, {}, knee), 0.0);
    // Lists of different length are not compared up to the shorter one: the first pair alone would
    // be 14.25 dB off the curve, yet the result is 0.
    EXPECT_EQ (compressorFitRmsError ({ -1.0f, -2.0f }, { -1.0f }, knee), 0.0);
}

TEST (OutputVerdict, CeilingAndLevelChange)
{
    // An output peak of -0.1 dBFS is still fine and -0.05 counts as touching the ceiling. A change
    // of -0.01 dB is printed as 0.0 without a minus sign. The last row peaks at +3 dBFS, but its
    // error is reported before the ceiling is considered.
    struct Case { double in, out; const char* error; int grade; const char* headline; };
    const Case cases[] = {
        { -6.0, -0.1, "", vhgrade::info, "Output is 5.9 dB vs input - watch the wave shape while you tweak" },
        { -6.0, -0.05, "", vhgrade::warn, "Output touches the digital ceiling - flattened tops = clipping" },
        { -6.0, -12.0, "", vhgrade::info, "Output is -6.0 dB vs input - watch the wave shape while you tweak" },
        { -6.0, -6.01, "", vhgrade::info, "Output is 0.0 dB vs input - watch the wave shape while you tweak" },
        { -6.0, 3.0, "no plugin loaded", vhgrade::warn, "Measurement failed" },
    };
    for (const auto& c : cases)
    {
        VhWaveformResult r;
        r.inputPeakDbfs = c.in;
        r.outputPeakDbfs = c.out;
        r.error = c.error;
        const auto v = outputVerdict (r);
        // Each row has a different output peak, so that number is enough to identify a failing
        // row.
        EXPECT_EQ (v.grade, c.grade) << c.out;
        EXPECT_EQ (v.headline, juce::String (c.headline)) << c.out;
        // The error text doubles as the expected detail: it is passed on when set, and the other
        // rows expect an empty detail.
        EXPECT_EQ (v.detail, juce::String (c.error)) << c.out;
    }
}
