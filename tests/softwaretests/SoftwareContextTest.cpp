/*
 * These tests check the scripted transport, the scripted notes and the renderers that put a
 * plug-in through its probe, each against values worked out by hand. An in-process fake stands in
 * for the plug-in where MIDI or the buffer layout matters, since it can write down what it was
 * given. It turns offsets within a block into positions in the whole render, so several blocks or
 * renders compare with one timeline. The settle time needs a plug-in whose level behaves in a
 * chosen way, so that test loads the fixture plug-in instead.
 */
#include "softwaretests/VhScriptHead.h"
#include "softwaretests/VhSoftwareRenderers.h"
#include "softwaretests/SoftwareTestPlugins.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using namespace vhstress;

namespace
{
/** A fake that keeps every MIDI event it is given, with its position in the whole render. */
struct MidiRecorder : testfakes::FakePluginInstance
{
    explicit MidiRecorder (int inputs = 0, int outputs = 2) : FakePluginInstance ("Recorder", {}, inputs, outputs) {}

    using FakePluginInstance::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // Overwritten on each call, so it holds the width of the latest block only.
        channels = buffer.getNumChannels();
        // An event's samplePosition counts from the start of its own block: offset 64 in the
        // second block of 512 is stored as 512 + 64 = 576.
        for (const auto event : midi)
            events.push_back ({ played + event.samplePosition, event.getMessage().getNoteNumber(), event.getMessage().isNoteOn() });
        // This must follow the loop: advancing first would store every event one block late.
        played += buffer.getNumSamples();
    }

    struct Event
    {
        std::int64_t at;
        int note;
        bool on;
        // Lets EXPECT_EQ compare whole lists of events, so order, position, note and on/off must
        // all match.
        bool operator== (const Event&) const = default;
    };
    std::vector<Event> events;
    // Clearing the events leaves this count running, so a second render continues the first one's
    // timeline.
    std::int64_t played = 0;
    int channels = 0;
};

/** Sets the instrument flag for one scope. */
struct AsInstrument
{
    // The flag is a global that other tests in this process see too. The destructor clears it even
    // when an ASSERT leaves the test early, but it sets false rather than the earlier value, so
    // these scopes must not be nested.
    AsInstrument() { instrumentUnderTest = true; }
    ~AsInstrument() { instrumentUnderTest = false; }
};
} // namespace

TEST (SoftwareContext, ScriptHeadReportsItsScript)
{
    // ppq = seconds x bpm / 60 and the bar starts at the last multiple of 4 quarter notes.
    const struct { std::int64_t position; double bpm; double ppq; double barStart; } cases[] = {
        { 0, 120.0, 0.0, 0.0 },
        { 96000, 120.0, 4.0, 4.0 },
        { 72000, 120.0, 3.0, 0.0 },
        { 120000, 60.0, 2.5, 0.0 },
        { 240000, 180.0, 15.0, 12.0 },
        { -96000, 120.0, -4.0, -4.0 },
        { -24000, 120.0, -1.0, -4.0 },
    };
    // 240000 samples are 5 s, and 5 x 180 / 60 = 15 quarter notes, in the bar from 12. Before zero
    // the bar start must round down, not towards zero: -1 belongs to the bar at -4.
    for (const auto& c : cases)
    {
        ScriptHead head (48000.0);
        head.position = c.position;
        head.bpm = c.bpm;
        const auto info = head.getPosition();
        // The lines below dereference the position, so an empty one has to end the test here.
        ASSERT_TRUE (info.hasValue());
        EXPECT_DOUBLE_EQ (*info->getPpqPosition(), c.ppq) << c.position;
        EXPECT_DOUBLE_EQ (*info->getPpqPositionOfLastBarStart(), c.barStart) << c.position;
        EXPECT_DOUBLE_EQ (*info->getTimeInSeconds(), (double) c.position / 48000.0);
        EXPECT_EQ (*info->getTimeInSamples(), c.position);
        EXPECT_DOUBLE_EQ (*info->getBpm(), c.bpm);
        EXPECT_EQ (info->getTimeSignature()->numerator, 4);
        EXPECT_TRUE (info->getIsPlaying());
        EXPECT_FALSE (info->getLoopPoints().hasValue());
    }

    ScriptHead stopped (48000.0);
    stopped.playing = false;
    EXPECT_FALSE (stopped.getPosition()->getIsPlaying());

    ScriptHead none (48000.0);
    none.noHead = true;
    const auto nothing = none.getPosition();
    // Even without a transport the position itself exists; it is its fields that are empty.
    ASSERT_TRUE (nothing.hasValue());
    EXPECT_FALSE (nothing->getPpqPosition().hasValue());
    EXPECT_FALSE (nothing->getBpm().hasValue());
    EXPECT_FALSE (nothing->getTimeInSamples().hasValue());
    EXPECT_FALSE (nothing->getIsPlaying());
}

TEST (SoftwareContext, AnUnpreparedInstrumentHearsTheScriptAsAt48k)
{
    // The plug-in reports rate 0: event times convert at 48000 Hz, int64 (48000 x seconds).
    MidiRecorder recorder;
    ASSERT_EQ (recorder.getSampleRate(), 0.0);
    const AsInstrument instrument;
    ProbeRenderer renderer (recorder, 512);
    // 76800 is 150 whole blocks of 512, so this render ends on a block boundary.
    renderer.render (std::vector<float> (76800, 0.0f), 512); // exactly 1.6 s

    using E = MidiRecorder::Event;
    const std::vector<E> expected { { 33, 48, true },     { 33, 55, true },     { 33, 64, true },
                                    { 21600, 48, false }, { 21600, 55, false }, { 21600, 64, false },
                                    { 24062, 60, true },  { 33600, 60, false }, { 33729, 67, true },
                                    { 40800, 67, false }, { 40948, 72, true },  { 52800, 72, false } };
    EXPECT_EQ (recorder.events, expected);

    // The script starts over after 1.6 s, transposed when asked.
    recorder.events.clear();
    // The first chord note, 48, becomes 48 + 7 = 55.
    renderer.transpose = 7;
    // One block reaches only the opening chord, as the next event comes at 21600: hence exactly
    // three events.
    renderer.render (std::vector<float> (512, 0.0f), 512);
    ASSERT_EQ (recorder.events.size(), 3u);
    EXPECT_EQ (recorder.events[0], (E { 76800 + 33, 55, true }));
}

TEST (SoftwareContext, EveryOutputChannelGetsABuffer)
{
    // The expected width is the largest of inputs, outputs and 2, so a mono plug-in still gets two
    // channels.
    const struct { int inputs, outputs, channels; } cases[] = { { 2, 6, 6 }, { 0, 2, 2 }, { 1, 1, 2 }, { 4, 2, 4 } };
    for (const auto& c : cases)
    {
        MidiRecorder recorder (c.inputs, c.outputs);
        ProbeRenderer renderer (recorder, 512);
        renderer.renderSilence (100, 512);
        EXPECT_EQ (recorder.channels, c.channels) << c.inputs << " in, " << c.outputs << " out";
    }
}

TEST (SoftwareContext, RendersFollowTheirInputLength)
{
    testfakes::FakePluginInstance fake ("Fake");
    fake.setPlayConfigDetails (2, 2, 48000.0, 512);
    ProbeRenderer renderer (fake, 512);
    EXPECT_TRUE (renderer.render ({}, 512).empty());
    const std::vector<float> shortInput { 0.5f, -0.25f, 0.125f };
    EXPECT_EQ (renderer.render (shortInput, 512), shortInput);
    // 1300 = 2 x 512 + 276, so the last block is a partial one and must neither be dropped nor
    // padded in the result.
    const auto longInput = std::vector<float> (1300, 0.1f);
    EXPECT_EQ (renderer.render (longInput, 512), longInput);
}

TEST (SoftwareContext, SettleTimeStopsWhereTheLevelHolds)
{
    // Passes of 24 blocks of 512 (12288 samples, 0.256 s at 48 kHz): a steady level settles at
    // the third pass; one that never holds runs until a pass reaches 8 s, the 32nd (8.192 s).
    const double pass = 12288.0 / 48000.0;
    // Silence counts as a steady level only when no sound is expected; otherwise the wait runs to
    // its limit. The 31st pass ends at 7.936 s, still short of 8 s.
    const struct { const char* behaviour; bool expectSound; double seconds; } cases[] = {
        { "", true, 3 * pass },
        { "silence", false, 3 * pass },
        { "silence", true, 32 * pass },
        { "level-lfo", true, 32 * pass },
    };
    for (const auto& c : cases)
    {
        // Declared before the plug-in, so it is also destroyed after it: the behaviour stays
        // chosen for the plug-in's whole life.
        const softwarefixture::ScopedBehaviour chosen (c.behaviour);
        juce::String error;
        auto plugin = testplugins::load (testplugins::ours ("KeldaraTestSoftware"), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        EXPECT_DOUBLE_EQ (measureSettleSeconds (*plugin, 48000.0, c.expectSound), c.seconds) << c.behaviour << " " << c.expectSound;
    }
}
