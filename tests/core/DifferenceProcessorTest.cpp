/*
 * Checks the processor that plays slot A minus slot B after lining both up by the latency they
 * report. The fixture loads the test effect into each slot, prepares both, turns difference mode
 * on and rebuilds; from then on slot A's processor is the difference. Its output is compared with
 * a formula that knows each side's gain, true delay and claim. The other tests follow precision,
 * the non-realtime flag and the description through to both sides.
 */
#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "core/VhSlotManager.h"
#include "support/HostContract.h"
#include "support/ProcessBlocks.h"
#include "support/TestPlugins.h"

namespace
{
/** One side of the comparison: our test effect as a gain, a true delay and a claimed latency. */
struct Side
{
    double gainDb;
    // Both in samples. delay is what really happens to the signal, latency only what the plug-in
    // reports; the two may differ.
    int delay, latency;
};

struct DifferenceFixture : ::testing::Test
{
    // Must stay declared before a and b, which are initialised from it.
    VhSlotManager manager;
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    void load (VhPluginSlot& slot, const Side& side)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        // toRawUTF8 points into these strings, so they have to live until configure has returned.
        const auto gain = juce::String (side.gainDb), delay = juce::String (side.delay), latency = juce::String (side.latency);
        hostcontract::configure (*slot.firstPlugin(), { { "Mode", "Gain" },
                                                        { "Gain", gain.toRawUTF8() },
                                                        { "Delay", delay.toRawUTF8() },
                                                        { "Latency", latency.toRawUTF8() } });
        ASSERT_EQ (slot.firstPlugin()->getLatencySamples(), side.latency);
    }

    /** Both slots loaded, prepared afresh as a measurement does, difference mode on. */
    juce::AudioPluginInstance& difference (const Side& sideA, const Side& sideB)
    {
        load (a, sideA);
        load (b, sideB);
        a.prepare (48000.0, 512);
        b.prepare (48000.0, 512);
        // The flag comes first and rebuildDifference acts on it. Slot A must then have an
        // override, or the processor returned below would be A's own chain and not the difference.
        manager.differenceMode = true;
        manager.rebuildDifference();
        EXPECT_NE (slotprobe::override (a), nullptr);
        return *slotprobe::processor (a);
    }

    /** What A minus B must give from first principles: each side is g x[n - delay], and the side
        that claims less latency is held back by the difference of the claims. */
    static double expected (const juce::AudioBuffer<double>& x, int ch, int n, const Side& sideA, const Side& sideB)
    {
        const int latency = juce::jmax (sideA.latency, sideB.latency);
        auto side = [&] (const Side& s)
        {
            // With A at delay 100 and latency 64 and B at 0 and 0, A reads n - 100 and B, held
            // back by 64, reads n - 64: the 36 samples A did not report remain as an offset. A
            // negative k lies before the input began and counts as silence.
            const int k = n - s.delay - (latency - s.latency);
            return k >= 0 ? std::pow (10.0, s.gainDb / 20.0) * x.getSample (ch, k) : 0.0;
        };
        return side (sideA) - side (sideB);
    }
};

struct DifferenceCase
{
    const char* label;
    Side a, b;
};

// The first three rows cancel to silence. The fourth leaves about (0.501 - 1) x[n - 64], the fifth
// x[n - 100] - x[n - 64]. The precision test picks the fourth row by its index, so new rows belong
// at the end.
const DifferenceCase differenceCases[] = {
    { "A later than B", { 0.0, 64, 64 }, { 0.0, 0, 0 } },
    { "B later than A", { 0.0, 0, 0 }, { 0.0, 64, 64 } },
    { "both late, by different amounts", { 0.0, 1000, 1000 }, { 0.0, 480, 480 } },
    { "aligned residual of a gain change", { -6.0, 64, 64 }, { 0.0, 0, 0 } },
    { "latency under-reported by A", { 0.0, 100, 64 }, { 0.0, 0, 0 } },
};
} // namespace

TEST_F (DifferenceFixture, AlignsBothSidesByTheirReportedLatency)
{
    for (const auto& c : differenceCases)
    {
        SCOPED_TRACE (c.label);
        auto& processor = difference (c.a, c.b);
        EXPECT_EQ (processor.getLatencySamples(), juce::jmax (c.a.latency, c.b.latency));

        const auto input = processblocks::noise<float> (8192);
        const auto output = processblocks::run (processor, input, 512);
        juce::AudioBuffer<double> reference;
        reference.makeCopyOf (input);

        // The sides cancel when the gains match and both misreport by the same amount: 1000 - 1000
        // equals 480 - 480, but 100 - 64 does not equal 0 - 0.
        const bool identical = c.a.gainDb == c.b.gainDb && c.a.delay - c.a.latency == c.b.delay - c.b.latency;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const double want = expected (reference, ch, i, c.a, c.b);
                // Equal floats subtract to exactly zero, so cancelling rows get no tolerance; the
                // others allow for rounding in single precision.
                if (identical)
                    ASSERT_EQ (output.getSample (ch, i), 0.0f) << ch << " " << i;
                else
                    ASSERT_NEAR (output.getSample (ch, i), want, 1.0e-6) << ch << " " << i;
            }
        if (! identical)
        {
            EXPECT_GT (processblocks::peak (output), 0.01);
        }
    }
}

TEST_F (DifferenceFixture, HandsItsPrecisionToBothSides)
{
    const DifferenceCase& c = differenceCases[3];
    auto& processor = difference (c.a, c.b);
    ASSERT_TRUE (processor.supportsDoublePrecisionProcessing());

    processor.releaseResources();
    processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (a.firstPlugin()->isUsingDoublePrecision());
    EXPECT_TRUE (b.firstPlugin()->isUsingDoublePrecision());

    // Computed in double from end to end: far closer than one rounding to single precision.
    const auto input = processblocks::noise<double> (4096);
    const auto output = processblocks::run (processor, input, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), expected (input, ch, i, c.a, c.b), 1.0e-12) << ch << " " << i;

    processor.releaseResources();
    processor.setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (a.firstPlugin()->isUsingDoublePrecision());
    EXPECT_FALSE (b.firstPlugin()->isUsingDoublePrecision());
    // The output is not looked at; the run makes both sides process float blocks after the switch
    // back, before their violations are read.
    processblocks::run (processor, processblocks::noise<float> (2048), 512);

    EXPECT_EQ (hostcontract::violations (*a.firstPlugin()), 0);
    EXPECT_EQ (hostcontract::violations (*b.firstPlugin()), 0);
}

TEST_F (DifferenceFixture, DescribesItselfAndFollowsTheSlotsNonRealtimeFlag)
{
    // Set on A alone and before anything is loaded; B's plug-in must still end up non-realtime,
    // because it runs inside A's difference.
    VhPluginSlot::Access (a).setNonRealtime (true);
    auto& processor = difference ({ 0.0, 0, 0 }, { 0.0, 0, 0 });
    EXPECT_TRUE (processor.isNonRealtime());
    EXPECT_TRUE (b.firstPlugin()->isNonRealtime());

    juce::PluginDescription description;
    processor.fillInPluginDescription (description);
    EXPECT_EQ (description.name, "A-B  KeldaraTestEffect  minus  KeldaraTestEffect");
    EXPECT_EQ (description.pluginFormatName, "Difference");
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_EQ (processor.getName(), description.name);
}
