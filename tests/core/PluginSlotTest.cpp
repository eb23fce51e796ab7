/*
 * Drives one plug-in slot through loads, refusals, chain edits and prepares with real VST3
 * bundles, and checks that its members, names, latency and processor still agree. The fixture's
 * load helper takes a bundle and, at times, a position: without one the slot is loaded as a whole,
 * with one a member is replaced or appended. A single active member is used directly, while
 * several members, or a single bypassed one, run through a chain processor, which slotprobe brings
 * into view. Refusals go through loadFromPath itself, so the error text and the untouched slot can
 * both be compared.
 */
#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <thread>

using testplugins::ours;
using testplugins::zam;

namespace
{
juce::String pathOf (const juce::File& bundle)
{
    return bundle.getFullPathName();
}

using SlotFixture = slotfixture::LoneSlot;
} // namespace

// With one active member no chain is built: the processor to be measured is the plug-in itself, so
// chain is null and the other two probes give the same pointer.
TEST_F (SlotFixture, ASinglePluginIsMeasuredDirectlyAndReportsItsLatency)
{
    load (zam ("ZaMaximX2"));

    EXPECT_EQ (slot.memberCount(), 1);
    EXPECT_EQ (slotprobe::chain (slot), nullptr);
    EXPECT_EQ (slotprobe::processor (slot), slot.firstPlugin());
    EXPECT_EQ (slotprobe::ownProcessor (slot), slot.firstPlugin());
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2");
    EXPECT_EQ (slot.getFormatName(), "VST3");
    EXPECT_EQ (slot.getFirstDescription().name, "ZaMaximX2");
    EXPECT_EQ (slot.members()[0].path, pathOf (zam ("ZaMaximX2")));
    // 480 samples are 10 ms at 48000 Hz. The chain tests below build on this figure, as two active
    // copies add up to 960.
    EXPECT_EQ (slot.getLatencySamples(), 480);
    EXPECT_EQ (slot.firstPlugin()->getSampleRate(), 48000.0);
    EXPECT_EQ (slot.firstPlugin()->getBlockSize(), 512);
    // The plug-in has to ask the very play head its member holds, or rewinding the member's play
    // head would not reach the plug-in.
    EXPECT_EQ (slot.firstPlugin()->getPlayHead(), slot.members()[0].playHead.get());
}

TEST_F (SlotFixture, EveryRefusalSaysWhatWasRefused)
{
    // createTempFile only picks an unused name and creates nothing, so a folder can be made at
    // that path.
    const auto emptyFolder = juce::File::createTempFile ("not-a-plugin");
    ASSERT_TRUE (emptyFolder.createDirectory());
    emptyFolder.getChildFile ("readme.txt").replaceWithText ("no plug-in here");
    const auto missing = emptyFolder.getChildFile ("Missing.vst3");

    struct Case
    {
        juce::String path, expected;
    };
    // The cases fail at different stages: no such path, a path without a plug-in, and a plug-in
    // that is found but has the wrong channels. An empty path counts as a missing file, with
    // nothing after the colon.
    const Case cases[] = {
        { "", "File not found: " },
        { pathOf (missing), "File not found: " + pathOf (missing) },
        { pathOf (emptyFolder), "No plugin found at " + pathOf (emptyFolder) },
        { pathOf (zam ("ZamComp")), "ZamComp does not support a stereo in/out layout (got 1 in / 1 out)"
                                    " - measurements would read channels the plugin never writes" },
    };

    for (const auto& c : cases)
    {
        // Stale text is put in first, so the comparison also shows that a refusal overwrites the
        // error instead of adding to it or leaving it.
        juce::String error = "left over from before";
        EXPECT_FALSE (slot.loadFromPath (c.path, error, -1)) << c.path;
        EXPECT_EQ (error, c.expected);
        EXPECT_EQ (slot.memberCount(), 0);
    }
    emptyFolder.deleteRecursively();
}

TEST_F (SlotFixture, AFolderNamesThePluginDirectlyInsideIt)
{
    // Folders of links to our bundles: one plug-in, two plug-ins, and one plug-in a level further down.
    const auto root = juce::File::createTempFile ("plugin-folders");
    const auto one = root.getChildFile ("one"), two = root.getChildFile ("two"), deeper = root.getChildFile ("deeper");
    // "two" is listed twice to receive two links; createDirectory also succeeds when the folder is
    // already there.
    for (const auto& [folder, name] : { std::pair { one, "KeldaraTestEQ" }, std::pair { two, "KeldaraTestEQ" },
                                        std::pair { two, "KeldaraTestEffect" },
                                        std::pair { deeper.getChildFile ("vendor"), "KeldaraTestEffect" } })
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (ours (name).createSymbolicLink (folder.getChildFile (juce::String (name) + ".vst3"), true));
    }

    juce::String error;
    // This plug-in stays in the slot for the loop below, which needs something loaded to show that
    // a refusal keeps it.
    ASSERT_TRUE (slot.loadFromPath (pathOf (one), error, -1)) << error;
    EXPECT_EQ (slot.getDisplayName(), "KeldaraTestEQ");

    struct Case
    {
        juce::File folder;
        juce::String expected;
    };
    // The message names EQ before Effect, which is case-sensitive order: 'Q' comes before 'f',
    // while ignoring case would put Effect first. In "deeper" the only plug-in is one level too
    // far down, so it is not found.
    const Case refusals[] = {
        { two, "More than one plugin in " + pathOf (two) + ": KeldaraTestEQ.vst3, KeldaraTestEffect.vst3" },
        { deeper, "No plugin found at " + pathOf (deeper) },
    };
    for (const auto& c : refusals)
    {
        EXPECT_FALSE (slot.loadFromPath (pathOf (c.folder), error, -1));
        EXPECT_EQ (error, c.expected);
        EXPECT_EQ (slot.getDisplayName(), "KeldaraTestEQ") << "a refused load leaves the slot as it was";
    }
    root.deleteRecursively();
}

TEST_F (SlotFixture, ARefusedLoadOrReplacementLeavesTheSlotAsItWas)
{
    load (zam ("ZaMaximX2"));
    load (zam ("ZamCompX2"), 1);
    // Addresses are kept rather than names, because a plug-in that was unloaded and created again
    // would still have the same name.
    auto* first = slot.members()[0].instance.get();
    auto* second = slot.members()[1].instance.get();
    auto* chain = slotprobe::chain (slot);

    // The callbacks are set after both loads, so the counters see only the refused attempts.
    int aboutToChange = 0, changed = 0;
    slot.onAboutToChange = [&] { ++aboutToChange; };
    slot.onChange = [&] { ++changed; };

    // These positions cover each way in: -1 loads the slot as a whole, 0 and 1 replace a member,
    // and 2 appends. The first is the strictest, since the slot may not be cleared before the new
    // plug-in is known to fit.
    for (int position : { -1, 0, 1, 2 })
    {
        juce::String error;
        EXPECT_FALSE (slot.loadFromPath (pathOf (zam ("ZamComp")), error, position)) << position;
        EXPECT_TRUE (error.startsWith ("ZamComp does not support a stereo in/out layout")) << error;
    }

    ASSERT_EQ (slot.memberCount(), 2);
    EXPECT_EQ (slot.members()[0].instance.get(), first);
    EXPECT_EQ (slot.members()[1].instance.get(), second);
    EXPECT_EQ (slotprobe::chain (slot), chain);
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2 > ZamCompX2");
    // Not even the announcement may come, so the check of the plug-in has to precede it.
    EXPECT_EQ (aboutToChange, 0);
    EXPECT_EQ (changed, 0);
}

TEST_F (SlotFixture, AChainHoldsAtMostSix)
{
    // Each position equals the current count, so each load appends: 0 fills the empty slot and 5
    // adds the sixth member.
    for (int i = 0; i < 6; ++i)
        load (zam ("ZamGateX2"), i);
    ASSERT_EQ (slot.memberCount(), 6);

    // 6 is the first position past the end and 99 is far beyond it; both mean an append, which a
    // full chain refuses through all three ways of adding tried here.
    for (int position : { 6, 99 })
    {
        juce::String error;
        EXPECT_FALSE (slot.loadFromPath (pathOf (zam ("ZamCompX2")), error, position));
        EXPECT_EQ (error, "A chain holds at most 6 plugins");

        // Cleared between the attempts, or the text of the previous refusal would satisfy the next
        // comparison.
        error = {};
        EXPECT_FALSE (slot.loadFromDescription (slot.getFirstDescription(), error, position));
        EXPECT_EQ (error, "A chain holds at most 6 plugins");

        error = {};
        juce::String createError;
        // addInstance takes over the instance it is given, so each round needs a new one.
        auto extra = formats.createPluginInstance (slot.getFirstDescription(), 48000.0, 512, createError);
        ASSERT_NE (extra, nullptr) << createError;
        EXPECT_FALSE (slot.addInstance (std::move (extra), slot.getFirstDescription(), {}, position, &error));
        EXPECT_EQ (error, "A chain holds at most 6 plugins");
    }
    EXPECT_EQ (slot.memberCount(), 6);

    // Replacing a member of a full chain is not an append.
    load (zam ("ZamCompX2"), 2);
    EXPECT_EQ (slot.memberCount(), 6);
    EXPECT_EQ (slot.members()[2].description.name, "ZamCompX2");
}

TEST_F (SlotFixture, ChainEditsKeepNamesLatencyAndChainProcessorInStep)
{
    load (zam ("ZaMaximX2"));
    load (zam ("ZamCompX2"), 1);
    load (zam ("ZaMaximX2"), 5); // past the end appends

    ASSERT_EQ (slot.memberCount(), 3);
    ASSERT_NE (slotprobe::chain (slot), nullptr);
    EXPECT_EQ (slotprobe::processor (slot), slotprobe::chain (slot));
    // 480 + 0 + 480 = 960: ZamCompX2 adds no latency of its own.
    EXPECT_EQ (slot.getLatencySamples(), 960);
    EXPECT_EQ (slotprobe::chain (slot)->getLatencySamples(), 960);
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2 > ZamCompX2 > ZaMaximX2");

    slot.setBypassed (2, true);
    EXPECT_TRUE (slot.isMemberBypassed (2));
    // A bypassed member no longer counts: 960 - 480 = 480. The slot and its chain must give the
    // same figure, as either may be asked.
    EXPECT_EQ (slot.getLatencySamples(), 480);
    EXPECT_EQ (slotprobe::chain (slot)->getLatencySamples(), 480);
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2 > ZamCompX2 > ZaMaximX2 (off)");
    EXPECT_EQ (slotprobe::chain (slot)->getName(), "ZaMaximX2 > ZamCompX2 > ZaMaximX2 (off)");

    // The bypass belongs to the member and not to the position, so "(off)" moves from index 2 to
    // index 1 with it.
    slot.moveMember (2, 1);
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2 > ZaMaximX2 (off) > ZamCompX2");
    EXPECT_TRUE (slot.isMemberBypassed (1));

    slot.removeMember (0);
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2 (off) > ZamCompX2");
    // The active ZaMaximX2 is gone; the bypassed one counts as 0 and ZamCompX2 has none, so the
    // sum is 0.
    EXPECT_EQ (slot.getLatencySamples(), 0);

    slot.removeMember (1);
    // One bypassed member still runs through a chain, which passes the signal on; the slot's
    // own name marks nothing off for a single member, the chain's name does.
    ASSERT_EQ (slot.memberCount(), 1);
    ASSERT_NE (slotprobe::chain (slot), nullptr);
    EXPECT_EQ (slotprobe::processor (slot), slotprobe::chain (slot));
    EXPECT_EQ (slot.getDisplayName(), "ZaMaximX2");
    EXPECT_EQ (slotprobe::chain (slot)->getName(), "ZaMaximX2 (off)");
    EXPECT_EQ (slot.getLatencySamples(), 0);
    EXPECT_EQ (slotprobe::chain (slot)->getLatencySamples(), 0);

    slot.setBypassed (0, false);
    // With its only member active again the slot needs no chain and goes back to the plug-in
    // itself, whose 480 samples count once more.
    EXPECT_EQ (slotprobe::chain (slot), nullptr);
    EXPECT_EQ (slot.getLatencySamples(), 480);

    // Out-of-range indices change nothing.
    slot.setBypassed (3, true);
    slot.moveMember (0, 3);
    slot.removeMember (-1);
    EXPECT_EQ (slot.memberCount(), 1);
    // Questions about a member that does not exist are answered with false, for an index past the
    // end as well as for a negative one.
    EXPECT_FALSE (slot.isMemberBypassed (7));
    EXPECT_FALSE (slot.isMemberEditorOpen (-1));

    slot.clear();
    EXPECT_EQ (slot.memberCount(), 0);
    EXPECT_EQ (slotprobe::processor (slot), nullptr);
    EXPECT_EQ (slot.getDisplayName(), "");
    EXPECT_EQ (slot.getFirstDescription().name, "");
}

TEST_F (SlotFixture, CallbacksRunAroundEachEditWithTheLockFree)
{
    std::vector<juce::String> calls;
    // Another thread must be able to take the slot lock while a callback runs.
    auto lockIsFree = [this] { return slotprobe::lockIsFree (slot); };
    // A held lock is recorded as a different word, so the one comparison at the end checks the
    // order of the calls and the state of the lock together.
    slot.onAboutToChange = [&] { calls.push_back (lockIsFree() ? "about" : "about-LOCKED"); };
    slot.onChange = [&] { calls.push_back (lockIsFree() ? "changed" : "changed-LOCKED"); };

    load (zam ("ZamCompX2"));   // replaces the whole slot: clear, then the add
    load (zam ("ZamGateX2"), 1);
    slot.setBypassed (1, true);
    slot.moveMember (1, 0);
    slot.moveMember (0, 0);     // nothing to move: announced, but no change follows
    slot.removeMember (0);
    slot.clear();

    // The first load gives three calls although the slot is empty: one announcement, then a change
    // for the clear and another for the add.
    const std::vector<juce::String> expected = { "about", "changed", "changed", // load as a whole
                                                 "about", "changed",            // append
                                                 "about", "changed",            // bypass
                                                 "about", "changed",            // move
                                                 "about",                       // move to the same place
                                                 "about", "changed",            // remove
                                                 "about", "changed" };          // clear
    EXPECT_EQ (calls, expected);
}

TEST_F (SlotFixture, PrepareStoresRateAndBlockAndRewindsPlayHeads)
{
    // Prepared while still empty: the slot has to remember both values and hand them to plug-ins
    // that are loaded later.
    slot.prepare (96000.0, 256);
    {
        const VhPluginSlot::Access access (slot);
        EXPECT_EQ (access.sampleRate(), 96000.0);
        EXPECT_EQ (access.blockSize(), 256);
    }

    load (zam ("ZamCompX2"));
    load (zam ("ZamGateX2"), 1);
    for (const auto& member : slot.members())
    {
        EXPECT_EQ (member.instance->getSampleRate(), 96000.0);
        EXPECT_EQ (member.instance->getBlockSize(), 256);
        EXPECT_EQ (member.playHead->sampleRate, 96000.0);
        // A position other than 0 is planted, so that the 0 found after the next prepare proves a
        // rewind and is not just the starting value.
        member.playHead->position = 1234;
    }
    EXPECT_EQ (slotprobe::chain (slot)->getSampleRate(), 96000.0);

    slot.prepare (44100.0, 64);
    for (const auto& member : slot.members())
    {
        EXPECT_EQ (member.instance->getSampleRate(), 44100.0);
        EXPECT_EQ (member.instance->getBlockSize(), 64);
        EXPECT_EQ (member.playHead->sampleRate, 44100.0);
        EXPECT_EQ (member.playHead->position.load(), 0);
        // Moved on once more, so that resetPlayHeads is tested by itself, without a prepare doing
        // the work.
        member.playHead->position = 99;
    }
    EXPECT_EQ (slotprobe::chain (slot)->getSampleRate(), 44100.0);
    EXPECT_EQ (slotprobe::chain (slot)->getBlockSize(), 64);

    slot.resetPlayHeads();
    for (const auto& member : slot.members())
        EXPECT_EQ (member.playHead->position.load(), 0);
}

// Only the load as a whole brings the slot back into view; appending a member and clearing leave
// it hidden.
TEST_F (SlotFixture, LoadingAsAWholeShowsAHiddenSlotAgain)
{
    load (zam ("ZamCompX2"));
    slot.setVisible (false);
    load (zam ("ZamGateX2"), 1);
    EXPECT_FALSE (slot.isVisible());
    slot.clear();
    EXPECT_FALSE (slot.isVisible());
    load (zam ("ZamGateX2"));
    EXPECT_TRUE (slot.isVisible());
}

TEST_F (SlotFixture, ALoadedDescriptionKeepsItsFilePath)
{
    load (zam ("ZamVerb"));
    const auto description = slot.getFirstDescription();

    juce::String error;
    // The description carries the bundle's path in fileOrIdentifier, and the member added from it
    // must take that path over as one loaded from a file would.
    ASSERT_TRUE (slot.loadFromDescription (description, error, 1)) << error;
    EXPECT_EQ (slot.members()[1].path, description.fileOrIdentifier);
    EXPECT_EQ (slot.getDisplayName(), "ZamVerb > ZamVerb");
}

TEST_F (SlotFixture, AnInstrumentIsTestedOnItsOwn)
{
    const auto instrumentText = juce::String ("An instrument is tested on its own, not in a chain");

    load (ours ("KeldaraTestInstrument"));
    EXPECT_EQ (slot.memberCount(), 1);
    // Without inputs it could not meet the stereo in/out rule for effects, yet it is accepted.
    EXPECT_EQ (slot.firstPlugin()->getTotalNumInputChannels(), 0);

    struct Case
    {
        juce::File bundle;
        int position;
    };
    // Neither an effect nor a second instrument may follow an instrument.
    for (const auto& c : { Case { ours ("KeldaraTestEffect"), 1 }, Case { ours ("KeldaraTestInstrument"), 1 } })
    {
        juce::String error;
        EXPECT_FALSE (slot.loadFromPath (pathOf (c.bundle), error, c.position));
        EXPECT_EQ (error, instrumentText);
        EXPECT_EQ (slot.memberCount(), 1);
    }

    // Replacing the only member leaves no chain to join.
    load (ours ("KeldaraTestEffect"), 0);
    EXPECT_EQ (slot.getDisplayName(), "KeldaraTestEffect");

    load (ours ("KeldaraTestEffect"), 1);
    // 0 and 1 would replace a member and 2 would append; in each case the instrument would share
    // the chain with at least one effect, so all three are refused.
    for (int position : { 0, 1, 2 })
    {
        juce::String error;
        EXPECT_FALSE (slot.loadFromPath (pathOf (ours ("KeldaraTestInstrument")), error, position)) << position;
        EXPECT_EQ (error, instrumentText);
    }
    EXPECT_EQ (slot.getDisplayName(), "KeldaraTestEffect > KeldaraTestEffect");
}

TEST_F (SlotFixture, OnlyStereoCapableEffectsAreMeasured)
{
    struct Case
    {
        juce::String name;
        bool accepted;
        juce::String error;
    };
    // Each accepted plug-in replaces the one before it, as position -1 loads the slot as a whole,
    // so the rows do not build up a chain.
    const Case cases[] = {
        { "KeldaraTestMono", false, "KeldaraTestMono does not support a stereo in/out layout (got 1 in / 1 out)"
                                    " - measurements would read channels the plugin never writes" },
        { "KeldaraTestQuad", true, "" },
        { "KeldaraTestSingle", true, "" },
        { "KeldaraTestEffect", true, "" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (slot.loadFromPath (pathOf (ours (c.name)), error, -1), c.accepted) << c.name;
        // For accepted plug-ins this checks that a successful load leaves the error empty.
        EXPECT_EQ (error, c.error);
    }
}
