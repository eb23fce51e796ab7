/*
 * Checks the analyzer's transport test from two sides. Recording fakes note, block by block, what
 * the play head says or where the parameters stand, so that stretches, jumps and tempo changes can
 * be counted from outside. Fixture bundles with a chosen behaviour word then show which tp fields
 * that behaviour sets. The fakes note first and then pass the block on to their base class; the
 * slot owns them, and the tests read their lists while it still does.
 */
#include "softwaretests/SoftwareTestPlugins.h"
#include "softwaretests/VhSoftwareTests.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
// Bit 4 alone, so no other test adds blocks to the recordings.
constexpr int transport = 1 << 4;

/** A pass-through fake that writes down what its play head says at every block. */
struct HeadRecorder : testfakes::FakePluginInstance
{
    HeadRecorder() : FakePluginInstance ("Recorder") {}

    using FakePluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        Block block;
        // Without a head, a position or a sample time the block keeps its defaults. It is recorded
        // all the same, so neighbours in the list are blocks that followed each other.
        if (auto* head = getPlayHead())
            if (const auto info = head->getPosition(); info.hasValue() && info->getTimeInSamples().hasValue())
                block = { *info->getTimeInSamples(), *info->getBpm(), info->getIsPlaying(), true };
        blocks.push_back (block);
        FakePluginInstance::processBlock (buffer, midi);
    }

    struct Block
    {
        std::int64_t position = 0;
        double bpm = 0.0;
        bool playing = false;
        // Tells a reported position of 0 or a reported stop from no report at all, since both
        // would leave the same values in the other fields.
        bool known = false;
    };
    std::vector<Block> blocks;
};

/** The longest run of consecutive blocks for which test holds. */
template <typename Test>
int longestRun (const std::vector<HeadRecorder::Block>& blocks, Test test)
{
    // Results of yes, yes, no, yes make current 1, 2, 0, 1 and leave longest at 2. An empty list
    // gives 0.
    int longest = 0, current = 0;
    for (const auto& b : blocks)
    {
        current = test (b) ? current + 1 : 0;
        longest = std::max (longest, current);
    }
    return longest;
}
} // namespace

// The cases mark the limits: "12/8" passes but "123/4" has too many digits in front, "1/T" lacks a
// digit after the slash, and text after a complete division, as in "1/8T", is allowed.
TEST (SoftwareTransport, DivisionTexts)
{
    for (const char* text : { "1/4", "3/16", "1/8T", "12/8", "1/1 dotted" })
        EXPECT_TRUE (vhstress::looksLikeDivision (text)) << text;
    for (const char* text : { "", "/4", "123/4", "a/4", "1/", "1/T", "Off", "50 %" })
        EXPECT_FALSE (vhstress::looksLikeDivision (text)) << text;
}

TEST_F (SoftwareRun, TransportScenariosAsTheHeadReportsThem)
{
    // At 48 kHz one second is nb = 94 blocks: the stopped stretch is 47 blocks (24064 samples),
    // the loop jumps back every 47 blocks, the tempo changes every 23 and the pre-roll starts
    // two seconds early.
    auto& recorder = *new HeadRecorder();
    ASSERT_TRUE (slot.addInstance (std::unique_ptr<juce::AudioPluginInstance> (&recorder), {}, "fake", -1));
    VhSoftwareResult result;
    // The factory is empty because this test works on the slot's own instance.
    VhSoftwareAnalyzer::runTests (slot, {}, {}, transport, result, {}, {}, {});
    ASSERT_TRUE (result.tpTested);
    const auto& blocks = recorder.blocks;

    // Checking known matters here: blocks without a position also have playing false and would
    // otherwise count as stopped.
    EXPECT_EQ (longestRun (blocks, [] (const auto& b) { return b.known && ! b.playing; }), 47);
    // Two seconds at 48 kHz are 96000 samples, so the pre-roll begins at -96000.
    EXPECT_TRUE (std::any_of (blocks.begin(), blocks.end(), [] (const auto& b) { return b.known && b.position == -96000; }));

    // A loop of 47 blocks has its last block starting at 46 * 512 = 23552, and the next one must
    // start at 0 again. A plain restart from another position does not count.
    bool loopSeen = false;
    for (size_t k = 1; k < blocks.size(); ++k)
        loopSeen = loopSeen || (blocks[k].position == 0 && blocks[k - 1].position == 46 * 512);
    EXPECT_TRUE (loopSeen);

    // Exactly 23 shows both that the tempo holds for the whole stretch and that it changes
    // afterwards.
    EXPECT_EQ (longestRun (blocks, [] (const auto& b) { return b.known && b.bpm == 77.0; }), 23);
    EXPECT_EQ (longestRun (blocks, [] (const auto& b) { return b.known && b.bpm == 240.0; }), 23);
    EXPECT_GT (longestRun (blocks, [] (const auto& b) { return ! b.known; }), 0) << "renders without a position";
}

namespace
{
/** A pass-through fake with a division choice and a sync switch, writing down both at every block. */
struct SyncRecorder : testfakes::FakePluginInstance
{
    // The order is relied on below: parameter 0 is the division, parameter 1 the sync switch.
    // Division starts at its first choice, which is 0.0 as a parameter value.
    SyncRecorder()
        : FakePluginInstance ("Synced", { testfakes::choice ("Division", { "1/4", "1/8", "3/16", "1/8T" }, 0), testfakes::toggle ("Sync") })
    {
    }

    using FakePluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        settings.push_back ({ getParameters()[0]->getValue(), getParameters()[1]->getValue() });
        FakePluginInstance::processBlock (buffer, midi);
    }

    std::vector<std::pair<float, float>> settings; // division, sync
};
} // namespace

TEST_F (SoftwareRun, TransportSwitchesSyncOnlyInTheSecondPass)
{
    // A division that changes nothing leaves the search to run both passes: first with Sync as it
    // was, then with Sync on; afterwards both are back where they were.
    auto& recorder = *new SyncRecorder();
    ASSERT_TRUE (slot.addInstance (std::unique_ptr<juce::AudioPluginInstance> (&recorder), {}, "fake", -1));
    VhSoftwareResult result;
    VhSoftwareAnalyzer::runTests (slot, {}, {}, transport, result, {}, {}, {});
    ASSERT_TRUE (result.tpHasDivisions);
    // The fake passes audio through, so no division alters its sound and there is nothing to blame
    // on the tempo.
    EXPECT_FALSE (result.tpDivisionsIgnoreTempo);

    const auto& settings = recorder.settings;
    // Finds the first block with a moved division and the first with Sync on. Comparing the two
    // iterators compares the moments at which they happened.
    const auto firstMoved = std::find_if (settings.begin(), settings.end(), [] (const auto& s) { return s.first != 0.0f; });
    const auto firstSynced = std::find_if (settings.begin(), settings.end(), [] (const auto& s) { return s.second == 1.0f; });
    // Both must exist before the checks below, as the end iterator may not be dereferenced.
    ASSERT_NE (firstMoved, settings.end());
    ASSERT_NE (firstSynced, settings.end());
    EXPECT_LT (firstMoved, firstSynced);
    EXPECT_EQ (firstMoved->second, 0.0f);
    // The last recorded block already ran with both settings back at 0.
    EXPECT_EQ (settings.back(), std::make_pair (0.0f, 0.0f));
}

TEST_F (SoftwareRun, TransportOnTheFixtures)
{
    struct Trips
    {
        // The rows of the table fill these flags by position, so a flag added or moved here shifts
        // the meaning of each row that lists them.
        bool tempo = false, ignoresTempo = false, withoutHead = false, stoppedSilent = false, nonFinite = false, broken = false;
        juce::StringArray notes;
    };
    const juce::String stoppedNote ("goes silent while the DAW is stopped"), jumpNote ("its sound changes when the DAW's transport jumps");
    // The effect and the synth differ under "mute-stopped": both get the note, but only the synth
    // also sets tpSilentStopped. Where notesExact is false the notes are not compared, just the
    // flags.
    const struct { const char* bundle; const char* behaviour; Trips trips; bool notesExact; } cases[] = {
        { "KeldaraTestSoftware", "", {}, true },
        { "KeldaraTestSoftware", "tempo-delay", { true, false, false, false, false, false, {} }, true },
        { "KeldaraTestSoftware", "division-delay", { false, true, false, false, false, false, {} }, true },
        { "KeldaraTestSoftware", "needs-head", { false, false, true, false, false, false, {} }, true },
        { "KeldaraTestSoftware", "mute-stopped", { false, false, false, false, false, false, { stoppedNote } }, true },
        { "KeldaraTestSoftwareSynth", "mute-stopped", { false, false, false, true, false, false, { stoppedNote } }, true },
        { "KeldaraTestSoftware", "nan-negative", { false, false, false, false, true, false, {} }, false },
        { "KeldaraTestSoftware", "jump-breaks", { false, false, false, false, false, true, {} }, false },
        { "KeldaraTestSoftware", "ppq-lfo", { false, false, false, false, false, false, { jumpNote } }, true },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        SCOPED_TRACE (juce::String (c.bundle) + " " + c.behaviour);
        const auto result = run (c.bundle, c.behaviour, transport);
        EXPECT_TRUE (result.tpTested);
        EXPECT_TRUE (result.tpHasDivisions); // "Division" shows note values
        EXPECT_EQ (result.tpTempoDependent, c.trips.tempo);
        EXPECT_EQ (result.tpDivisionsIgnoreTempo, c.trips.ignoresTempo);
        // The control is named only when its divisions ignore the tempo; otherwise the text stays
        // empty.
        EXPECT_EQ (result.tpDivisionControl, c.trips.ignoresTempo ? "Division" : "");
        EXPECT_EQ (result.tpSilentWithoutHead, c.trips.withoutHead);
        EXPECT_EQ (result.tpSilentStopped, c.trips.stoppedSilent);
        EXPECT_EQ (result.tpNonFinite, c.trips.nonFinite);
        EXPECT_EQ (result.tpStaysBroken, c.trips.broken);
        if (c.notesExact)
        {
            EXPECT_EQ (result.tpNotes, c.trips.notes);
        }
    }
}
