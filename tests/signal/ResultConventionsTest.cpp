/*
 * Pins down how measurement results are turned into text and judged, mostly through tables of
 * cases that a loop feeds to one check. Number formatters must drop the sign of values that round
 * to zero and print "n/a" for readings that don't exist. Result records fail once they carry an
 * error text, and a reading counts only above the not-measured range. Channel mode numbers outside
 * the known range get the name of the first mode. The tests share no state, so their order doesn't
 * matter.
 */
#include <gtest/gtest.h>

#include "signal/VhChannelMode.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhResultHead.h"

#include <cmath>
#include <limits>

// Zero decimals doesn't mean rounding to a whole number: it selects general notation with six
// significant digits, so 12.6 stays "12.6" and 1234567 becomes "1.23457e+06". In both notations a
// value smaller than half of the last step is turned into zero first; with one decimal that step
// is 0.1, so -0.04 loses its sign.
TEST (NumberFormat, FormatsFixedAndGeneralNotation)
{
    struct Case { double value; int decimals; const char* expected; };
    const Case cases[] = {
        { 3.14159, 2, "3.14" },
        { 2.0, 1, "2.0" },
        { -0.04, 1, "0.0" },        // rounds to zero: no sign
        { -0.05, 1, "-0.1" },       // does not round to zero (|v| is not below half a step)
        { -0.0, 3, "0.000" },
        { 2.675, 2, "2.67" },       // 2.675 is stored just below the tie, correctly rounded down
        { 12.6, 0, "12.6" },
        { 1234567.0, 0, "1.23457e+06" },
        { 0.3, 0, "0" },            // below half of 10^0, so it becomes zero first
        { -0.49, 0, "0" },
        { 100.0, 0, "100" },
        { -6.5, 0, "-6.5" },
        { std::nan (""), 2, "n/a" },
        { -HUGE_VAL, 1, "n/a" },
    };
    for (const auto& c : cases)
    {
        // Every row fails at this same place, so the message carries the inputs that identify it.
        EXPECT_EQ (formatFixed (c.value, c.decimals), juce::String (c.expected))
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST (NumberFormat, DecibelsAppendUnit)
{
    EXPECT_EQ (formatDb (-6.02, 1), "-6.0 dB");
    // 0.01 is below half of the 0.1 step, so the minus sign goes before the unit is appended.
    EXPECT_EQ (formatDb (-0.01, 1), "0.0 dB");
    EXPECT_EQ (formatDb (0.0, 2), "0.00 dB");
}

// A reading that was not taken has no unit: "n/a", never "n/a ms".
TEST (NumberFormat, AUnitFollowsOnlyANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { juce::String got; const char* want; };
    // The unit hangs on whether the text is a number, not on its size: -0.3 becomes "0" and still
    // gets its unit.
    const Case cases[] = {
        { withUnit (formatFixed (212.46, 1), "ms"), "212.5 ms" }, { withUnit (formatFixed (nan, 1), "ms"), "n/a" },
        { withUnit (wholeText (vhNotMeasured), "%"), "n/a" },      { withUnit (wholeText (-0.3), "c"), "0 c" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.want);
}

// No formatter ever prints a negative zero, a NaN, an infinity or the not-measured marker.
TEST (NumberFormat, NoFormatterPrintsSignedZeroNonFiniteOrTheMarker)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { juce::String got; const char* want; };
    // The marker is a range, not one exact value: -999.4 gives "n/a" while -997.5 is still
    // printed. Zero differs between the signed formatters: formatSignedFixed writes "+0.0",
    // formatSignedDbfs a bare "0.0 dBFS". The same -183 dB reading is cut to "< -140 dB" or
    // printed in full depending on the floor passed in.
    const Case cases[] = {
        { formatFixed (-0.004, 2), "0.00" },   { formatFixed (-0.0, 1), "0.0" },
        { decimalsText (-0.04, 1), "0.0" },    { decimalsText (-0.0004, 3), "0.000" },
        { decimalsText (-0.4, 0), "0" },       { generalText (-0.0), "0" },
        { wholeText (-0.2), "0" },             { decimalsText (-0.06, 1), "-0.1" },
        { formatFixed (nan, 1), "n/a" },       { formatFixed (inf, 2), "n/a" },
        { formatFixed (-inf, 0), "n/a" },      { decimalsText (nan, 3), "n/a" },
        { generalText (inf), "n/a" },          { wholeText (nan), "n/a" },
        { formatFixed (vhNotMeasured, 1), "n/a" }, { generalText (vhNotMeasured), "n/a" },
        { wholeText (-999.4), "n/a" },         { formatDb (vhNotMeasured, 1), "n/a" },
        { formatDb (nan, 2), "n/a" },          { formatFrequency (nan), "n/a" },
        { formatFixed (-997.5, 1), "-997.5" },
        { formatSignedFixed (-0.04, 1), "+0.0" }, { formatSignedFixed (0.0, 2), "+0.00" },
        { formatSignedFixed (1.26, 1), "+1.3" },  { formatSignedFixed (-0.06, 1), "-0.1" },
        { formatSignedFixed (nan, 1), "n/a" },    { formatSignedFixed (vhNotMeasured, 1), "n/a" },
        { formatSignedDbfs (-0.04), "0.0 dBFS" }, { formatSignedDbfs (5.94), "+5.9 dBFS" },
        { compactFlooredDbText (-183.0, vhfloor::toneFloorDb (32), 1), "< -140 dB" },
        { compactFlooredDbText (-183.0, vhfloor::toneFloorDb (64), 1), "-183.0 dB" },
        { compactFlooredDbText (vhNotMeasured, vhfloor::spurDb, 1), "n/a" },
        { nullDbText (-300.0), "bit-exact" },    { nullDbText (-180.0), "below the measurement floor (< -140 dB)" },
        { nullDbText (-60.04), "-60.0 dB" },     { nullDbText (vhNotMeasured), "n/a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.want);
}

namespace
{
struct ExampleResult : VhResultHead
{
    // Starting at the marker keeps a reading that was never taken apart from a real 0.0.
    double reading = vhNotMeasured;
    double undefinedReading = std::numeric_limits<double>::quiet_NaN();
};

// Has no VhResultHead base, so resultOk has to work on any record with a suitable error member.
struct HeadWithExtraText
{
    int slot = 0;
    juce::String pluginName;
    juce::String error;
    juce::String standard;
    double sampleRate = 48000.0;
};
} // namespace

TEST (ResultHead, FreshRecordIsOkWithDefaultsAndAnErrorMakesItFail)
{
    ExampleResult fresh;
    EXPECT_TRUE (resultOk (fresh));
    EXPECT_EQ (fresh.slot, 0);
    EXPECT_TRUE (fresh.pluginName.isEmpty());
    EXPECT_EQ (fresh.sampleRate, 48000.0);
    EXPECT_FALSE (vhIsMeasured (fresh.reading));
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE (std::isnan (fresh.undefinedReading));

    ExampleResult aborted;
    aborted.error = "aborted";
    // A valid reading must not rescue a record that has an error.
    aborted.reading = 1.0;
    EXPECT_FALSE (resultOk (aborted));

    // Moved records keep their texts.
    ExampleResult moved (std::move (aborted));
    EXPECT_EQ (moved.error, "aborted");

    HeadWithExtraText other;
    EXPECT_TRUE (resultOk (other));
    other.error = "no plugin loaded";
    EXPECT_FALSE (resultOk (other));
}

TEST (ResultHead, OnlyReadingsAboveMinus998CountAsMeasured)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case { double reading; bool measured; };
    // The rows agree with a single comparison, reading > -998: the edge fails, +infinity passes,
    // and NaN fails because any ordered comparison with it is false.
    const Case cases[] = {
        { vhNotMeasured, false },
        { -998.0, false },  // the edge itself is not a reading
        { -997.99, true },
        { -300.0, true },   // a floor of silence is a reading
        { 0.0, true },
        { infinity, true },
        { -infinity, false },
        { std::numeric_limits<double>::quiet_NaN(), false }, // taken but undefined: no value to use
    };
    for (const auto& c : cases)
        EXPECT_EQ (vhIsMeasured (c.reading), c.measured) << c.reading;
}

TEST (ChannelMode, NamesAndUnknownValuesFallBackToLeft)
{
    struct Case { int mode; const char* name; };
    // 7 and -1 probe both sides of the valid range 0 to 4, so "left" alone doesn't prove that the
    // mode was valid.
    const Case cases[] = { { 0, "left" }, { 1, "right" }, { 2, "mid" }, { 3, "side" },
                           { 4, "stereo" }, { 7, "left" }, { -1, "left" } };
    // Wrapping the expected name makes this compare text, never two pointers.
    for (const auto& c : cases)
        EXPECT_EQ (channelModeName (c.mode), juce::String (c.name)) << c.mode;
}
