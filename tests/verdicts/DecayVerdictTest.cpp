/*
 * Checks how reverb decay times are put into words. The table covers which of the two timings is
 * quoted and what is said when neither is usable. A reading that worked gets grade 0, a
 * description rather than a judgement; only the failed measurement after the table is graded.
 */
#include <gtest/gtest.h>

#include "verdicts/VhDecayVerdict.h"

#include <cmath>
#include <limits>

TEST (DecayVerdict, Branches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double preDelayMs, t20, t30;
        const char* headline;
        const char* detail;
    };
    // T30 is quoted when it is finite, otherwise T20, so both NaN and infinity fall through to the
    // next choice. Times print with two decimals (0.456 becomes 0.46) and the pre-delay with one,
    // negative values included.
    const Case cases[] = {
        { "T30 first", 20.0, 1.9, 2.0, "Decays 60 dB in 2.00 s", "T30, pre-delay 20.0 ms" },
        { "only a T20 reading", 12.34, 0.456, nan, "Decays 60 dB in 0.46 s", "T20, pre-delay 12.3 ms" },
        { "an infinite T30 is no reading", 0.0, 1.25, inf, "Decays 60 dB in 1.25 s", "T20, pre-delay 0.0 ms" },
        { "nothing timed", 5.0, nan, nan, "No reverb tail long enough to time", "pre-delay 5.0 ms" },
        { "a tail that starts before the reported latency", -10.0, nan, 1.0, "Decays 60 dB in 1.00 s",
          "T30, pre-delay -10.0 ms" },
    };

    for (const auto& c : cases)
    {
        VhDecayResult r;
        r.preDelayMs = c.preDelayMs;
        r.t20Seconds = c.t20;
        r.t30Seconds = c.t30;
        const auto v = decayVerdict (r);
        EXPECT_EQ (v.grade, 0) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty()) << c.what;
    }

    VhDecayResult failed;
    failed.error = "no measurable decay above the noise floor";
    // A usable T30 next to the error shows that the error wins.
    failed.t30Seconds = 1.0;
    const auto v = decayVerdict (failed);
    EXPECT_EQ (v.grade, 3);
    EXPECT_EQ (v.headline, "Measurement failed");
    EXPECT_EQ (v.detail, "no measurable decay above the noise floor");
}
