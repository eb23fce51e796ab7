// The AUTOSAVE row says what the output held, alike in the bench line, the report, the window's
// row and the verdict.
#include "tabs/VhFindingRows.h"
#include "softwaretests/SoftwareTestPlugins.h"
#include "support/SoftwareResultLines.h"
#include "verdicts/VhSoftwareVerdict.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
constexpr int autosaveOnly = 1 << 3;

juce::String benchAutosaveLine (const VhSoftwareResult& r)
{
    return reportlines::startingWith (softwarelines::bench (r), "autosave:");
}

juce::String reportAutosaveLine (const VhSoftwareResult& r)
{
    return reportlines::startingWith (softwarelines::report (r), "- Autosave:");
}
} // namespace

TEST_F (SoftwareRun, AutosaveRowSaysWhatTheOutputHeld)
{
    struct Case
    {
        const char* what;
        std::function<VhSoftwareResult()> measure;
        bool nonFinite;
    };
    const Case cases[] {
        // The wire hands on every sample unchanged, saves or not: the null is exact.
        { "the wire effect", [this] { return run ("KeldaraTestEffect", "", autosaveOnly); }, false },
        // Every block that starts during a save is NaN, in the middle of the probe's sound.
        { "NaN during saves", [this] { return run ("KeldaraTestSoftware", "nan-during-save", autosaveOnly); }, true },
        // A stress plug-in whose block collided with a save goes NaN until it is prepared again; when
        // that falls in the probe's closing silence, the samples set aside as NaN null exactly.
        { "NaN in the closing silence",
          [this]
          {
              auto r = run ("KeldaraTestEffect", "", autosaveOnly);
              r.saveNonFinite = true;
              return r;
          },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = c.measure();
        ASSERT_TRUE (r.saveTested);
        ASSERT_EQ (r.saveNonFinite, c.nonFinite);

        const auto bench = benchAutosaveLine (r);
        const auto report = reportAutosaveLine (r);
        const auto row = softwareFindingRows (r)[3];
        const auto verdict = softwareVerdict (r);
        if (c.nonFinite)
        {
            EXPECT_TRUE (bench.contains (", null not taken, NaN/inf in the output  repeat ") && bench.endsWith ("  (!)")) << bench;
            EXPECT_TRUE (report.contains (", sound vs no saves not compared, NaN/inf in the output (own randomness ")
                         && report.endsWith (" - FAIL"))
                << report;
            EXPECT_EQ (row.kind, 1);
            // An infinite sample counts as much as a NaN, and both texts say so.
            EXPECT_EQ (row.text, "its output breaks (NaN/inf) while settings are saved");
            EXPECT_EQ (row.badge, "NaN/inf");
            EXPECT_EQ (verdict.problems, juce::StringArray ("autosaves break its output"));
        }
        else
        {
            EXPECT_TRUE (bench.endsWith (", null bit-exact  repeat bit-exact")) << bench;
            EXPECT_TRUE (report.contains (", sound vs no saves below -200 dB (numerically exact) (own randomness ")
                         && report.endsWith (" - pass"))
                << report;
            EXPECT_EQ (row.kind, 0);
            EXPECT_TRUE (row.text.endsWith ("saves while playing - no stall, same sound")) << row.text;
            EXPECT_TRUE (verdict.problems.isEmpty()) << verdict.problems.joinIntoString (", ");
        }
    }
}
