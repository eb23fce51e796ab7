/*
 * Checks the chain against references that do not involve it: the same plug-ins loaded alone and
 * run one after the other, or the input itself when each member is bypassed. Samples are compared
 * for exact equality, because the same plug-ins fed the same blocks should give the same floats.
 * Each member has its own play head, whose position counts the samples that member processed and
 * so tells who ran. The last test plays no audio and reads what the chain reports about itself.
 */
#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "core/VhChainProcessor.h"
#include "support/ProcessBlocks.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

using testplugins::zam;

namespace
{
struct ChainFixture : slotfixture::LoneSlot
{
    // Loads a plug-in outside the slot; the caller owns it. A failure is recorded and null still
    // comes back, since googletest's fatal assertions work only in functions returning void, so
    // callers must assert on the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> loadAlone (const juce::File& bundle)
    {
        juce::String error;
        auto instance = testplugins::load (bundle, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};
} // namespace

TEST_F (ChainFixture, RunsTheMembersInSeries)
{
    load (zam ("ZamCompX2"), -1);
    load (zam ("ZamGateX2"), 1);
    load (zam ("ZaMultiCompX2"), 2);

    // The same plug-ins loaded on their own and run one after the other are the reference.
    const auto input = processblocks::noise<float> (24000);
    // Each pass of the loop replaces this copy with the output of one plug-in, which becomes the
    // input of the next. 24000 samples are 46 blocks of 512 and 448 more, so a play head that
    // counted whole blocks would end at 24064 instead of 24000.
    auto reference = input;
    for (auto* name : { "ZamCompX2", "ZamGateX2", "ZaMultiCompX2" })
    {
        auto alone = loadAlone (zam (name));
        ASSERT_NE (alone, nullptr);
        reference = processblocks::run (*alone, reference, 512);
    }

    const auto output = processblocks::run (*slotprobe::processor (slot), input, 512);
    // Dynamics plug-ins can silence a signal, and two silent buffers would be equal whatever the
    // chain did.
    ASSERT_GT (processblocks::peak (reference), 0.01);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), reference.getSample (ch, i)) << ch << " " << i;

    // Each member's play head moved by every sample it processed.
    for (const auto& member : slot.members())
        EXPECT_EQ (member.playHead->position.load(), 24000);
}

TEST_F (ChainFixture, BypassedMembersNeitherProcessNorMove)
{
    load (zam ("ZamCompX2"), -1);
    load (zam ("ZaMaximX2"), 1);
    slot.setBypassed (1, true);

    auto alone = loadAlone (zam ("ZamCompX2"));
    ASSERT_NE (alone, nullptr);
    const auto input = processblocks::noise<float> (9600);
    // The reference leaves ZaMaximX2 out altogether, so the outputs match only if the bypassed
    // member does not touch the signal.
    const auto reference = processblocks::run (*alone, input, 512);
    const auto output = processblocks::run (*slotprobe::processor (slot), input, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), reference.getSample (ch, i));

    EXPECT_EQ (slot.members()[0].playHead->position.load(), 9600);
    EXPECT_EQ (slot.members()[1].playHead->position.load(), 0);
}

TEST_F (ChainFixture, AnAllBypassedChainIsAWireInEitherPrecision)
{
    load (zam ("ZaMaximX2"), -1);
    load (zam ("ZamVerb"), 1);
    slot.setBypassed (0, true);
    slot.setBypassed (1, true);

    auto& chain = *slotprobe::processor (slot);
    EXPECT_EQ (&chain, slotprobe::chain (slot));
    // Latency and tail must count running members only; with none running both are zero, whatever
    // the two plug-ins report on their own.
    EXPECT_EQ (chain.getLatencySamples(), 0);
    EXPECT_EQ (chain.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (chain.getName(), "ZaMaximX2 (off) > ZamVerb (off)");
    ASSERT_TRUE (chain.supportsDoublePrecisionProcessing()); // no member that runs refuses it

    const auto input = processblocks::noise<float> (4096);
    const auto output = processblocks::run (chain, input, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i));

    // Switched to double precision, members that cannot follow stay in single precision:
    // they are bypassed, so nothing ever hands them a double block.
    chain.releaseResources();
    // This has to come between releaseResources and prepareToPlay, so that the chain prepares for
    // the type of block it will be given.
    chain.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    chain.prepareToPlay (48000.0, 512);
    for (const auto& member : slot.members())
        EXPECT_FALSE (member.instance->isUsingDoublePrecision());

    const auto inputDouble = processblocks::noise<double> (4096);
    const auto outputDouble = processblocks::run (chain, inputDouble, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < inputDouble.getNumSamples(); ++i)
            ASSERT_EQ (outputDouble.getSample (ch, i), inputDouble.getSample (ch, i));
}

TEST_F (ChainFixture, DescribesItselfAsAStereoChain)
{
    load (zam ("ZamCompX2"), -1);
    load (zam ("ZamGateX2"), 1);

    juce::PluginDescription description;
    slotprobe::chain (slot)->fillInPluginDescription (description);
    EXPECT_EQ (description.name, "ZamCompX2 > ZamGateX2");
    EXPECT_EQ (description.descriptiveName, "ZamCompX2 > ZamGateX2");
    EXPECT_EQ (description.pluginFormatName, "Chain");
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (slotprobe::chain (slot)->acceptsMidi());
    EXPECT_FALSE (slotprobe::chain (slot)->producesMidi());
    EXPECT_FALSE (slotprobe::chain (slot)->hasEditor());
    EXPECT_EQ (slotprobe::chain (slot)->getTotalNumInputChannels(), 2);
    EXPECT_EQ (slotprobe::chain (slot)->getTotalNumOutputChannels(), 2);

    // The Access is a temporary that ends with this statement, so it no longer holds the slot when
    // prepare runs. The flag is set first, and after prepare both the chain and its members must
    // carry it.
    VhPluginSlot::Access (slot).setNonRealtime (true);
    slot.prepare (48000.0, 512);
    EXPECT_TRUE (slotprobe::chain (slot)->isNonRealtime());
    for (const auto& member : slot.members())
        EXPECT_TRUE (member.instance->isNonRealtime());
}
