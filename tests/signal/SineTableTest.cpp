#include <gtest/gtest.h>

#include "signal/VhPeriodicSine.h"
#include "signal/VhSineTable.h"

#include <cmath>

namespace
{
// Asks that start at 0, cross the table's growth steps and the end of its kept values, jump far
// beyond them and come back.
struct Ask
{
    std::int64_t start;
    int count;
};
const Ask asks[] = { { 0, 512 },      { 65000, 1000 }, { 300000, 64 },   { 10, 5 },
                     { 131071, 2 },   { 262000, 480 }, { 1000000, 512 }, { 5, 3 } };
} // namespace

TEST (SineTable, EveryValueIsTheSineOfItsIndexInWhateverOrderAsked)
{
    constexpr double step = 2.0 * 3.14159265358979323846 * 997.0 / 48000.0;
    VhSineTable table (step);
    for (const auto& ask : asks)
    {
        const double* values = table.values (ask.start, ask.count);
        for (int i = 0; i < ask.count; ++i)
            ASSERT_EQ (values[i], std::sin ((double) (ask.start + i) * step)) << ask.start + i;
    }
}

TEST (SineTable, KeepsAPeriodicSourcesValuesInWhateverOrderAsked)
{
    // A tone with a short period and one without (its source answers by std::sin): the table hands
    // back the source's own values, kept or beyond the kept ones.
    for (const double frequency : { 1000.0, 997.0 })
    {
        const double step = 2.0 * 3.14159265358979323846 * frequency / 48000.0;
        VhPeriodicSine source (step), reference (step);
        VhSineTable table (source);
        for (const auto& ask : asks)
        {
            const double* values = table.values (ask.start, ask.count);
            const double* expected = reference.values (ask.start, ask.count);
            for (int i = 0; i < ask.count; ++i)
                ASSERT_EQ (values[i], expected[i]) << frequency << " Hz, n = " << ask.start + i;
        }
    }
}
