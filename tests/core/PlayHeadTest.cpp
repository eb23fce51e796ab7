/*
 * Checks the position a VhPlayHead derives from its sample count, and how that count moves. The
 * position follows from sample rate, tempo and samples, always in 4/4. The static advance reaches
 * the play head through the processor it is set on, so the second test swaps in a foreign one and
 * none at all, and checks that the count stands still and that the guard puts the first one back.
 */
#include <gtest/gtest.h>

#include "core/VhPlayHead.h"
#include "support/FakePluginInstance.h"

namespace
{
// The first three values go into the play head, the rest are expected back. For 441000 samples at
// 44100 Hz and 90 BPM: 10 s * 90 / 60 = 15 quarter notes, which is 3 whole bars, the last of them
// starting at quarter note 12.
struct PositionCase
{
    double sampleRate, bpm;
    std::int64_t samples;
    double seconds, quarterNotes, lastBarStart;
    std::int64_t bars;
};
} // namespace

TEST (PlayHead, ReportsTimeAndMusicalPositionFromTheSampleCount)
{
    // A quarter note at 120 BPM lasts 0.5 s; a 4/4 bar is four quarter notes.
    const PositionCase cases[] = {
        { 48000.0, 120.0, 0, 0.0, 0.0, 0.0, 0 },
        { 48000.0, 120.0, 96000, 2.0, 4.0, 4.0, 1 },
        { 48000.0, 120.0, 84000, 1.75, 3.5, 0.0, 0 },
        { 44100.0, 90.0, 441000, 10.0, 15.0, 12.0, 3 },
    };

    for (const auto& c : cases)
    {
        VhPlayHead head (c.sampleRate, c.bpm, c.samples);
        const auto pos = head.getPosition();
        ASSERT_TRUE (pos.hasValue());
        EXPECT_EQ (*pos->getTimeInSamples(), c.samples);
        EXPECT_DOUBLE_EQ (*pos->getTimeInSeconds(), c.seconds);
        EXPECT_DOUBLE_EQ (*pos->getBpm(), c.bpm);
        EXPECT_DOUBLE_EQ (*pos->getPpqPosition(), c.quarterNotes);
        EXPECT_DOUBLE_EQ (*pos->getPpqPositionOfLastBarStart(), c.lastBarStart);
        EXPECT_EQ (*pos->getBarCount(), c.bars);
        EXPECT_EQ (pos->getTimeSignature()->numerator, 4);
        EXPECT_EQ (pos->getTimeSignature()->denominator, 4);
        EXPECT_TRUE (pos->getIsPlaying());
        EXPECT_FALSE (pos->getIsLooping());
        EXPECT_FALSE (pos->getIsRecording());
        // What the play head has no value for is left unset, not reported as zero.
        EXPECT_FALSE (pos->getLoopPoints().hasValue());
        EXPECT_FALSE (pos->getFrameRate().hasValue());
        EXPECT_FALSE (pos->getHostTimeNs().hasValue());
        EXPECT_FALSE (pos->getEditOriginTime().hasValue());
    }
}

namespace
{
// A play head of another type, which reports no position.
struct OtherPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};
} // namespace

TEST (PlayHead, AdvancesOnlyItsOwnKindAndTheGuardRestoresThePrevious)
{
    testfakes::FakePluginInstance processor ("silent");
    VhPlayHead member (48000.0, 120.0);
    processor.setPlayHead (&member);

    VhPlayHead::advance (processor, 512);
    VhPlayHead::advance (processor, 64);
    // 512 + 64: each call adds its block to the count.
    EXPECT_EQ (member.position.load(), 576);

    {
        // Declared before the foreign play head, so it is destroyed after it.
        VhPlayHeadGuard guard (processor, processor.getPlayHead());
        OtherPlayHead foreign;
        processor.setPlayHead (&foreign);
        VhPlayHead::advance (processor, 512); // not ours: nothing to advance, nothing breaks
        EXPECT_EQ (processor.getPlayHead(), &foreign);
        processor.setPlayHead (nullptr);
        VhPlayHead::advance (processor, 512);
    }

    EXPECT_EQ (processor.getPlayHead(), &member);
    EXPECT_EQ (member.position.load(), 576);
}
