/*
 * Runs noise through a slot's chain and compares the output with gains, inversions and fills
 * worked out by hand, in single and in double precision. Each test loads members into the
 * fixture's one slot and reaches the chain through slotprobe. Members that are not bypassed decide
 * whether the chain can go to double, and a switch on the chain must reach them. The last test
 * looks at channel counts instead.
 */
#include <gtest/gtest.h>

#include "support/Decibels.h"
#include "support/SlotProbe.h"
#include "support/FakePluginInstance.h"
#include "support/HostContract.h"
#include "support/ProcessBlocks.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

using testplugins::ours;

namespace
{
struct OursFixture : slotfixture::LoneSlot
{
    juce::AudioPluginInstance& add (const char* name, int position,
                                    std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        load (ours (name), position);
        // The last member is the new one just when position appended it. Callers therefore pass -1
        // for the first member and then the next free index, 1 and 2; inserting further forward
        // would configure the wrong plug-in.
        auto& plugin = *slot.members().back().instance;
        hostcontract::configure (plugin, settings);
        return plugin;
    }

    /** What an analyzer's render does to switch a processor's precision. */
    static void switchPrecision (juce::AudioProcessor& processor, juce::AudioProcessor::ProcessingPrecision precision)
    {
        // The precision has to be set before prepareToPlay, where a processor allocates what that
        // type of block needs; releasing first ends the previous setup.
        processor.releaseResources();
        processor.setProcessingPrecision (precision);
        processor.prepareToPlay (48000.0, 512);
    }
};

} // namespace

TEST_F (OursFixture, ChainHandsItsPrecisionToEveryMember)
{
    add ("KeldaraTestEffect", -1, { { "Mode", "Gain" }, { "Gain", "-6" } });
    add ("KeldaraTestEffect", 1, { { "Mode", "Gain" }, { "Gain", "2.5" } });
    add ("KeldaraTestEffect", 2, { { "Mode", "Invert" } });
    auto& chain = *slotprobe::processor (slot);
    ASSERT_EQ (&chain, slotprobe::chain (slot));
    ASSERT_TRUE (chain.supportsDoublePrecisionProcessing());

    // -6 dB and 2.5 dB add up to -3.5 dB, a factor of about 0.668, and the inverting member turns
    // the sign: -0.668.
    const double gain = -testsupport::gainOfDb (-6.0) * testsupport::gainOfDb (2.5);

    // In double precision every member computes in double: the result matches g x far closer
    // than one rounding to single precision could.
    switchPrecision (chain, juce::AudioProcessor::doublePrecision);
    for (const auto& member : slot.members())
        EXPECT_TRUE (member.instance->isUsingDoublePrecision());

    const auto input = processblocks::noise<double> (4096);
    const auto output = processblocks::run (chain, input, 512);
    // Floats between 0.5 and 1 lie about 6e-8 apart, so a single rounding can be off by 3e-8, far
    // outside the 1e-12 allowed here.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), gain * input.getSample (ch, i), 1.0e-12) << ch << " " << i;

    // And back to single precision, as a render leaves it.
    switchPrecision (chain, juce::AudioProcessor::singlePrecision);
    const auto inputFloat = processblocks::noise<float> (4096);
    const auto outputFloat = processblocks::run (chain, inputFloat, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < inputFloat.getNumSamples(); ++i)
            ASSERT_NEAR (outputFloat.getSample (ch, i), gain * inputFloat.getSample (ch, i), 1.0e-6);

    for (const auto& member : slot.members())
    {
        EXPECT_FALSE (member.instance->isUsingDoublePrecision());
        EXPECT_EQ (hostcontract::violations (*member.instance), 0);
    }
}

TEST_F (OursFixture, AMemberWithoutDoublePrecisionKeepsTheChainInSingle)
{
    add ("KeldaraTestEffect", -1);
    add ("KeldaraTestSingle", 1);
    EXPECT_FALSE (slotprobe::chain (slot)->supportsDoublePrecisionProcessing());

    // Bypassed, it no longer holds the chain back; it stays in single precision and idle.
    slot.setBypassed (1, true);
    auto& chain = *slotprobe::chain (slot);
    ASSERT_TRUE (chain.supportsDoublePrecisionProcessing());
    switchPrecision (chain, juce::AudioProcessor::doublePrecision);
    EXPECT_TRUE (slot.members()[0].instance->isUsingDoublePrecision());
    EXPECT_FALSE (slot.members()[1].instance->isUsingDoublePrecision());

    const auto input = processblocks::noise<double> (2048);
    const auto output = processblocks::run (chain, input, 512);
    // Equality is exact: the effect is left at its defaults and passes samples as they are, and
    // the bypassed member must add nothing.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i));
    EXPECT_EQ (hostcontract::violations (*slot.members()[0].instance), 0);
    EXPECT_EQ (hostcontract::violations (*slot.members()[1].instance), 0);
}

namespace
{
/** An in-process member whose only layout is 2 in / 4 out: it cannot be talked into stereo. */
struct FourOutputs : testfakes::FakePluginInstance
{
    FourOutputs() : FakePluginInstance ("Four Outputs", {}, 2, 4) {}

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        // The channel counts alone decide. A 2 in / 2 out request fails on the output count, so
        // the chain has to cope with four outputs instead of negotiating them away.
        return layout.getMainInputChannelSet().size() == 2 && layout.getMainOutputChannelSet().size() == 4;
    }
};
} // namespace

TEST_F (OursFixture, AFourOutputMemberGetsAFourChannelViewAndOnlyItsFirstTwoGoOn)
{
    auto owned = std::make_unique<FourOutputs>();
    auto& four = *owned;
    int channelsSeen = 0;
    // The callback writes to a local of this test, so blocks may run only within the test body. It
    // leaves the first two channels as they came and fills the others with 0.75.
    four.process = [&] (juce::AudioBuffer<float>& view)
    {
        channelsSeen = view.getNumChannels();
        for (int ch = 2; ch < view.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (view.getWritePointer (ch), 0.75f, view.getNumSamples());
    };
    ASSERT_TRUE (slot.addInstance (std::move (owned), {}, {}, -1));
    ASSERT_EQ (four.getTotalNumOutputChannels(), 4);
    add ("KeldaraTestEffect", 1, { { "Mode", "Invert Right" } });

    // The chain's own block has four channels; the last two must pass untouched.
    juce::AudioBuffer<float> block (4, 512);
    const auto signal = processblocks::noise<float> (512);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, signal, ch, 0, 512);
    // 0.25 differs from the member's 0.75, so handing the member the block's own channels 2 and 3
    // would show in the final check.
    for (int ch = 2; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.25f, 512);

    juce::MidiBuffer midi;
    slotprobe::chain (slot)->processBlock (block, midi);

    EXPECT_EQ (channelsSeen, 4);
    for (int i = 0; i < 512; ++i)
    {
        // Left unchanged and right inverted shows that the second member got the first two
        // outputs, in their order.
        ASSERT_EQ (block.getSample (0, i), signal.getSample (0, i));
        ASSERT_EQ (block.getSample (1, i), -signal.getSample (1, i));
        ASSERT_EQ (block.getSample (2, i), 0.25f);
        ASSERT_EQ (block.getSample (3, i), 0.25f);
    }
    EXPECT_EQ (hostcontract::violations (*slot.members()[1].instance), 0);
}
