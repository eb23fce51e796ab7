#include "softwaretests/SoftwareTestPlugins.h"

#include "signal/VhRenderComparison.h"
#include "signal/VhSoftwareTestSignal.h"
#include "softwaretests/VhSoftwareRenderers.h"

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

// The truth behind the big buffers finding on ZamHeadX2, from its output alone: its convolver
// runs only blocks of the one size it was set up for, and every other block size comes out as
// the input, bit for bit (the probe is the same on both inputs, so its width control leaves it
// alone). Its sound therefore depends on the host's block size.
TEST (ZamHeadBlockSizes, OnlyOneBlockSizeIsProcessed)
{
    juce::String error;
    auto instance = softwarefixture::factoryFor (testplugins::zam ("ZamHeadX2")) (error);
    ASSERT_NE (instance, nullptr) << error;
    constexpr double rate = 48000.0;
    const auto probe = makeSoftwareTestSignal (rate, instance->getLatencySamples());
    int processed = 0;
    for (const int block : { 512, 1024, 2048, 4096, 8192 })
    {
        vhstress::prepareInstance (*instance, rate, block, false);
        const auto output = vhstress::renderAfterReset (*instance, probe, rate, block).samples;
        const double fromInput = nullDepthDb (probe, output, 0);
        if (fromInput > -20.0)
            ++processed;
        else
            EXPECT_EQ (fromInput, -300.0) << block << " samples: either processed or the input itself";
    }
    EXPECT_EQ (processed, 1);
}
