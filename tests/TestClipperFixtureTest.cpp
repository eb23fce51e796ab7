// Our clipper test plug-in against its formula, in both precisions, so that a measurement that
// relies on it stands on a known truth.

#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "support/ProcessBlocks.h"
#include "support/TestPlugins.h"

#include <cmath>

namespace
{
// Sample picks the precision, and the plug-in must already be prepared for it. Output and input
// are compared at the same index from the first sample on, so a delay or a drive that is still
// gliding fails too.
template <typename Sample>
void checkClipping (juce::AudioPluginInstance& plugin, double driveDb, double ceilingDb)
{
    constexpr int length = 4096;
    juce::AudioBuffer<Sample> input (2, length);
    for (int i = 0; i < length; ++i)
    {
        // The second channel has half the level and opposite polarity, so swapped or linked
        // channels cannot match.
        const double x = 0.9 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / 48000.0);
        input.setSample (0, i, (Sample) x);
        input.setSample (1, i, (Sample) (-0.5 * x));
    }

    const auto output = processblocks::run (plugin, input, 512);
    const double drive = std::pow (10.0, driveDb / 20.0), ceiling = std::pow (10.0, ceilingDb / 20.0);
    // The double limit is far below float rounding, so a double path that passes through float
    // would fail.
    const double tolerance = sizeof (Sample) == 4 ? 1e-6 : 1e-12;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double expected = juce::jlimit (-ceiling, ceiling, drive * (double) input.getSample (ch, i));
            ASSERT_NEAR ((double) output.getSample (ch, i), expected, tolerance)
                << "drive " << driveDb << ", ceiling " << ceilingDb << ", channel " << ch << ", sample " << i;
        }
}
} // namespace

TEST (TestClipperFixture, ClipsAtTheCeilingAfterTheDrive)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestClipper"), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (detectPluginType (*plugin), VhPluginType::Clipper);

    struct Case { double driveDb, ceilingDb; };
    // The sine peaks at 0.9 and 0.45. The first case clips neither channel, the second (ceiling
    // about 0.5) only the first, and the last two clip both.
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 0.0, -6.0 }, Case { 6.0, -10.0 }, Case { 24.0, -24.0 } })
    {
        ASSERT_TRUE (testplugins::setByText (*plugin, "Drive", juce::String (c.driveDb)));
        ASSERT_TRUE (testplugins::setByText (*plugin, "Output Ceiling", juce::String (c.ceilingDb)));
        checkClipping<float> (*plugin, c.driveDb, c.ceilingDb);
    }

    // The precision may change only while the plug-in is released, hence release, switch, prepare.
    // The controls are then set again, so the check does not rely on what the preparation keeps.
    plugin->releaseResources();
    plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (testplugins::setByText (*plugin, "Drive", "6"));
    ASSERT_TRUE (testplugins::setByText (*plugin, "Output Ceiling", "-10"));
    checkClipping<double> (*plugin, 6.0, -10.0);
}
