#include <gtest/gtest.h>

#include "signal/VhChannelMode.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhResultHead.h"

#include <cmath>
#include <limits>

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
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (formatFixed (c.value, c.decimals), juce::String (c.expected))
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST (NumberFormat, DecibelsAppendUnit)
{
    EXPECT_EQ (formatDb (-6.02, 1), "-6.0 dB");
    EXPECT_EQ (formatDb (-0.01, 1), "0.0 dB");
    EXPECT_EQ (formatDb (0.0, 2), "0.00 dB");
}

namespace
{
struct ExampleResult : VhResultHead
{
    double reading = vhNotMeasured;
    double undefinedReading = std::numeric_limits<double>::quiet_NaN();
};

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
    EXPECT_TRUE (std::isnan (fresh.undefinedReading));

    ExampleResult aborted;
    aborted.error = "aborted";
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
    const Case cases[] = { { 0, "left" }, { 1, "right" }, { 2, "mid" }, { 3, "side" },
                           { 4, "stereo" }, { 7, "left" }, { -1, "left" } };
    for (const auto& c : cases)
        EXPECT_EQ (channelModeName (c.mode), juce::String (c.name)) << c.mode;
}
