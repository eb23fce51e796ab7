#include <gtest/gtest.h>

#include "signal/VhPeriodicSine.h"

#include <cmath>
#include <numbers>

// The values stand in for std::sin ((double) n * step). Each is the sine of one period's angle
// moved by the remainder between the argument and that angle, the remainder worked out in
// extended precision (next to zero crossings against pi in three parts), so it can differ from the
// direct sine only by the rounding of a few products and sums, a few units in the last place:
// 1e-14 relative leaves a wide margin and still catches a remainder off by one unit of the
// argument's last place (about 1e-11 at n = 1e6, an error of order one next to a zero crossing).
TEST (PeriodicSine, AgreesWithTheDirectSineAtEveryAskedIndex)
{
    struct Tone
    {
        double frequency;
        double rate;
        int period; // the rate over the greatest common divisor, when short enough to keep
    };
    const Tone tones[] = {
        { 1000.0, 48000.0, 48 }, { 440.0, 44100.0, 2205 }, { 1000.0, 44100.0, 441 }, { 12000.0, 48000.0, 4 },
        { 24000.0, 48000.0, 2 }, // every value sits next to a zero crossing
        { 100.0, 96000.0, 960 }, { 997.0, 48000.0, 0 }, { 0.0, 48000.0, 1 },
        // Within the period's tolerance, but n x step drifts from the period's angles by about
        // 8e-13 per sample: far out (n = 3e9) the remainder outgrows the short series, whose
        // error there (d^4 / 24, about 1e-12) the test would see.
        { 12000.0 * (1.0 + 5.0e-13), 48000.0, 4 },
    };
    struct Ask
    {
        std::int64_t start;
        int count;
    };
    const Ask asks[] = { { 0, 4096 }, { 911000, 2048 }, { 262100, 100 }, { 17, 5 }, { 12345678, 512 }, { 3000000000, 512 } };

    for (const auto& tone : tones)
    {
        const double step = 2.0 * std::numbers::pi * tone.frequency / tone.rate;
        VhPeriodicSine sine (step);
        EXPECT_EQ (sine.period(), tone.period) << tone.frequency << " Hz at " << tone.rate;
        for (const auto& ask : asks)
        {
            const double* values = sine.values (ask.start, ask.count);
            for (int i = 0; i < ask.count; ++i)
            {
                const auto n = ask.start + i;
                const double expected = std::sin ((double) n * step);
                ASSERT_LE (std::abs (values[i] - expected), 1.0e-14 * std::abs (expected))
                    << tone.frequency << " Hz at " << tone.rate << ", n = " << n << ": " << values[i] << " vs " << expected;
            }
        }
    }
}
