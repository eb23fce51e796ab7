#include "softwaretests/SoftwareTestPlugins.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
constexpr int bigBuffers = 1 << 5;
} // namespace

TEST_F (SoftwareRun, BigBuffersOnTheFixtures)
{
    const juce::StringArray allCases { "2048 samples", "4096 samples", "8192 samples", "0-sample buffers", "176.4 kHz", "192 kHz" };
    const struct { const char* behaviour; juce::StringArray failures; } cases[] = {
        { "", {} },
        { "fixed-buffer", { "8192 samples: silence" } },
        { "high-rate-minus-7", { "176.4 kHz: level moves -7.0 dB", "192 kHz: level moves -7.0 dB" } },
        { "high-rate-minus-5", {} },
        { "high-rate-nan", { "176.4 kHz: NaN or infinity", "192 kHz: NaN or infinity" } },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        SCOPED_TRACE (c.behaviour);
        const auto result = run ("KeldaraTestSoftware", c.behaviour, bigBuffers);
        EXPECT_TRUE (result.bigTested);
        EXPECT_EQ (result.bigFailures, c.failures);
        juce::StringArray passed;
        for (const auto& name : allCases)
            if (! c.failures.joinIntoString ("|").contains (name + ":"))
                passed.add (name);
        EXPECT_EQ (result.bigPassed, passed);
    }
}

TEST_F (SoftwareRun, BigBuffersOfTheCleanEffectNull)
{
    const auto result = run ("KeldaraTestSoftware", "", bigBuffers);
    EXPECT_EQ (result.bigWorstDb, -300.0);
    EXPECT_EQ (result.bigWorstCase, "2048 samples");
}

TEST_F (SoftwareRun, BigBuffersHearAnEnvelopePerBlock)
{
    const auto result = run ("KeldaraTestSoftware", "block-envelope", bigBuffers);
    ASSERT_EQ (result.bigFailures.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (result.bigFailures[i].startsWith (juce::StringArray { "2048", "4096", "8192" }[i] + " samples: different sound ("))
            << result.bigFailures[i];
    EXPECT_GT (result.bigWorstDb, -20.0);
}

TEST_F (SoftwareRun, BigBuffersAtTheirOwnHighRate)
{
    VhSoftwareAnalyzer::Params params;
    params.sampleRate = 192000.0;
    const auto result = run ("KeldaraTestSoftware", "", bigBuffers, params);
    EXPECT_EQ (result.bigPassed, (juce::StringArray { "2048 samples", "4096 samples", "8192 samples", "0-sample buffers", "176.4 kHz" }));
}
