/*
 * Checks the sentences and grades given to a rendered piece of audio, and the text that says what
 * kind of difference separates two signals. The render cases begin with a nearly neutral render
 * and change a few of its numbers, so each expected sentence follows from those changes alone. The
 * difference cases build a null result from plain shares, which are turned into decibels on the
 * way in and must come back as percentages. Most of the numbers sit at or next to a limit, so a
 * shifted bound or a reordered decision changes an expected text.
 */
#include "verdicts/VhRenderVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// A render that changed nothing audible by default: the same loudness, range and punch, no
// tilt, a residual just short of transparent, the peak below full scale.
struct Render
{
    double dryLufs = -14.0, wetLufs = -14.0;
    double dryLra = 5.0, wetLra = 5.0;
    double dryPlr = 12.0, wetPlr = 12.0;
    double lowDb = 0.0, highDb = 0.0;
    double peakDb = -1.0;
    // Above the -60 dB limit for "transparent". A lower default would send the level and dynamics
    // cases into that branch, and their sentences would never appear.
    double residualDb = -40.0;
    bool over = false;
    const char* error = "";

    // Copies the short names of the table into the record that renderVerdict reads. Fields not set
    // here keep the record's own defaults.
    VhMaterialResult result() const
    {
        VhMaterialResult r;
        r.error = error;
        r.dryLufs = dryLufs;
        r.wetLufs = wetLufs;
        r.dryLra = dryLra;
        r.wetLra = wetLra;
        r.dryPlrDb = dryPlr;
        r.wetPlrDb = wetPlr;
        r.toneLowDb = lowDb;
        r.toneHighDb = highDb;
        r.wetTruePeakDb = peakDb;
        r.residualDb = residualDb;
        r.wetOver = over;
        return r;
    }
};

// Lets a table row state only what differs from the neutral render. The change works on a fresh
// local Render, so no row can affect another.
Render renderWith (std::function<void (Render&)> change)
{
    Render r;
    change (r);
    return r;
}

// The shares are relative powers and need not add up to 100, because differenceShares divides by
// their sum: 2, 1, 1 means the same as 50, 25, 25.
VhNullResult nullOf (double toneShare, double phaseShare, double otherShare, double nullDb = -30.0)
{
    VhNullResult r;
    r.bandMeasured = true;
    // Both nulls get the same depth, so a test that needs only one of them deep has to overwrite
    // that one afterwards.
    r.bandNullDb = nullDb;
    r.fullBandNullDb = nullDb;
    // Ten times the logarithm, since the shares are powers: 80 becomes about 19 dB, 10 becomes 10
    // dB. Zero has no finite logarithm and is passed on as "not measured", which must read back as
    // a share of 0.
    const auto db = [] (double share) { return share > 0.0 ? 10.0 * std::log10 (share) : vhNotMeasured; };
    r.toneDiffDb = db (toneShare);
    r.phaseDiffDb = db (phaseShare);
    r.distortionDiffDb = db (otherShare);
    return r;
}
} // namespace

TEST (RenderVerdict, ReadsTheRenderAsTheUserHearsIt)
{
    // The detail of a render whose range, punch and peak are all at their defaults, shared by the
    // rows that leave those three alone.
    const juce::String same = "range 5.0 -> 5.0 LU, punch 12.0 -> 12.0 dB, peak -1.0 dBTP";
    struct Case { const char* what; Render render; int grade; juce::String headline, detail; };
    // An overshoot is told before transparency: a residual of -80 dB does not hide it. A level
    // change of 0.25 LU counts as kept, one of 0.3125 LU is printed as 0.3. Tilt is high minus
    // low, so 0.5 - (-0.5) = 1.0 dB is told as brighter and 0.9375 dB is left out. The grade rises
    // to 2 when the range falls from 5 to 2 LU or the punch from 12 to 6 dB; smaller losses stay
    // at 0.
    const Case cases[] = {
        { "failed", renderWith ([] (Render& r) { r.error = "aborted"; }), 3, "Render failed", "aborted" },
        { "over the ceiling, level kept, even when transparent",
          renderWith ([] (Render& r) { r.over = true; r.peakDb = 0.84; r.wetLufs = -13.75; r.residualDb = -80.0; }), 3,
          "Pushes the render past the ceiling (0.8 dBTP) - it will distort on export", "" },
        { "over the ceiling and louder and brighter",
          renderWith ([] (Render& r) { r.over = true; r.peakDb = 1.5; r.wetLufs = -12.7; r.highDb = 2.0; }), 3,
          "Pushes the render past the ceiling (1.5 dBTP) - it will distort on export",
          "1.3 LU louder; brighter by 2.0 dB top to bottom" },
        { "over the ceiling and 0.3 LU quieter", renderWith ([] (Render& r) { r.over = true; r.wetLufs = -14.3125; }), 3,
          "Pushes the render past the ceiling (-1.0 dBTP) - it will distort on export", "0.3 LU quieter" },
        { "transparent", renderWith ([] (Render& r) { r.residualDb = -60.125; }), 1,
          "Transparent on this audio - the render is inaudibly close to the dry", "difference -60.1 dB" },
        { "transparent but darker", renderWith ([] (Render& r) { r.residualDb = -75.0; r.lowDb = 1.0; r.highDb = -0.5; }), 1,
          "Transparent on this audio - the render is inaudibly close to the dry",
          "difference -75.0 dB; darker by 1.5 dB top to bottom" },
        { "-60 dB exactly is not transparent", renderWith ([] (Render& r) { r.residualDb = -60.0; }), 0,
          "Keeps the level, dynamics untouched", same },
        { "punch up a little", renderWith ([] (Render& r) { r.wetPlr = 12.5; }), 0, "Keeps the level, dynamics untouched",
          "range 5.0 -> 5.0 LU, punch 12.0 -> 12.5 dB, peak -1.0 dBTP" },
        { "evened out and less punch", renderWith ([] (Render& r) { r.wetLra = 4.5; r.wetPlr = 11.0; }), 0,
          "Keeps the level and evens the level out, 1.0 dB less transient punch",
          "range 5.0 -> 4.5 LU, punch 12.0 -> 11.0 dB, peak -1.0 dBTP" },
        { "range down 3 LU", renderWith ([] (Render& r) { r.wetLra = 2.0; r.wetLufs = -12.0; }), 2,
          "Makes it 2.0 LU louder and evens the level out", "range 5.0 -> 2.0 LU, punch 12.0 -> 12.0 dB, peak -1.0 dBTP" },
        { "punch down 6 dB", renderWith ([] (Render& r) { r.wetPlr = 6.0; r.wetLufs = -15.5; }), 2,
          "Makes it 1.5 LU quieter and 6.0 dB less transient punch",
          "range 5.0 -> 5.0 LU, punch 12.0 -> 6.0 dB, peak -1.0 dBTP" },
        { "evened out, transients spike through", renderWith ([] (Render& r) { r.wetLra = 4.0; r.wetPlr = 13.5; }), 0,
          "Keeps the level and evens the level out, transients still spike through",
          "range 5.0 -> 4.0 LU, punch 12.0 -> 13.5 dB, peak -1.0 dBTP" },
        { "opened up, more punch", renderWith ([] (Render& r) { r.wetLra = 5.5; r.wetPlr = 14.0; }), 0,
          "Keeps the level and opens the level up", "range 5.0 -> 5.5 LU, punch 12.0 -> 14.0 dB, peak -1.0 dBTP" },
        { "more punch alone", renderWith ([] (Render& r) { r.wetPlr = 13.0; }), 0, "Keeps the level",
          "range 5.0 -> 5.0 LU, punch 12.0 -> 13.0 dB, peak -1.0 dBTP" },
        { "brighter", renderWith ([] (Render& r) { r.highDb = 0.5; r.lowDb = -0.5; }), 0, "Keeps the level, dynamics untouched",
          same + "; brighter by 1.0 dB top to bottom" },
        { "a tilt under 1 dB is not told", renderWith ([] (Render& r) { r.highDb = 0.9375; }), 0,
          "Keeps the level, dynamics untouched", same },
        { "a residual below the floor is no number", renderWith ([] (Render& r) { r.residualDb = -235.0; }), 1,
          "Transparent on this audio - the render is inaudibly close to the dry",
          "difference below the measurement floor (< -140 dB)" },
        // A muted plug-in: tone bands at -232 dB would read as a tilt, the lost range as evening out.
        { "silent output", renderWith ([] (Render& r) { r.wetLufs = -100.0; r.wetLra = 0.0; r.highDb = -229.0; r.lowDb = -232.5; }), 0,
          "Not measured (silent output)", "the plugin gave back silence (below the -70 LUFS gate) on this audio" },
        { "silent input", renderWith ([] (Render& r) { r.dryLufs = r.wetLufs = -100.0; }), 0, "Not measured (silent input)",
          "the audio stays below the -70 LUFS gate: there is nothing to compare" },
    };
    for (const auto& c : cases)
    {
        // Adds the row's name to any failure in this pass, so the checks below need no message of
        // their own.
        SCOPED_TRACE (c.what);
        const auto v = renderVerdict (c.render.result());
        EXPECT_EQ (v.grade, c.grade);
        EXPECT_EQ (v.headline, c.headline);
        EXPECT_EQ (v.detail, c.detail);
        // A render verdict speaks through its headline and detail alone; both lists stay empty in
        // each case, the failed render included.
        EXPECT_TRUE (v.problems.isEmpty());
        EXPECT_TRUE (v.notes.isEmpty());
    }
}

TEST (RenderVerdict, DifferenceKindNamesTheLargestShare)
{
    // Keeps shares that would read as a clear tone difference, so the empty text expected for it
    // can only come from the error. The lambda is called on the spot, which lets the changed
    // result be const.
    const auto failed = []
    {
        auto r = nullOf (80, 10, 10);
        r.error = "aborted";
        return r;
    }();
    // The same tone-heavy shares, but without a measured band null the split is not to be used.
    const auto unsplit = []
    {
        auto r = nullOf (80, 10, 10);
        r.bandMeasured = false;
        return r;
    }();
    // Only the full-band null goes past -60 dB while the band null stays at -30, which shows that
    // either one alone is enough to silence the description.
    const auto deepFullBand = []
    {
        auto r = nullOf (80, 10, 10);
        r.fullBandNullDb = -60.5;
        return r;
    }();

    struct Case { const char* what; VhNullResult result; juce::String text; };
    // A kind is named only when its share is large enough before rounding. 62 % gets "mostly",
    // while 59.6 % prints as 60 % and is still called a mix. A null of exactly -60 dB is
    // described; at -60.5 or -61 dB the difference is too small and the text is empty.
    const Case cases[] = {
        { "tone", nullOf (80, 10, 10),
          "mostly a TONE difference - an EQ would close most of it (tone 80 %, phase 10 %, distortion/noise/motion 10 %)" },
        { "phase", nullOf (25, 62, 13),
          "mostly PHASE / timing - same tone, different phase; can sound alike alone, not in parallel "
          "(tone 25 %, phase 62 %, distortion/noise/motion 13 %)" },
        { "distortion", nullOf (0, 30, 70),
          "mostly DISTORTION, noise or modulation - no EQ closes it (tone 0 %, phase 30 %, distortion/noise/motion 70 %)" },
        { "59.6 % rounds up but is a mix", nullOf (59.6, 20.2, 20.2),
          "a mix: tone 60 %, phase 20 %, distortion/noise/motion 20 %" },
        { "nothing split", nullOf (0, 0, 0), "a mix: tone 0 %, phase 0 %, distortion/noise/motion 0 %" },
        { "-60 dB exactly is still described", nullOf (80, 10, 10, -60.0),
          "mostly a TONE difference - an EQ would close most of it (tone 80 %, phase 10 %, distortion/noise/motion 10 %)" },
        { "band null too deep", nullOf (80, 10, 10, -61.0), "" },
        { "full-band null too deep", deepFullBand, "" },
        { "no band null", unsplit, "" },
        { "failed", failed, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (differenceKind (c.result), c.text);
    }
}

TEST (RenderVerdict, SharesAddUpToAHundredOrAreAllZero)
{
    // The sum is 4, so 2 becomes 50 % and each 1 becomes 25 %.
    const auto shares = differenceShares (nullOf (2, 1, 1));
    // A tolerance is needed because the shares went through a logarithm and back, which need not
    // return the exact number.
    EXPECT_NEAR (shares[0], 50.0, 1e-9);
    EXPECT_NEAR (shares[1], 25.0, 1e-9);
    EXPECT_NEAR (shares[2], 25.0, 1e-9);
    // With nothing split the sum is 0. Dividing by it would give NaN, so three exact zeros are
    // required instead.
    EXPECT_EQ (differenceShares (nullOf (0, 0, 0)), (std::array<double, 3> {}));

    struct Case { double x; const char* text; };
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, where rounding to even would give 2
    // and -2. The -0.4 case must not print as "-0 %".
    const Case cases[] = { { 2.5, "3 %" }, { -2.5, "-3 %" }, { 0.4, "0 %" }, { -0.4, "0 %" }, { 99.5, "100 %" } };
    for (const auto& c : cases)
        EXPECT_EQ (percentText (c.x), c.text) << c.x;
}
